/*
 * Holds the screen awake for one focus period at a time, through a single instance that the static
 * methods reach by s_instance. A begin hands out a token, applies the hold and starts two
 * routines, one that applies it again and one that logs. lateUpdate and the pause and focus
 * handlers renew it while _sessionActive is set. The routines check their token after each wait,
 * so one started for an older hold stops by itself.
 */
#include "focus/focus_always_on_controller.h"

#include <array>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/time.h"
#include "focus/focus_always_on_log.h"
#include "focus/focus_android_power_state.h"
#include "focus/focus_screen_keep_awake.h"

namespace qm {
namespace {

// Seconds after the begin at which the hold is applied again, after the first frame: Android and the
// engine tend to undo a fresh hold in the first moments after a window change.
constexpr std::array<float, 10> kReapplyOffsets = {0.1f, 0.25f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 15.0f, 20.0f, 30.0f};
constexpr float kHeartbeatSeconds = 5.0f;
constexpr float kFullReapplySeconds = 3.0f;
// Later corrections are still counted, but not logged one by one.
constexpr int32_t kLoggedSleepFixes = 3;

float realtimeNow() { return static_cast<float>(Time::realtimeSinceStartup()); }
int sleepTimeout() { return Device::get().sleepTimeout(); }

}  // namespace

void FocusAlwaysOnController::EnsureExists() {
  // Without an engine s_instance stays null, which BeginForFocusSession answers with token 0.
  if (s_instance || !Engine::current()) return;
  GameObject* object = GameObject::create(kObjectName);
  object->dontDestroyOnLoad();
  object->addComponent<FocusAlwaysOnController>();
}

void FocusAlwaysOnController::awake() { s_instance = this; }

void FocusAlwaysOnController::onDestroy() {
  // Another instance may have taken over in awake; destroying this one must not clear that one's
  // entry.
  if (s_instance == this) s_instance = nullptr;
}

bool FocusAlwaysOnController::IsSessionActive() { return s_instance && s_instance->_sessionActive; }

// _sessionToken keeps its value after the end, so the active flag has to be asked first.
int32_t FocusAlwaysOnController::CurrentSessionToken() { return IsSessionActive() ? s_instance->_sessionToken : 0; }

int32_t FocusAlwaysOnController::BoundFocusSessionId() {
  return IsSessionActive() ? s_instance->_boundFocusSessionId : 0;
}

void FocusAlwaysOnController::OnAfterFirstSceneLoad() {
  // Seconds are positive and the named settings negative: 120 is reset, while NeverSleep and
  // SystemSetting stay.
  if (sleepTimeout() > 0) Device::get().setSleepTimeout(SleepTimeout::SystemSetting);
}

int32_t FocusAlwaysOnController::BeginForFocusSession(int32_t focusSessionId) {
  EnsureExists();
  FocusAlwaysOnController* self = s_instance;
  if (!self) return 0;
  // If period 7 holds token 4, a second begin for 7 answers 4 again and keeps the counters; a
  // begin for 8 answers 5, and token 4 is refused from then on.
  const bool rebind = self->_sessionActive && self->_boundFocusSessionId == focusSessionId;
  if (!rebind) {
    // A new hold; one of another period is replaced, and its token no longer ends anything.
    ++self->_sessionToken;
    self->_sessionActive = true;
    self->_boundFocusSessionId = focusSessionId;
    self->_sessionBeginRealtime = realtimeNow();
    self->_sleepTimeoutFixCount = 0;
    // Zero makes lateUpdate apply the full hold at its next run, once the app is at least 3 s old.
    self->_lastFullReapplyRealtime = 0;
    self->_lateUpdateFrames = 0;
  }
  // Set before ApplyAlwaysOn, which would count and log any other value as a correction.
  Device::get().setSleepTimeout(SleepTimeout::NeverSleep);
  self->ApplyAlwaysOn();
  FocusAlwaysOnLog::Info(FocusAlwaysOnLog::Format("Begin session={0} token={1} rebind={2} sleep={3}",
                                                  {focusSessionId, self->_sessionToken, rebind, sleepTimeout()}));
  // A renewal also comes through here, so the old pair must stop or two heartbeats would run side
  // by side.
  self->StopRoutines();
  const int32_t token = self->_sessionToken;
  self->_reapplyCo = self->startRoutine(self->CoReapplyAfterBegin(token));
  self->_heartbeatCo = self->startRoutine(self->CoHeartbeat(token));
  return token;
}

void FocusAlwaysOnController::EndForFocusSession(int32_t focusSessionId, int32_t token) {
  FocusAlwaysOnController* self = s_instance;
  if (token <= 0 || !self) return;
  // A period number of 0 or less skips the owner check, but EndWithToken still compares the token.
  if (focusSessionId <= 0 || focusSessionId == self->_boundFocusSessionId) {
    FocusAlwaysOnLog::Info(FocusAlwaysOnLog::Format("EndForFocus token={0} session={1} bound={2}",
                                                    {token, focusSessionId, self->_boundFocusSessionId}));
    self->EndWithToken(token);
    return;
  }
  // A late end from an older period: the hold belongs to another one now.
  FocusAlwaysOnLog::Warn(
      FocusAlwaysOnLog::Format("EndForFocus SKIP token={0} reqSession={1} bound={2} active={3}",
                               {token, focusSessionId, self->_boundFocusSessionId, self->_sessionActive}));
}

void FocusAlwaysOnController::EndWithToken(int32_t token) {
  if (!HoldsToken(token)) {
    FocusAlwaysOnLog::Warn(FocusAlwaysOnLog::Format("End REJECTED req={0} active={1} current={2} bound={3}",
                                                    {token, _sessionActive, _sessionToken, _boundFocusSessionId}));
    return;
  }
  StopRoutines();
  // Cleared before the timeout is given back; while it is set, lateUpdate would return the screen
  // to never-sleep.
  _sessionActive = false;
  _boundFocusSessionId = 0;
  Device::get().setSleepTimeout(SleepTimeout::SystemSetting);
  FocusScreenKeepAwake::SetEnabled(false);
  FocusAlwaysOnLog::Info(FocusAlwaysOnLog::Format(
      "End OK token={0} elapsed={1:F1}s lateFrames={2} sleepFixes={3}",
      {token, realtimeNow() - _sessionBeginRealtime, _lateUpdateFrames, _sleepTimeoutFixCount}));
}

void FocusAlwaysOnController::EnsureActiveForFocusSession(int32_t focusSessionId) {
  if (focusSessionId <= 0) return;
  if (IsSessionActive() && s_instance->_boundFocusSessionId == focusSessionId) {
    s_instance->ApplyAlwaysOn();
    return;
  }
  // Logged before the new begin, so the line shows the state in which the hold was lost.
  FocusAlwaysOnLog::Warn(FocusAlwaysOnLog::Format("Watchdog re-Begin session={0} (was active={1} bound={2})",
                                                  {focusSessionId, IsSessionActive(), BoundFocusSessionId()}));
  BeginForFocusSession(focusSessionId);
}

void FocusAlwaysOnController::ReapplyIfActive() {
  if (IsSessionActive()) s_instance->ApplyAlwaysOn();
}

void FocusAlwaysOnController::ApplyAlwaysOn() {
  if (const int found = sleepTimeout(); found != SleepTimeout::NeverSleep) {
    // lateUpdate raises the same counter without logging, so fix numbers in the log can have gaps.
    ++_sleepTimeoutFixCount;
    if (_sleepTimeoutFixCount <= kLoggedSleepFixes)
      FocusAlwaysOnLog::Warn(FocusAlwaysOnLog::Format("sleepTimeout corrected -> NeverSleep (was {0}, fix #{1})",
                                                      {found, _sleepTimeoutFixCount}));
  }
  Device::get().setSleepTimeout(SleepTimeout::NeverSleep);
  FocusScreenKeepAwake::SetEnabled(true);
}

void FocusAlwaysOnController::StopRoutines() {
  stopRoutine(_reapplyCo);
  stopRoutine(_heartbeatCo);
  _reapplyCo = {};
  _heartbeatCo = {};
}

Routine FocusAlwaysOnController::CoReapplyAfterBegin(int32_t token) {
  co_await nextFrame();
  if (!HoldsToken(token)) co_return;
  ApplyAlwaysOn();
  float previous = 0;
  for (float offset : kReapplyOffsets) {
    // The offsets count from the first frame, so each wait is the difference to the one before:
    // 0.1, 0.15, 0.25, 0.5 and so on up to 30 s in total.
    co_await waitRealSeconds(offset - previous);
    previous = offset;
    if (!HoldsToken(token)) co_return;
    ApplyAlwaysOn();
  }
}

Routine FocusAlwaysOnController::CoHeartbeat(int32_t token) {
  while (HoldsToken(token)) {
    co_await waitRealSeconds(kHeartbeatSeconds);
    // The hold may have ended or been replaced during the wait; without this check a line would be
    // logged for the wrong hold.
    if (!HoldsToken(token)) co_return;
    FocusAlwaysOnLog::Info(FocusAlwaysOnLog::Format("HEARTBEAT t={0:F0}s session={1} token={2} sleep={3} fixes={4}",
                                                    {realtimeNow() - _sessionBeginRealtime, _boundFocusSessionId,
                                                     _sessionToken, sleepTimeout(), _sleepTimeoutFixCount}));
  }
}

void FocusAlwaysOnController::lateUpdate() {
  if (!_sessionActive) return;
  ++_lateUpdateFrames;
  // Checked every frame, so a changed timeout lasts until the next lateUpdate at most.
  if (sleepTimeout() != SleepTimeout::NeverSleep) {
    ++_sleepTimeoutFixCount;
    Device::get().setSleepTimeout(SleepTimeout::NeverSleep);
  }
  const float now = realtimeNow();
  // With a full round at 100 s, the frames up to 103 s renew just the window flags.
  if (now - _lastFullReapplyRealtime >= kFullReapplySeconds) {
    _lastFullReapplyRealtime = now;
    ApplyAlwaysOn();
  } else {
    FocusScreenKeepAwake::ReapplyWindowFlags();
  }
}

void FocusAlwaysOnController::onApplicationPause(bool paused) {
  if (!_sessionActive) return;
  if (!paused) {
    FocusAlwaysOnLog::Info("AppPause pause=false -> full reapply");
    ApplyAlwaysOn();
    return;
  }
  const bool userBackground = FocusAndroidPowerState::IsAppInUserBackground();
  FocusAlwaysOnLog::Warn(
      FocusAlwaysOnLog::Format("AppPause pause=true screenOn={0} userBackground={1} sleep={2}",
                               {FocusAndroidPowerState::IsScreenInteractive(), userBackground, sleepTimeout()}));
  // A dark screen with the app in front keeps the hold; a user who left gets it back on the return.
  if (!userBackground) ApplyAlwaysOn();
}

void FocusAlwaysOnController::onApplicationFocus(bool focused) {
  // Recorded even when no hold is active, as the flag is shared with code outside this class.
  FocusAndroidPowerState::s_applicationHasFocus = focused;
  if (focused) ReapplyIfActive();
}

}  // namespace qm
