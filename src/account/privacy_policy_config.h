#pragma once
// Where the full privacy policy lives, and opening it. The address is configuration, read from
// "privacy.json" (key "policyUrl"): the copy in the private data folder when there is one, else the one
// shipped in the assets folder. The privacy screen and the settings screen both open it.
#include <string>

namespace qm {

class PrivacyPolicyConfig {
 public:
  static constexpr const char* SettingsFileName = "privacy.json";
  // The configured address; empty when none is configured or the file is unreadable (logged once).
  static const std::string& Url();
  // Reads the settings file again on next use.
  static void Reload();
};

// Opens the configured address in the system browser through the current activity (a view intent), never
// through a shell. Without an address or an activity it logs a warning and does nothing.
void OpenPrivacyPolicyInBrowser();

}  // namespace qm
