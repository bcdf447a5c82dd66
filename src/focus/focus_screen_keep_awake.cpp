/*
 * Switches the Android screen hold on and off, by a Java helper class first and by window flags
 * otherwise. SetEnabled and ReapplyWindowFlags both go through TryCallHelper and fall back to
 * ApplyLegacyWindowFlag when it returns false. What was learned about the helper is shared in
 * s_helperAvailable, so after one failure later calls go straight to the flags.
 */
#include "focus/focus_screen_keep_awake.h"

#include <exception>
#include <stdexcept>

#include "focus/focus_always_on_debug.h"
#include "focus/focus_always_on_log.h"
#include "platform/platform.h"

namespace qm {

using platform::LayoutParams;

void FocusScreenKeepAwake::SetEnabled(bool enabled) {
  // Only the log entry depends on a change; the platform call below is made every time.
  if (!s_lastEnabledState || *s_lastEnabledState != enabled) {
    s_lastEnabledState = enabled;
    if (FocusAlwaysOnDebug::Enabled)
      FocusAlwaysOnDebug::Log(
          FocusAlwaysOnLog::Format("KeepAwake.SetEnabled({0}) {1}", {enabled, FocusAlwaysOnDebug::Snapshot("set")}));
  }
  if (TryCallHelper(enabled ? "acquireStayAwake" : "releaseStayAwake", enabled))
    TrySetSessionActive(enabled);
  else
    ApplyLegacyWindowFlag(enabled);
}

void FocusScreenKeepAwake::ReapplyWindowFlags() {
  if (!TryCallHelper("reapplyKeepScreenOn", true)) ApplyLegacyWindowFlag(true);
}

bool FocusScreenKeepAwake::TryCallHelper(const std::string& method, bool /*enabledForLegacyFallback*/) {
  // An empty optional does not equal false, so the unknown state goes on to a first try.
  if (s_helperAvailable == false) return false;
  auto activity = platform::current().currentActivity();
  // A missing activity says nothing about the helper, so the state is left alone and a later call
  // may still try it.
  if (!activity) return false;
  try {
    platform::callStatic(HelperClass, method, {activity});
    s_helperAvailable = true;
    return true;
  } catch (const std::exception& e) {
    s_helperAvailable = false;
    if (!s_loggedHelperUnavailable) {
      s_loggedHelperUnavailable = true;
      FocusAlwaysOnDebug::Warn(
          std::string("FocusScreenKeepAwakeHelper unavailable (Release 需 proguard keep；已改用 legacy 窗口标志): ") +
          e.what());
    }
    return false;
  }
}

// A failure here does not mark the helper missing, since the acquire or release before it has
// already succeeded.
void FocusScreenKeepAwake::TrySetSessionActive(bool active) {
  if (s_helperAvailable == false) return;
  try {
    platform::callStatic(HelperClass, "setAlwaysOnSessionActive", {active});
    s_helperAvailable = true;
  } catch (const std::exception&) {
    // The class holds the screen on without it; it only misses the hint.
  }
}

void FocusScreenKeepAwake::ApplyLegacyWindowFlag(bool enabled) {
  auto activity = platform::current().currentActivity();
  if (!activity) return;
  try {
    activity->runOnUiThread([enabled] {
      // The task runs later on the UI thread, where the outer catch cannot reach; that one covers
      // only the posting.
      try {
        // Looked up again because the activity may have changed since the task was posted.
        auto current = platform::current().currentActivity();
        if (!current) throw std::runtime_error("no current activity");
        platform::Window& window = current->getWindow();
        if (enabled)
          window.addFlags(LayoutParams::FLAG_KEEP_SCREEN_ON);
        else
          window.clearFlags(LayoutParams::FLAG_KEEP_SCREEN_ON);
        window.getDecorView().setKeepScreenOn(enabled);
      } catch (const std::exception& e) {
        FocusAlwaysOnDebug::Warn(std::string("KeepAwake legacy: ") + e.what());
      }
    });
  } catch (const std::exception& e) {
    FocusAlwaysOnDebug::Warn(std::string("KeepAwake legacy outer: ") + e.what());
  }
}

void FocusScreenKeepAwake::ResetForTesting() {
  s_helperAvailable.reset();
  s_loggedHelperUnavailable = false;
  s_lastEnabledState.reset();
}

}  // namespace qm
