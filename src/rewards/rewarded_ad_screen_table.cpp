/*
 * Turns the ad screens' JSON file into one table per screen and picks out a single entry on
 * request. Reading is all or nothing: a fault in one entry throws out of ReadFile, so ForScreen
 * then yields nothing for every screen, not just the faulty one. The file is read afresh on each
 * ForScreen call, as nothing is cached here.
 */
#include "rewards/rewarded_ad_screen_table.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/app_paths.h"
#include "engine/bounded_json.h"
#include "engine/log.h"
#include "engine/url_loader.h"

namespace qm::rewards {

namespace {

// An optional key may be absent, which gives empty text, but once present it must hold a string:
// null or a number makes get throw.
std::string text(const nlohmann::json& entry, const char* key, bool required) {
  if (!entry.contains(key)) {
    if (required) throw std::runtime_error(std::string("missing \"") + key + "\"");
    return {};
  }
  return entry.at(key).get<std::string>();
}

RewardedAdScreenTable readEntry(const std::string& screen, const nlohmann::json& entry) {
  if (!entry.is_object()) throw std::runtime_error("not an object");
  RewardedAdScreenTable t;
  t.Screen = screen;
  t.LogTag = text(entry, "logTag", true);
  t.RewardName = text(entry, "rewardName", true);
  // at throws when the key is absent, so a forgotten amount is an error and not a silent 0.
  t.RewardAmount = entry.at("rewardAmount").get<int32_t>();
  t.Extra1 = text(entry, "extra1", true);
  t.Query = text(entry, "query", true);
  t.RewardAdUserId = text(entry, "rewardAdUserId", true);
  t.EntryLog = text(entry, "entryLog", true);
  t.EntryPhase = text(entry, "entryPhase", false);
  t.RetryWarning = text(entry, "retryWarning", true);
  t.TimeoutWarning = text(entry, "timeoutWarning", true);
  t.NotVerifiedLog = text(entry, "notVerifiedLog", true);
  t.TimeoutHint = text(entry, "timeoutHint", true);
  t.LoadFailedAndroidLog = text(entry, "loadFailedAndroidLog", false);
  t.GrantBeforeRelease = entry.at("grantBeforeRelease").get<bool>();
  return t;
}

}  // namespace

std::map<std::string, RewardedAdScreenTable> RewardedAdScreenTable::ReadFile(const std::filesystem::path& path) {
  const FileRead read = readLocalFile(path, kMaxSettingsFileBytes);
  if (!read.bytes) throw std::runtime_error(path.string() + ": " + read.error);
  std::map<std::string, RewardedAdScreenTable> tables;
  // Declared outside the try so that the handler can name the entry being read. It is still empty
  // while the file is parsed and "screens" is looked up, and the message then names the file
  // alone.
  std::string screen;
  try {
    const auto doc = parseJsonBoundedOrThrow(*read.bytes);
    for (const auto& [name, entry] : doc.at("screens").items()) {
      screen = name;
      tables.emplace(name, readEntry(name, entry));
    }
  } catch (const std::exception& e) {
    throw std::runtime_error(path.string() + (screen.empty() ? "" : " (" + screen + ")") + ": " + e.what());
  }
  return tables;
}

std::optional<RewardedAdScreenTable> RewardedAdScreenTable::ForScreen(const std::string& screen) {
  try {
    auto tables = ReadFile(appPaths().assetsDir / AssetPath);
    auto it = tables.find(screen);
    if (it != tables.end()) return it->second;
    log::error("[广告] 激励广告界面配置缺少 " + screen + ": " + (appPaths().assetsDir / AssetPath).string());
  } catch (const std::exception& e) {
    log::error(std::string("[广告] 激励广告界面配置读取失败: ") + e.what());
  }
  return std::nullopt;
}

}  // namespace qm::rewards
