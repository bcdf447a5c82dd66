#pragma once
// The copy of the privacy consent kept in Android's shared preferences. It outlives the player record (a
// reinstall that keeps app data, a lost save file), so start-up reconciles the two. Failures to reach the
// preferences (no activity, a failing call) are logged and answered safely: reading gives false, writing
// is skipped.
namespace qm {

class AndroidPrivacyConsent {
 public:
  static constexpr const char* PrefsName = "FocusPrivacy";
  static constexpr int PrefsMode = 0;  // Context.MODE_PRIVATE
  static constexpr const char* AcceptedKey = "privacy_accepted";

  static void SetAcceptedOnNative(bool accepted);
  // False when the key is absent or the preferences cannot be reached.
  static bool IsAcceptedOnNative();
};

}  // namespace qm
