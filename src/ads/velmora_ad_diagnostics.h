#pragma once
// Ad state written to the app's log and, for logcat searches on a device, to the Android system log.
// Nothing here ever throws to its caller: diagnostics must not break the flow they describe.
#include <cstddef>
#include <string>

namespace qm::ads {

class VelmoraAdDiagnostics {
 public:
  static constexpr const char* Tag = "[广告]";
  static constexpr const char* AndroidLogTag = "FocusAd";
  static constexpr std::size_t MaxCharsPerLogLine = 900;
  static constexpr const char* BridgeClass = "com.velmora.bridge.TapAdBridge";

  // Writes `message` as warnings under AndroidLogTag, in pieces of at most MaxCharsPerLogLine characters.
  // A failing write drops the rest and logs why.
  static void TryAndroidSystemLog(const std::string& message);
  // One line with the SDK's state: info once the SDK has started, a warning before.
  static void LogPhase(const std::string& phase);
  // Calls the bridge class's getSdkVersion and logs whether it could be reached.
  static void ProbeAndroidBridge(const std::string& phase);

  // The current activity's package name; throws when there is no activity or the call fails.
  static std::string ReadPackageName();
};

}  // namespace qm::ads
