#pragma once
// Holds the screen on through the app's keep-awake class on the Android side, and through the window flag
// FLAG_KEEP_SCREEN_ON (set on the Android UI thread) when that class is missing from the build. A class
// that failed once is not tried again in this run. Main thread only; the window-flag task runs on the UI
// thread and nothing waits for it.
#include <optional>
#include <string>

namespace qm {

class FocusScreenKeepAwake {
 public:
  static constexpr const char* HelperClass = "com.larkwell.app.FocusScreenKeepAwakeHelper";

  // Holds the screen on (true) or lets it go (false).
  static void SetEnabled(bool enabled);
  // Holds it on again, for what may have cleared it since (cheap enough for every frame).
  static void ReapplyWindowFlags();

  // Whether the keep-awake class can be called: not yet known, available, unavailable.
  static inline std::optional<bool> s_helperAvailable;
  static inline bool s_loggedHelperUnavailable = false;
  static inline std::optional<bool> s_lastEnabledState;

  // Back to a fresh run.
  static void ResetForTesting();

 private:
  // Calls the class's static `method` with the current activity; false when it is known to be missing,
  // there is no activity, or the call failed (which marks it missing). The legacy flag is the caller's
  // fallback, `enabledForLegacyFallback` the state that fallback is to apply.
  static bool TryCallHelper(const std::string& method, bool enabledForLegacyFallback);
  static void TrySetSessionActive(bool active);
  static void ApplyLegacyWindowFlag(bool enabled);
};

}  // namespace qm
