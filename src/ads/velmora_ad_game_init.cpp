/*
 * Reads the ad settings, starts the SDK with them and reports the outcome to the logs and the
 * user. RunIfNeeded returns early when the SDK is running, a start is pending or the client id is
 * empty; otherwise it raises the in-flight flag, builds the config and calls Init, whose two
 * callbacks lower the flag again. The settings are read on first access and cached for later
 * getters. The permission request is a separate, later step that does nothing until the SDK has
 * started.
 */
#include "ads/velmora_ad_game_init.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "ads/velmora_ad_config.h"
#include "ads/velmora_ad_diagnostics.h"
#include "ads/velmora_ad_sdk.h"
#include "core/player_data_mgr.h"
#include "engine/app_paths.h"
#include "engine/bounded_json.h"
#include "engine/log.h"
#include "engine/url_loader.h"

namespace qm::ads {

namespace {

// True from just before Init until one of its callbacks runs. After a failed answer it is down
// again, so a new start can be tried.
bool s_initInFlight = false;
bool s_rewardAdPermissionsRequested = false;
// Empty until first use. A failed read is cached too, as default values, so the getters do not go
// back to a broken file each time; ReloadSettings does.
std::optional<VelmoraAdSettings> s_settings;
VelmoraAdGameInit::HintPresenter s_hintPresenter;

// An absent key and an explicit null both count as not set and give an empty text.
std::string readText(const nlohmann::json& doc, const char* key) {
  if (!doc.contains(key) || doc.at(key).is_null()) return {};
  return doc.at(key).get<std::string>();  // a wrong type throws: the file is broken
}

// The file is taken whole or not at all: a valid mediaId followed by a mediaKey that is a number
// still returns MediaId 0 and empty texts. The empty client id then makes RunIfNeeded stop with
// its hint.
VelmoraAdSettings loadSettings() {
  const auto& paths = appPaths();
  const auto path = VelmoraAdGameInit::SettingsPath(paths.dataDir, paths.assetsDir);
  const FileRead read = readLocalFile(path, kMaxSettingsFileBytes);
  if (!read.bytes) {
    log::error("[广告] 广告配置读取失败，广告不可用: " + read.error);
    return {};
  }
  try {
    const auto doc = parseJsonBoundedOrThrow(*read.bytes);
    if (!doc.is_object()) throw std::runtime_error("not a JSON object");
    VelmoraAdSettings settings;
    if (doc.contains("mediaId") && !doc.at("mediaId").is_null()) {
      settings.MediaId = doc.at("mediaId").get<int64_t>();
      if (settings.MediaId < 0) throw std::runtime_error("mediaId is negative");
    }
    settings.MediaKey = readText(doc, "mediaKey");
    settings.TapClientId = readText(doc, "tapClientId");
    settings.RewardVideoSlotId = readText(doc, "rewardVideoSlotId");
    log::info("[广告] 广告配置已读取: " + path.string() + " MediaId=" + std::to_string(settings.MediaId) +
              " MediaKey=" + MaskSecret(settings.MediaKey) + " TapClientId=" + MaskSecret(settings.TapClientId) +
              " RewardVideoSlotId=" + settings.RewardVideoSlotId);
    return settings;
  } catch (const std::exception& e) {
    log::error("[广告] 广告配置文件损坏，广告不可用: " + path.string() + " (" + e.what() + ")");
    return {};
  }
}

// Replaces the exception for a missing activity with a word, so the failure hint can still be
// built.
std::string packageNameOrUnknown() {
  try {
    return VelmoraAdDiagnostics::ReadPackageName();
  } catch (const std::exception&) {
    return "unknown";
  }
}

// This callback can also bring Success == false, which is handled as a failed start. The flag goes
// down first, so the retry that the hint suggests is not turned away as already pending.
void onInitSuccess(const VelmoraInitResult& result) {
  s_initInFlight = false;
  if (result.Success) {
    log::info("[广告] Velmora SDK 初始化成功");
    VelmoraAdDiagnostics::LogPhase("Init success");
    return;
  }
  const std::string m = result.Message;
  log::warning("[广告] Velmora SDK 初始化返回异常: " + m);
  VelmoraAdDiagnostics::TryAndroidSystemLog("[广告] Init abnormal: " + m);
  VelmoraAdGameInit::ShowAdUnavailableHint("广告初始化失败，请检查网络后重试。");
}

void onInitFailure(const VelmoraError& error) {
  s_initInFlight = false;
  const std::string code = error.Code().empty() ? "unknown" : error.Code();
  const std::string text = error.ToString();
  log::error("[广告] Velmora SDK 初始化失败: " + text);
  VelmoraAdDiagnostics::TryAndroidSystemLog("[广告] Init failed: " + text);
  // A second probe after the one made before Init shows whether the bridge could be reached at
  // both moments.
  VelmoraAdDiagnostics::ProbeAndroidBridge("after Init failed");
  VelmoraAdGameInit::ShowAdUnavailableHint(
      "广告初始化失败 (" + code + ")。\n" + "MediaId=" + std::to_string(VelmoraAdGameInit::MediaId()) +
      " 激励位=" + VelmoraAdGameInit::RewardVideoSlotId() + "\n" + "当前包名: " + packageNameOrUnknown() +
      "\n请核对 Tap 后台包名/签名与 Client ID；Logcat: TapAdBridge FocusAd");
}

}  // namespace

// The text getters return references into this cached object, so ReloadSettings changes what they
// show and ResetForTesting ends their life.
const VelmoraAdSettings& VelmoraAdGameInit::Settings() {
  if (!s_settings) s_settings = loadSettings();
  return *s_settings;
}
// The old values are replaced even when the new read fails, which leaves the settings empty.
void VelmoraAdGameInit::ReloadSettings() { s_settings = loadSettings(); }
int64_t VelmoraAdGameInit::MediaId() { return Settings().MediaId; }
const std::string& VelmoraAdGameInit::MediaKey() { return Settings().MediaKey; }
const std::string& VelmoraAdGameInit::TapClientId() { return Settings().TapClientId; }
const std::string& VelmoraAdGameInit::RewardVideoSlotId() { return Settings().RewardVideoSlotId; }

std::filesystem::path VelmoraAdGameInit::SettingsPath(const std::filesystem::path& dataDir,
                                                      const std::filesystem::path& assetsDir) {
  std::error_code ec;
  // An empty dataDir is skipped because joining it would give a path relative to the working
  // directory. With the error code, a path that cannot be checked counts as absent instead of
  // throwing.
  if (!dataDir.empty() && std::filesystem::exists(dataDir / SettingsFileName, ec)) return dataDir / SettingsFileName;
  return assetsDir / SettingsFileName;
}

void VelmoraAdGameInit::RunIfNeeded() {
  if (VelmoraAdSdk::IsInitialized()) {
    VelmoraAdDiagnostics::LogPhase("RunIfNeeded skipped (already initialized)");
    return;
  }
  if (s_initInFlight) {
    log::info("[广告] Velmora 初始化已在进行中，请稍候…");
    VelmoraAdDiagnostics::TryAndroidSystemLog("[广告] Velmora init already in flight");
    return;
  }
  // Checked before the flag goes up: without a call to Init no callback would come to lower it.
  if (TapClientId().empty()) {
    log::error("[广告] TapClientId 未配置，无法初始化 Velmora。");
    VelmoraAdDiagnostics::TryAndroidSystemLog("[广告] TapClientId is EMPTY");
    ShowAdUnavailableHint("广告 SDK 未配置 Tap Client ID。\n请在 " + std::string(SettingsFileName) +
                          " 中填写 MediaId=" + std::to_string(MediaId()) + " 对应应用的 Client ID。");
    return;
  }
  // Raised before Init, so a callback that runs inside that call can lower it without being
  // overwritten afterwards.
  s_initInFlight = true;

  VelmoraAdConfig::Builder builder;
  builder.WithMediaId(MediaId())
      .WithMediaKey(MediaKey())
      .WithGameChannel("taptap2")
      .WithSubChannel("release")
      .EnableDebug(true)
      .WithMediaVersion(MediaVersion)
      .ShakeEnabled(true);
  builder.WithMediaName(MediaName);  // a compiled-in constant, never empty
  if (!TapClientId().empty()) builder.WithTapClientId(TapClientId());
  const VelmoraAdConfig config = builder.Build();

  log::info("[广告] 正在请求 Velmora SDK 初始化 MediaId=" + std::to_string(MediaId()) + "…");
  // Logged ahead of Init, so the bridge's state is on record even if no answer comes.
  VelmoraAdDiagnostics::ProbeAndroidBridge("before Init");
  VelmoraAdDiagnostics::LogPhase("Init request");
  VelmoraAdSdk::Init(config, onInitSuccess, onInitFailure);
}

void VelmoraAdGameInit::RequestPermissionBeforeFirstRewardAd() {
  // A call made before the SDK has started leaves the flag down and so does not use up the one
  // request.
  if (s_rewardAdPermissionsRequested || !VelmoraAdSdk::IsInitialized()) return;
  s_rewardAdPermissionsRequested = true;
  log::info("[广告] 首次激励广告前请求 SDK 权限");
  VelmoraAdDiagnostics::LogPhase("RequestPermission (first reward ad)");
  VelmoraAdSdk::RequestPermissionIfNecessary();
}

void VelmoraAdGameInit::ShowAdUnavailableHint(const std::string& message) {
  if (message.empty()) return;
  if (!s_hintPresenter) {
    log::warning("[广告] " + message);
    return;
  }
  // The translation lookup is inside the try block as well, so a standard exception from it or
  // from the popup still leaves the message in the log.
  try {
    s_hintPresenter(PlayerDataMgr::GetInstance().GetTranslation("提示"), message);
  } catch (const std::exception& e) {
    log::warning("[广告] " + message + " (popup failed: " + e.what() + ")");
  }
}

// An empty presenter switches back to log-only hints.
void VelmoraAdGameInit::SetHintPresenter(HintPresenter presenter) { s_hintPresenter = std::move(presenter); }
bool VelmoraAdGameInit::IsInitInFlight() { return s_initInFlight; }
bool VelmoraAdGameInit::PermissionsRequested() { return s_rewardAdPermissionsRequested; }

void VelmoraAdGameInit::ResetForTesting() {
  s_initInFlight = false;
  s_rewardAdPermissionsRequested = false;
  s_settings.reset();
  s_hintPresenter = nullptr;
}

}  // namespace qm::ads
