#pragma once
// The game's start of the advertising SDK: its configuration, one start at a time, the SDK's runtime
// permission request once per run, and the popup telling the user that ads are not available.
//
// The ad network's ids and secrets are never compiled in. They come from "ads.json": the copy in the private
// data folder when there is one, else the one shipped in the read-only assets folder. Its keys:
//   "mediaId"            integer, the media id the ad network assigned to the app (0 = not set)
//   "mediaKey"           text, the network's media key (secret, never logged in the clear)
//   "tapClientId"        text, the app's TapTap client id (secret, never logged in the clear)
//   "rewardVideoSlotId"  text, the decimal id of the one rewarded-video slot
// A missing or unreadable file leaves every value empty, which is the "not configured" start path.
//
// Main thread only: the facade delivers every start answer there, so the flags need no lock.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace qm::ads {

struct VelmoraAdSettings {
  int64_t MediaId = 0;
  std::string MediaKey;
  std::string TapClientId;
  std::string RewardVideoSlotId;
};

class VelmoraAdGameInit {
 public:
  static constexpr const char* MediaName = "Vorrelin";
  static constexpr const char* MediaVersion = "1";
  static constexpr const char* SettingsFileName = "ads.json";

  // Values from the settings file, read on first use.
  static int64_t MediaId();
  static const std::string& MediaKey();
  static const std::string& TapClientId();
  static const std::string& RewardVideoSlotId();
  static const VelmoraAdSettings& Settings();
  // Reads the settings file again (after the private copy changed).
  static void ReloadSettings();
  // The override in `dataDir` when it exists, else the shipped copy in `assetsDir`.
  static std::filesystem::path SettingsPath(const std::filesystem::path& dataDir,
                                            const std::filesystem::path& assetsDir);

  // Starts the SDK unless it has started or a start is pending.
  static void RunIfNeeded();
  // Once per run and only after the SDK started: lets the SDK ask for its Android permissions.
  static void RequestPermissionBeforeFirstRewardAd();
  // Shows `message` in the confirmation popup; an empty message shows nothing.
  static void ShowAdUnavailableHint(const std::string& message);

  // The ads layer cannot reach the panels, so the app supplies the popup: it receives the translated title
  // and the message. Without one the message only goes to the log.
  using HintPresenter = std::function<void(const std::string& title, const std::string& message)>;
  static void SetHintPresenter(HintPresenter presenter);

  static bool IsInitInFlight();
  static bool PermissionsRequested();

  // Forgets the flags, the settings read and the presenter.
  static void ResetForTesting();
};

}  // namespace qm::ads
