/*
 * Records focus changes in the shared power state and hands a return to the app on to the focus
 * panel, if there is one.
 */
#include "focus/application_pause.h"

#include "engine/log.h"
#include "focus/focus_android_power_state.h"
#include "focus/focus_panel.h"
#include "ui/ui_mgr.h"

namespace qm {

namespace {

FocusPanel* openFocusPanel() { return UIMgr::GetInstance().GetPanel<FocusPanel>(FocusFlow::kPanelName); }

}  // namespace

void ApplicationPause::onApplicationFocus(bool hasFocus) {
  // Written before the early return, so that a loss of focus is recorded too.
  FocusAndroidPowerState::s_applicationHasFocus = hasFocus;
  if (!hasFocus) return;
  if (FocusPanel* panel = openFocusPanel()) panel->OnReturnedFromStrictBackgroundIfNeeded();
}

void ApplicationPause::onApplicationPause(bool paused) {
  if (paused) {
    log::info("[AppPause] 暂停 (Android 灭屏/切后台都会触发；常亮若仍熄屏请看 FocusAlwaysOn AppPause 与 logcat FocusKeepAwake)");
    return;
  }
  log::info("[AppPause] 恢复 (回到可交互/前台，非「修复成功」)");
  if (FocusPanel* panel = openFocusPanel()) {
    // The completion check runs before the welcome-back step, which a focus gain also triggers on
    // its own.
    panel->TryHandleFocusCompletionOnResume();
    panel->OnReturnedFromStrictBackgroundIfNeeded();
  }
}

void ApplicationPause::onApplicationQuit() { log::info("游戏退出了。"); }

}  // namespace qm
