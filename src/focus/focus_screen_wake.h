#pragma once
// Lights the screen when a focus period completes, over the lock screen if need be: three window flags
// added on the Android UI thread. The flags stay set; the app never clears them. Main thread only.
#include "platform/android.h"

namespace qm {

class FocusScreenWake {
 public:
  static constexpr int AndroidFlagTurnScreenOn = platform::LayoutParams::FLAG_TURN_SCREEN_ON;
  static constexpr int AndroidFlagShowWhenLocked = platform::LayoutParams::FLAG_SHOW_WHEN_LOCKED;
  static constexpr int AndroidFlagDismissKeyguard = platform::LayoutParams::FLAG_DISMISS_KEYGUARD;

  // Posts the flags to the current activity's UI thread and returns at once. Failures are logged as
  // warnings, never thrown.
  static void RequestTurnScreenOn();
};

}  // namespace qm
