#pragma once
// What tells the screens that grant a watched-ad bonus apart: the texts they log, what they send with the
// request, the hint after a wait for the SDK timed out, and the order of granting and releasing the ad.
// Read from "Ads/RewardedAdScreens.json" in the assets folder.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>


namespace qm::rewards {

struct RewardedAdScreenTable {
  std::string Screen;           // "FocusWinPanel"
  std::string LogTag;           // "[FocusWinPanel]"
  std::string RewardName;
  int32_t RewardAmount = 0;
  std::string Extra1;
  std::string Query;
  std::string RewardAdUserId;   // sent when the device reports no identifier
  std::string EntryLog;         // composite: the request's values, then the SDK's started flag
  std::string EntryPhase;       // composite of the request's values; empty: no ad-state line at entry
  std::string RetryWarning;
  std::string TimeoutWarning;
  std::string NotVerifiedLog;
  std::string TimeoutHint;      // translation key
  std::string LoadFailedAndroidLog;  // prefix of a system-log line on a load failure; empty: none
  bool GrantBeforeRelease = false;

  static constexpr const char* AssetPath = "Ads/RewardedAdScreens.json";

  // The entry of `screen` in the shipped file; none (logged) when the file or the entry is missing or broken.
  static std::optional<RewardedAdScreenTable> ForScreen(const std::string& screen);
  // Every entry of a file, by screen name. Throws std::runtime_error naming the file and the fault.
  static std::map<std::string, RewardedAdScreenTable> ReadFile(const std::filesystem::path& path);
};

}  // namespace qm::rewards
