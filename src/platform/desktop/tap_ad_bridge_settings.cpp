#include "platform/desktop/tap_ad_bridge_settings.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/bounded_json.h"
#include "engine/log.h"

namespace qm::platform {
namespace {

constexpr const char* kTag = "[TapAdBridge] ";

void ignored(const std::string& key, const nlohmann::json& value) {
  log::warning(std::string(kTag) + "ignoring " + TapAdBridgeSettings::kFileName + " value " + key + "=" +
               jsonForMessage(value));
}

// Longest answer delay and ad the stand-in plays: an hour, far beyond what a test or a demonstration needs.
constexpr double kMaxDelayMs = 3'600'000;
constexpr double kMaxAdSeconds = 3'600;

// The range test is written as a negated "inside", so NaN, which fails both comparisons, is
// rejected too and `out` keeps its default. An integer target drops the fraction: a loadDelayMs of
// 250.9 becomes 250.
template <class T>
void readNumber(const nlohmann::json& json, const char* key, T& out, double min, double max) {
  auto it = json.find(key);
  if (it == json.end()) return;
  if (!it->is_number() || !(it->get<double>() >= min && it->get<double>() <= max)) return ignored(key, *it);
  out = static_cast<T>(it->get<double>());
}

}  // namespace

TapAdBridgeSettings TapAdBridgeSettings::fromJson(const nlohmann::json& json) {
  TapAdBridgeSettings s;
  if (!json.is_object()) {
    ignored("<root>", json);
    return s;
  }
  if (auto it = json.find("initialize"); it != json.end()) {
    if (*it == "accept") s.acceptInitialize = true;
    else if (*it == "refuse") s.acceptInitialize = false;
    else ignored("initialize", *it);
  }
  readNumber(json, "loadDelayMs", s.loadDelayMs, 0, kMaxDelayMs);
  if (auto it = json.find("loadFailure"); it != json.end()) {
    if (*it == "none") {
      s.loadFailure.reset();
    } else if (*it == "always") {
      s.loadFailure = TapAdLoadFailure{kForcedFailureCode, kForcedFailureMessage};
    } else if (it->is_object()) {
      // Both parts start from the forced defaults, so an empty object acts like "always". An
      // integer code is kept as its text: 1001 becomes "1001".
      TapAdLoadFailure f{kForcedFailureCode, kForcedFailureMessage};
      auto code = it->find("code");
      if (code != it->end()) {
        if (code->is_string()) f.code = code->get<std::string>();
        else if (code->is_number_integer()) f.code = code->dump();
        else ignored("loadFailure.code", *code);
      }
      auto message = it->find("message");
      if (message != it->end() && message->is_string()) f.message = message->get<std::string>();
      s.loadFailure = f;
    } else {
      ignored("loadFailure", *it);
    }
  }
  readNumber(json, "loadFailureRate", s.loadFailureRate, 0, std::numeric_limits<double>::max());
  // A rate that is too high is capped, not ignored: 2.5 passes the read above and becomes 1, while
  // -1 is rejected there and leaves the default.
  s.loadFailureRate = std::min(s.loadFailureRate, 1.0);
  readNumber(json, "countdownSeconds", s.countdownSeconds, 0, kMaxAdSeconds);
  readNumber(json, "skipAfterSeconds", s.skipAfterSeconds, 0, kMaxAdSeconds);
  return s;
}

TapAdBridgeSettings TapAdBridgeSettings::loadFrom(const std::filesystem::path& dataDir) {
  const auto path = dataDir / kFileName;
  std::string error;
  bool missing = false;
  auto json = readJsonFile(path, kMaxSettingsFileBytes, error, &missing);
  if (missing) return {};
  if (!json) {
    log::warning(std::string(kTag) + error + "; using the defaults");
    return {};
  }
  return fromJson(*json);
}

}  // namespace qm::platform
