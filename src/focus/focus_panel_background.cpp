// Leaving the app and coming back during a focus period. A dark screen with the app in front always counts
// as focus time, the music going on through the native player; leaving the app freezes the count in strict
// mode (a welcome-back dialog restarts it) and lets it run in relaxed mode. The engine reports both the
// focus and the pause event, in no fixed order: every step here is safe to run twice.
#include "core/player_data_mgr.h"
#include "engine/audio/audio_listener.h"
#include "engine/time.h"
#include "focus/focus_always_on_controller.h"
#include "focus/focus_android_power_state.h"
#include "focus/focus_media_foreground_service_android.h"
#include "focus/focus_panel.h"
#include "focus/music_mgr.h"
#include "ui/popup_confirm_panel.h"
#include "ui/ui_mgr.h"

namespace qm {

namespace {

std::optional<std::string> songNameOf(const std::optional<songData>& song) {
  return song ? std::optional<std::string>(song->Name) : std::nullopt;
}

// Clamped at zero, so an end instant that has already passed yields an empty span and not a
// negative count.
dotnet::TimeSpan remainingUntil(const dotnet::DateTime& end) {
  const dotnet::TimeSpan left = end - dotnet::DateTime::UtcNow();
  return left.ticks > 0 ? left : dotnet::TimeSpan{};
}

}  // namespace

void FocusPanel::onApplicationFocus(bool hasFocus) {
  FocusAndroidPowerState::s_applicationHasFocus = hasFocus;
  if (hasFocus) {
    if (PanelActive() && !hasExited && !_focusAllowScreenSleep) FocusAlwaysOnController::ReapplyIfActive();
    // Completion is checked before the strict dialog: a period found to be over sets hasExited,
    // and the next call then returns without starting the welcome-back routine.
    TryHandleFocusCompletionOnResume();
    OnReturnedFromStrictBackgroundIfNeeded();
    return;
  }
  if (hasExited || !PanelActive()) return;
  // Losing focus does not say why. Each policy tests the power state again, so losing focus with
  // the app still in front and the screen lit changes nothing.
  if (FocusAndroidPowerState::IsAppInUserBackground()) ApplyUserBackgroundedFocusPolicy();
  else ApplyScreenOffOnlyFocusPolicy();
}

void FocusPanel::onApplicationPause(bool paused) {
  if (!hasExited && PanelActive()) RouteFocusLifecycleOnPause(paused);
}

void FocusPanel::RouteFocusLifecycleOnPause(bool pause) {
  if (pause) {
    // Remembered for the matching resume, which uses it to choose how the music comes back and
    // whether a strict freeze was missed.
    _lastPauseWasUserBackgrounded = FocusAndroidPowerState::IsAppInUserBackground();
    if (_lastPauseWasUserBackgrounded) {
      ApplyUserBackgroundedFocusPolicy();
      return;
    }
    if (!_focusAllowScreenSleep) FocusAlwaysOnController::ReapplyIfActive();
    ApplyScreenOffOnlyFocusPolicy();
    // Neither case could be told yet: the system may report it a moment late.
    if (FocusAndroidPowerState::IsScreenInteractive()) ScheduleDeferredBackgroundRecheck();
    return;
  }
  const bool left = _lastPauseWasUserBackgrounded;
  TryHandleFocusCompletionOnResume();
  if (!left) MusicMgr::GetInstance().OnFocusAppResumedFromScreenOff();
  else if (_focusRelaxedBackground) ResumeFocusMusicIfUserHadNotPaused();
  // Left in strict mode: the music waits for the welcome-back dialog.
  if (!_focusAllowScreenSleep) FocusAlwaysOnController::ReapplyIfActive();
  OnReturnedFromStrictBackgroundIfNeeded();
  // Cleared last, because OnReturnedFromStrictBackgroundIfNeeded above reads it to detect a missed
  // freeze.
  _lastPauseWasUserBackgrounded = false;
}

void FocusPanel::ApplyUserBackgroundedFocusPolicy() {
  if (!FocusAndroidPowerState::IsAppInUserBackground()) return;
  _lastPauseWasUserBackgrounded = true;
  if (!_focusRelaxedBackground) {
    s_pendingStrictBackgroundResumeDialog = true;
    FreezeStrictTimerOnBackground();
  }
  MusicMgr::GetInstance().OnFocusAppMovedToBackground();
}

void FocusPanel::ApplyScreenOffOnlyFocusPolicy() {
  // Acts only when the app is in front and the screen is dark; a lit screen is left to the
  // deferred recheck.
  if (FocusAndroidPowerState::IsAppInUserBackground() || FocusAndroidPowerState::IsScreenInteractive()) return;
  _lastPauseWasUserBackgrounded = false;
  audio::AudioListener::setPause(false);
  // A song the user paused stays paused. With no current song the native player is handed an empty
  // name.
  if (!_focusMusicPausedByUser) MusicMgr::GetInstance().OnFocusAppPausedForSleepMode(songNameOf(currentSong));
}

// Swaps the end instant for the span still left, so time away costs nothing. With an end at 12:25
// and a freeze at 12:10, countdownTimeSpan holds 15 minutes; confirming the dialog at 12:40 sets a
// new end at 12:55. Without an end instant the span stays as it was.
void FocusPanel::FreezeStrictTimerOnBackground() {
  if (_focusStrictTimerFrozen) return;
  if (_focusEndUtc) {
    countdownTimeSpan = remainingUntil(*_focusEndUtc);
    // With no end instant, the overdue check and the native end message cannot complete the period
    // while it is frozen.
    _focusEndUtc.reset();
  }
  // The native end alarm must not fire while the count stands still.
  FocusMediaForegroundServiceAndroid::CancelScheduledFocusEnd();
  _focusStrictTimerFrozen = true;
  UpdateCountdownText();
}

void FocusPanel::RepairStrictFreezeIfBackgroundWasMissed() {
  if (_focusRelaxedBackground || _focusStrictTimerFrozen) return;
  if (_focusEndUtc) countdownTimeSpan = remainingUntil(*_focusEndUtc);
  s_pendingStrictBackgroundResumeDialog = true;
  FreezeStrictTimerOnBackground();
}

void FocusPanel::OnReturnedFromStrictBackgroundIfNeeded() {
  if (hasExited || _focusRelaxedBackground) return;
  // The pause saw the app leave but no freeze followed, so it is made up for here, before the
  // pending flag is tested.
  if (!_focusStrictTimerFrozen && _lastPauseWasUserBackgrounded) RepairStrictFreezeIfBackgroundWasMissed();
  // The focus and pause events can both get here on one return; a routine still waiting for its
  // frame keeps the second from starting another.
  if (s_pendingStrictBackgroundResumeDialog && (!_strictResumeDialogCo.valid() || _strictResumeDialogCo.done()))
    _strictResumeDialogCo = startRoutine(CoShowStrictResumeConfirmDialog());
}

bool FocusPanel::ConsumeStrictBackgroundResumeDialog() {
  const bool owed = s_pendingStrictBackgroundResumeDialog;
  s_pendingStrictBackgroundResumeDialog = false;
  return owed;
}

Routine FocusPanel::CoShowStrictResumeConfirmDialog() {
  co_await nextFrame();
  // The handle is dropped first, so a later return can start a new routine.
  _strictResumeDialogCo = {};
  // The state is tested again because the period may have ended during the awaited frame.
  // Consuming the flag comes last in the condition, so it is cleared only when the dialog is
  // really going to be shown.
  if (hasExited || _focusRelaxedBackground || !ConsumeStrictBackgroundResumeDialog()) co_return;
  Time::setTimeScale(0);
  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  const std::string title = data.GetTranslation("欢迎回来！");
  const std::string info = data.GetTranslation("您离开的这段时间没有参与计时，请继续加油！");
  UIMgr::GetInstance().ShowPanel<PopupConfirmPanel>(
      PopupConfirmPanel::kPanelName, E_UI_Layer::Mid,
      whileAlive(*this, [this, title, info](PopupConfirmPanel* popup) {
        popup->InitInfo(title, info, whileAlive(*this, [this] {
                          // Time runs again before the unfreeze, which returns early when the
                          // period has already ended; the scale must not depend on that.
                          Time::setTimeScale(1);
                          UnfreezeStrictTimerAfterBackgroundDialog();
                        }));
      }));
}

void FocusPanel::UnfreezeStrictTimerAfterBackgroundDialog() {
  if (hasExited || !_focusStrictTimerFrozen) return;
  _focusStrictTimerFrozen = false;
  // The end is rebuilt from the frozen span, counted from the moment of confirmation and not from
  // the return to the app.
  _focusEndUtc = dotnet::DateTime::UtcNow().AddTicks(countdownTimeSpan.ticks);
  // Needs the new end instant set above; the freeze cancelled the native end alarm.
  if (_focusAllowScreenSleep) SyncFocusSleepEndSchedule();
  ResumeFocusMusicIfUserHadNotPaused();
}

void FocusPanel::ScheduleDeferredBackgroundRecheck() {
  // A recheck still waiting is replaced, so at most one is pending.
  if (_deferBackgroundCheckCo.valid()) stopRoutine(_deferBackgroundCheckCo);
  _deferBackgroundCheckCo = startRoutine(CoDeferredBackgroundRecheck());
}

// Looks again two frames after a pause that found the screen lit and the app not in the
// background. If that is still so, nothing is applied.
Routine FocusPanel::CoDeferredBackgroundRecheck() {
  co_await nextFrame();
  co_await nextFrame();
  _deferBackgroundCheckCo = {};
  if (hasExited || !PanelActive()) co_return;
  if (FocusAndroidPowerState::IsAppInUserBackground()) {
    _lastPauseWasUserBackgrounded = true;
    ApplyUserBackgroundedFocusPolicy();
  } else if (!FocusAndroidPowerState::IsScreenInteractive()) {
    ApplyScreenOffOnlyFocusPolicy();
  }
}

}  // namespace qm
