#pragma once
// Tells a screen that went dark from a user who left the app, from what Android says of the screen, the
// activity's window focus and this process's importance. Every query is guarded: a failed one answers the
// safe value, and the first failure of the run is logged. Main thread only.
#include <cstdint>

namespace qm {

class FocusAndroidPowerState {
 public:
  // From this process importance on, the process counts as in the background.
  static constexpr int32_t ImportanceBackground = 400;

  // Logs a failed query once per run, for both queries together.
  static inline bool s_loggedImportanceFailure = false;
  // The value of the app's last focus event; what HasActivityWindowFocus falls back to.
  static inline bool s_applicationHasFocus = true;

  // PowerManager.isInteractive; true without an activity or power service, and on a failure.
  static bool IsScreenInteractive();
  // Activity.hasWindowFocus; the last focus event without an activity or on a failure.
  static bool HasActivityWindowFocus();
  // The importance of this process's entry among the running processes; false when it cannot be told.
  static bool TryGetProcessImportance(int32_t& importance);
  // The user has left the app: never with a dark screen; always without window focus; otherwise when this
  // process is known to be in the background.
  static bool IsAppInUserBackground();
  // The app paused because only the screen went dark.
  static bool IsPauseFromScreenOffOnly();
  static void NotifyApplicationFocus(bool hasFocus);

  // Back to a fresh run.
  static void ResetForTesting();
};

}  // namespace qm
