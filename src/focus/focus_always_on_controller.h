#pragma once
// Keeps the screen awake for the focus period that asked, and for no other: a hold is begun with the
// period's number and returns a token, and only that token with that number ends it, so a late end from an
// older period never lets go of a newer period's hold.
//
// While a hold is active the screen is held by three means at once, applied again and again: the engine's
// screen-sleep timeout at never-sleep, the keep-awake class of the Android side (FocusScreenKeepAwake) and,
// when that class is missing, the window flag. The hold is applied at the begin, eleven more times in the
// first 30 s of real time, in full every 3 s and lightly every frame, on a return to the app and on focus.
// A heartbeat line every 5 s shows in the log that the hold is still there.
//
// One instance, on the scene object "FocusAlwaysOnController" made on first use and kept across scene
// loads; its routines run on it in real time. Main thread only.
#include <cstdint>

#include "engine/component.h"
#include "engine/routine.h"

namespace qm {

class FocusAlwaysOnController : public Component {
 public:
  static constexpr const char* kObjectName = "FocusAlwaysOnController";

  // Begins (or, for the period that already holds it, renews) the hold; answers its token. 0 when there is
  // no engine to hold it on.
  static int32_t BeginForFocusSession(int32_t focusSessionId);
  // Ends the hold of `token`, when `focusSessionId` owns it (or is 0 or less). Anything else is logged and
  // leaves the hold alone.
  static void EndForFocusSession(int32_t focusSessionId, int32_t token);
  // Applies the hold of this period again, or begins it when it was lost. For the focus panel's watchdog.
  static void EnsureActiveForFocusSession(int32_t focusSessionId);
  static void ReapplyIfActive();
  static void EnsureExists();

  static bool IsSessionActive();
  // The token while a hold is active, else 0.
  static int32_t CurrentSessionToken();
  // The owner while a hold is active, else 0.
  static int32_t BoundFocusSessionId();

  // At app start, once the first scene has loaded: a timeout in seconds that an earlier run may have left
  // goes back to the system setting. No hold is active then.
  static void OnAfterFirstSceneLoad();

  void awake() override;
  void lateUpdate() override;
  void onApplicationPause(bool paused) override;
  void onApplicationFocus(bool focused) override;
  void onDestroy() override;

 private:
  void EndWithToken(int32_t token);
  void ApplyAlwaysOn();
  void StopRoutines();
  bool HoldsToken(int32_t token) const { return _sessionActive && _sessionToken == token; }
  Routine CoReapplyAfterBegin(int32_t token);
  Routine CoHeartbeat(int32_t token);

  static inline FocusAlwaysOnController* s_instance = nullptr;

  int32_t _sessionToken = 0;  // grows with each new hold, never reset
  int32_t _boundFocusSessionId = 0;
  bool _sessionActive = false;
  RoutineHandle _reapplyCo, _heartbeatCo;
  float _sessionBeginRealtime = 0;
  int32_t _lateUpdateFrames = 0;
  int32_t _sleepTimeoutFixCount = 0;
  float _lastFullReapplyRealtime = 0;
};

}  // namespace qm
