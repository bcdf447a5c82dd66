/*
 * Writes the ad SDK's state, and whether its Java bridge answers, as single lines to the app's log
 * and then to the Android system log. The two reporting methods gather their values inside a try
 * block and turn a caught failure into the text of the line, so a line is written either way.
 * ReadPackageName instead throws and leaves the handling to its caller.
 */
#include "ads/velmora_ad_diagnostics.h"

#include <exception>
#include <stdexcept>

#include "ads/velmora_ad_sdk.h"
#include "engine/log.h"
#include "platform/log_pieces.h"
#include "platform/platform.h"

namespace qm::ads {

namespace {

std::string boolText(bool value) { return value ? "True" : "False"; }

}  // namespace

void VelmoraAdDiagnostics::TryAndroidSystemLog(const std::string& message) {
  if (message.empty()) return;
  try {
    platform::printlnInPieces(platform::current().log(), platform::Log::WARN, AndroidLogTag, message,
                              MaxCharsPerLogLine);
  } catch (const platform::JavaException& e) {
    // The failure is reported to the app's log only, since the system log is the path that just
    // failed.
    log::warning("[广告] TryAndroidSystemLog failed: " + e.message());
  } catch (const std::exception& e) {
    log::warning(std::string("[广告] TryAndroidSystemLog failed: ") + e.what());
  }
}

std::string VelmoraAdDiagnostics::ReadPackageName() {
  auto activity = platform::current().currentActivity();
  if (!activity) throw std::runtime_error("no current activity");
  return activity->getPackageName();
}

void VelmoraAdDiagnostics::LogPhase(const std::string& phase) {
  std::string line;
  // Declared outside the try block so the log level still reflects the SDK's state when reading
  // the version or package name fails. If IsInitialized itself throws, it stays false and the line
  // becomes a warning.
  bool initialized = false;
  try {
    initialized = VelmoraAdSdk::IsInitialized();
    const std::string version = VelmoraAdSdk::GetVersion();
    const std::string package = ReadPackageName();
    line = std::string(Tag) + " " + phase + " sdkInit=" + boolText(initialized) + " sdkVer=" + version +
           " pkg=" + package;
  } catch (const platform::JavaException& e) {
    line = "[广告] " + phase + " (state read failed: " + e.message() + ")";
  } catch (const std::exception& e) {
    line = "[广告] " + phase + " (state read failed: " + e.what() + ")";
  }
  if (initialized) {
    log::info(line);
  } else {
    log::warning(line);
  }
  TryAndroidSystemLog(line);
}

void VelmoraAdDiagnostics::ProbeAndroidBridge(const std::string& phase) {
  std::string line;
  try {
    const auto version = platform::asString(platform::callStatic(BridgeClass, "getSdkVersion"));
    // An answer without text is printed as "null" and still counts as OK, because the probe is
    // about the call getting through.
    line = "[广告] bridgeProbe(" + phase + ") OK class=" + BridgeClass +
           " javaGetSdkVersion=" + version.value_or("null");
    log::info(line);
  } catch (const platform::JavaException& e) {
    line = "[广告] bridgeProbe(" + phase + ") FAILED class=" + BridgeClass + " ex=" + e.javaClass() + ": " +
           e.message();
    log::error(line);
  } catch (const std::exception& e) {
    line = "[广告] bridgeProbe(" + phase + ") FAILED class=" + BridgeClass + " ex=std::exception: " + e.what();
    log::error(line);
  }
  TryAndroidSystemLog(line);
}

}  // namespace qm::ads
