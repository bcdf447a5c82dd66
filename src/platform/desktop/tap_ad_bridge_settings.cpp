#include "platform/desktop/tap_ad_bridge_settings.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace qm::platform {
namespace {

constexpr const char* kTag = "[TapAdBridge] ";

void ignored(const std::string& key, const nlohmann::json& value) {
  log::warning(std::string(kTag) + "ignoring " + TapAdBridgeSettings::kFileName + " value " + key + "=" +
               value.dump());
}

template <class T>
void readNumber(const nlohmann::json& json, const char* key, T& out, double min) {
  auto it = json.find(key);
  if (it == json.end()) return;
  if (!it->is_number() || it->get<double>() < min) return ignored(key, *it);
  out = it->get<T>();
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
  readNumber(json, "loadDelayMs", s.loadDelayMs, 0);
  if (auto it = json.find("loadFailure"); it != json.end()) {
    if (*it == "none") {
      s.loadFailure.reset();
    } else if (*it == "always") {
      s.loadFailure = TapAdLoadFailure{kForcedFailureCode, kForcedFailureMessage};
    } else if (it->is_object()) {
      TapAdLoadFailure f{kForcedFailureCode, kForcedFailureMessage};
      auto code = it->find("code");
      if (code != it->end()) f.code = code->is_string() ? code->get<std::string>() : code->dump();
      auto message = it->find("message");
      if (message != it->end() && message->is_string()) f.message = message->get<std::string>();
      s.loadFailure = f;
    } else {
      ignored("loadFailure", *it);
    }
  }
  readNumber(json, "loadFailureRate", s.loadFailureRate, 0);
  s.loadFailureRate = std::min(s.loadFailureRate, 1.0);
  readNumber(json, "countdownSeconds", s.countdownSeconds, 0);
  readNumber(json, "skipAfterSeconds", s.skipAfterSeconds, 0);
  return s;
}

TapAdBridgeSettings TapAdBridgeSettings::loadFrom(const std::filesystem::path& dataDir) {
  const auto path = dataDir / kFileName;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  auto json = nlohmann::json::parse(in, nullptr, false);
  if (!in.good() && !in.eof()) json = nlohmann::json::value_t::discarded;
  if (json.is_discarded()) {
    log::warning(std::string(kTag) + "cannot read " + path.string() + "; using the defaults");
    return {};
  }
  return fromJson(json);
}

}  // namespace qm::platform
