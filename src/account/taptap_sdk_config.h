#pragma once
// The app's TapTap credentials. They are configuration, never compiled in: read from "taptap.json" (keys
// "clientId" and "clientToken"), the copy in the private data folder when there is one, else the one
// shipped in the assets folder. Neither value is ever written to a log in the clear.
#include <string>

namespace qm {

class TapTapSdkConfig {
 public:
  static constexpr const char* SettingsFileName = "taptap.json";
  static constexpr bool IsOverseas = false;
  static constexpr int ScreenOrientationPortrait = 0;

  // Empty when not configured or the file is unreadable (logged once).
  static const std::string& ClientId();
  static const std::string& ClientToken();
  // Neither ClientId nor ClientToken is empty.
  static bool HasCredentials();
  // Reads the settings file again on next use.
  static void Reload();
};

}  // namespace qm
