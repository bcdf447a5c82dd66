#pragma once
// How the desktop stand-in of the ad SDK behaves, read from "ads_standin.json" in the private data folder.
// Every key is optional; a missing or unreadable file gives the defaults (accept, succeed):
//   {
//     "initialize": "accept" | "refuse",
//     "loadDelayMs": 300,               // time from a load call to its answer
//     "loadFailure": "none" | "always" | {"code": "no_fill", "message": "..."},
//     "loadFailureRate": 0.0,           // 0..1, chance that a load fails when loadFailure is "none"
//     "countdownSeconds": 5,            // length of the full-screen ad, real time
//     "skipAfterSeconds": 3             // when the skip button appears
//   }
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace qm::platform {

struct TapAdLoadFailure {
  std::string code;
  std::string message;
  bool operator==(const TapAdLoadFailure&) const = default;
};

struct TapAdBridgeSettings {
  static constexpr const char* kFileName = "ads_standin.json";
  static constexpr const char* kForcedFailureCode = "load_failed";
  static constexpr const char* kForcedFailureMessage = "Forced load failure (ads_standin.json)";

  bool acceptInitialize = true;
  int loadDelayMs = 300;
  // Set: every load fails with it.
  std::optional<TapAdLoadFailure> loadFailure;
  double loadFailureRate = 0.0;
  double countdownSeconds = 5.0;
  double skipAfterSeconds = 3.0;

  // Unknown or ill-typed values keep their defaults, each with a warning.
  static TapAdBridgeSettings fromJson(const nlohmann::json& json);
  // The file in `dataDir`; defaults when it is missing, and a warning as well when it cannot be read.
  static TapAdBridgeSettings loadFrom(const std::filesystem::path& dataDir);
};

}  // namespace qm::platform
