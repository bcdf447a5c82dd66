// The game's start of the ad SDK (settings file, one start at a time, permission request once, the hint)
// and the ad diagnostics written to the app's log and the Android system log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ads/ads_fixture.h"
#include "ads/velmora_ad_diagnostics.h"
#include "ads/velmora_ad_game_init.h"
#include "core/player_data_mgr.h"
#include "engine/app_paths.h"

namespace qm::ads::test {
namespace {

// SecretsNeverReachAnyLogLine searches the logs for these two values, so they must be texts that
// cannot turn up there by chance.
constexpr const char* kMediaKey = "k3YsEcReTmEdIaKeY0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKL";
constexpr const char* kClientId = "cLiEnTiD0123456789";

class AdGameInitTest : public AdsTest {
 protected:
  // The start state is shared by the whole process, so it is reset before and after each test.
  // HeldStartBridge replaces the platform bridge and keeps the start callbacks until a test calls
  // success or failure, which makes the pending phase observable.
  void SetUp() override {
    AdsTest::SetUp();
    // Process id and test name make the folder unique, so test processes running side by side do
    // not read or delete each other's settings.
    root = std::filesystem::temp_directory_path() /
           ("qm-adinit-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "data");
    std::filesystem::create_directories(root / "assets");
    setAppPaths({root / "data", root / "assets"});
    fake->setPackageName("com.larkwell.quillmere");
    bridge = std::make_shared<HeldStartBridge>();
    VelmoraPlatformBridgeFactory::OverrideForTesting(bridge);
    VelmoraAdGameInit::ResetForTesting();
    VelmoraAdGameInit::SetHintPresenter([this](const std::string& title, const std::string& message) {
      hints.push_back({title, message});
    });
  }
  void TearDown() override {
    VelmoraAdGameInit::ResetForTesting();
    AdsTest::TearDown();
    setAppPaths({});
    std::filesystem::remove_all(root);
  }

  void writeSettings(const std::filesystem::path& folder, const std::string& text) {
    std::ofstream(folder / "ads.json") << text;
  }
  void writeGoodSettings() {
    // mediaId is a JSON number and the slot id a string; text in mediaId makes the whole file
    // count as broken, as the "wrong type" case below shows.
    writeSettings(root / "assets", std::string(R"({"mediaId": 1013, "mediaKey": ")") + kMediaKey +
                                       R"(", "tapClientId": ")" + kClientId + R"(", "rewardVideoSlotId": "1055"})");
  }
  bool androidLogged(const std::string& text) const {
    for (const auto& line : fake->logLines()) {
      if (line.tag == "FocusAd" && line.msg == text) return true;
    }
    return false;
  }
  bool appLogged(log::Level level, const std::string& text) const {
    for (const auto& r : logs->records()) {
      if (r.level == level && r.text == text) return true;
    }
    return false;
  }

  struct Hint {
    std::string title, message;
  };
  std::filesystem::path root;
  std::shared_ptr<HeldStartBridge> bridge;
  std::vector<Hint> hints;
};

TEST_F(AdGameInitTest, SecondRunWhileStartPendingOnlyLogsThenSuccessStartsSdk) {
  writeGoodSettings();
  VelmoraAdGameInit::RunIfNeeded();
  // The first start is still pending because the bridge holds its callbacks, so this call must log
  // and return without reaching the bridge again.
  VelmoraAdGameInit::RunIfNeeded();

  EXPECT_EQ(bridge->initCalls, 1);
  EXPECT_TRUE(VelmoraAdGameInit::IsInitInFlight());
  EXPECT_TRUE(appLogged(log::Level::Info, "[广告] Velmora 初始化已在进行中，请稍候…"));
  EXPECT_TRUE(androidLogged("[广告] Velmora init already in flight"));
  EXPECT_TRUE(appLogged(log::Level::Info, "[广告] 正在请求 Velmora SDK 初始化 MediaId=1013…"));
  ASSERT_TRUE(bridge->lastOptions);
  EXPECT_EQ(bridge->lastOptions->MediaId, 1013);
  EXPECT_EQ(bridge->lastOptions->MediaKey, kMediaKey);
  EXPECT_EQ(bridge->lastOptions->TapClientId, kClientId);
  // The settings file holds neither channels nor media name and version; these four values are
  // supplied by the code that builds the configuration.
  EXPECT_EQ(bridge->lastOptions->Channel, "taptap2");
  EXPECT_EQ(bridge->lastOptions->SubChannel, "release");
  EXPECT_EQ(bridge->lastOptions->MediaName, "Vorrelin");
  EXPECT_EQ(bridge->lastOptions->MediaVersion, "1");

  auto success = bridge->success;
  // The result comes from an SDK thread here, so a frame is run to let the main thread take it up
  // before the state is checked.
  onSdkThread([success] { success(VelmoraInitResult::Ok("ok")); });
  frames(1);

  EXPECT_TRUE(VelmoraAdSdk::IsInitialized());
  EXPECT_FALSE(VelmoraAdGameInit::IsInitInFlight());
  EXPECT_TRUE(appLogged(log::Level::Info, "[广告] Velmora SDK 初始化成功"));
  EXPECT_TRUE(appLogged(log::Level::Info,
                        "[广告] Init success sdkInit=True sdkVer=4.2.0 pkg=com.larkwell.quillmere"));
  EXPECT_TRUE(hints.empty());

  VelmoraAdGameInit::RunIfNeeded();
  EXPECT_EQ(bridge->initCalls, 1) << "a started SDK is never started again";
  EXPECT_EQ(logs->count("RunIfNeeded skipped (already initialized)"), 1u);
}

TEST_F(AdGameInitTest, FailedStartShowsCodeIdsAndPackageThenAllowsRetry) {
  writeGoodSettings();
  VelmoraAdGameInit::RunIfNeeded();
  // Called on the main thread, the failure takes effect at once, so no frame is needed before the
  // checks.
  bridge->failure(VelmoraError("40001", "package mismatch"));

  EXPECT_FALSE(VelmoraAdSdk::IsInitialized());
  EXPECT_FALSE(VelmoraAdGameInit::IsInitInFlight());
  const std::string text = VelmoraError("40001", "package mismatch").ToString();
  EXPECT_TRUE(appLogged(log::Level::Error, "[广告] Velmora SDK 初始化失败: " + text));
  EXPECT_TRUE(androidLogged("[广告] Init failed: " + text));
  EXPECT_EQ(logs->count("bridgeProbe(after Init failed)"), 1u);
  ASSERT_EQ(hints.size(), 1u);
  // The hint carries the code, the ids and the package name but not the error's message; the full
  // error text goes to both logs.
  EXPECT_EQ(hints[0].message,
            "广告初始化失败 (40001)。\nMediaId=1013 激励位=1055\n当前包名: com.larkwell.quillmere"
            "\n请核对 Tap 后台包名/签名与 Client ID；Logcat: TapAdBridge FocusAd");
  EXPECT_EQ(hints[0].title, PlayerDataMgr::GetInstance().GetTranslation("提示"));

  VelmoraAdGameInit::RunIfNeeded();
  EXPECT_EQ(bridge->initCalls, 2) << "a failed start leaves the way open for the next try";
}

TEST_F(AdGameInitTest, AbnormalResultWarnsAndShowsNetworkHint) {
  writeGoodSettings();
  VelmoraAdGameInit::RunIfNeeded();
  // A third outcome beside success and failure: the success callback arrives with a result whose
  // Success is false. It is logged as a warning, not an error, and the hint is the short network
  // one, without code or ids.
  bridge->success(VelmoraInitResult::Failed("declined"));

  EXPECT_FALSE(VelmoraAdSdk::IsInitialized());
  EXPECT_FALSE(VelmoraAdGameInit::IsInitInFlight());
  EXPECT_TRUE(appLogged(log::Level::Warning, "[广告] Velmora SDK 初始化返回异常: declined"));
  EXPECT_TRUE(androidLogged("[广告] Init abnormal: declined"));
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints[0].message, "广告初始化失败，请检查网络后重试。");
}

// Every way of having no usable settings ends in the not-configured path: no start, an error, the hint.
TEST_F(AdGameInitTest, MissingOrBrokenSettingsNeverStartTheSdk) {
  // A file left as nullopt is not written; logPart is what the reading step logs, before the
  // shared not-configured ending checked in the loop.
  struct Case {
    const char* name;
    std::optional<std::string> assetFile;
    std::optional<std::string> dataFile;
    const char* logPart;
  };
  // An override of [1,2] is valid JSON but not an object, and it counts as broken without falling
  // back to the good shipped copy. The last case reads fine and fails only on the empty client id,
  // so its log says the settings were read.
  const std::vector<Case> cases = {
      {"no file", std::nullopt, std::nullopt, "[广告] 广告配置读取失败"},
      {"not json", "{mediaId: ", std::nullopt, "[广告] 广告配置文件损坏"},
      {"wrong type", R"({"mediaId": "x", "tapClientId": "a"})", std::nullopt, "[广告] 广告配置文件损坏"},
      {"broken override hides the shipped copy", std::string(R"({"mediaId": 5, "tapClientId": ")") + kClientId + "\"}",
       "[1,2]", "[广告] 广告配置文件损坏"},
      {"empty client id", R"({"mediaId": 5, "mediaKey": "k", "tapClientId": ""})", std::nullopt,
       "[广告] 广告配置已读取"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(root / "assets" / "ads.json");
    std::filesystem::remove(root / "data" / "ads.json");
    if (c.assetFile) writeSettings(root / "assets", *c.assetFile);
    if (c.dataFile) writeSettings(root / "data", *c.dataFile);
    // Files, start state, hints and logs are all cleared so that no earlier case can satisfy the
    // checks of the next. The bridge is shared by the cases, so its initCalls has to stay 0
    // throughout.
    VelmoraAdGameInit::ResetForTesting();
    hints.clear();
    logs->clear();
    VelmoraAdGameInit::SetHintPresenter([this](const std::string& t, const std::string& m) { hints.push_back({t, m}); });

    VelmoraAdGameInit::RunIfNeeded();

    EXPECT_EQ(bridge->initCalls, 0);
    EXPECT_FALSE(VelmoraAdGameInit::IsInitInFlight());
    EXPECT_TRUE(logs->contains(c.logPart));
    EXPECT_TRUE(appLogged(log::Level::Error, "[广告] TapClientId 未配置，无法初始化 Velmora。"));
    EXPECT_TRUE(androidLogged("[广告] TapClientId is EMPTY"));
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0].message.rfind("广告 SDK 未配置 Tap Client ID。\n", 0), 0u);
  }
}

TEST_F(AdGameInitTest, OverrideInDataFolderWinsOverShippedCopy) {
  writeGoodSettings();
  writeSettings(root / "data", std::string(R"({"mediaId": 77, "tapClientId": ")") + kClientId +
                                   R"(", "rewardVideoSlotId": "9"})");
  EXPECT_EQ(VelmoraAdGameInit::MediaId(), 77);
  EXPECT_EQ(VelmoraAdGameInit::RewardVideoSlotId(), "9");
  // The override replaces the shipped file as a whole: it has no mediaKey, and the shipped one is
  // not merged in.
  EXPECT_EQ(VelmoraAdGameInit::MediaKey(), "");
}

// Goes through a failed start, a retry that succeeds and the permission request, so the lines of
// each path are searched.
TEST_F(AdGameInitTest, SecretsNeverReachAnyLogLine) {
  writeGoodSettings();
  VelmoraAdGameInit::RunIfNeeded();
  bridge->failure(VelmoraError("500", "boom"));
  VelmoraAdGameInit::RunIfNeeded();
  bridge->success(VelmoraInitResult::Ok("ok"));
  VelmoraAdGameInit::RequestPermissionBeforeFirstRewardAd();

  // With no records the loop below would pass without checking anything.
  ASSERT_FALSE(logs->records().empty());
  for (const auto& r : logs->records()) {
    EXPECT_EQ(r.text.find(kMediaKey), std::string::npos) << r.text;
    EXPECT_EQ(r.text.find(kClientId), std::string::npos) << r.text;
  }
  for (const auto& line : fake->logLines()) {
    EXPECT_EQ(line.msg.find(kMediaKey), std::string::npos) << line.msg;
    EXPECT_EQ(line.msg.find(kClientId), std::string::npos) << line.msg;
  }
  for (const auto& h : hints) EXPECT_EQ(h.message.find(kClientId), std::string::npos);
}

TEST_F(AdGameInitTest, PermissionRequestedOnceAndOnlyAfterStart) {
  writeGoodSettings();
  // Too early a request must not use up the single one: it leaves PermissionsRequested false, and
  // a call after the start still reaches the bridge.
  VelmoraAdGameInit::RequestPermissionBeforeFirstRewardAd();
  EXPECT_EQ(bridge->permissionCalls, 0) << "not before the SDK started";
  EXPECT_FALSE(VelmoraAdGameInit::PermissionsRequested());

  VelmoraAdGameInit::RunIfNeeded();
  bridge->success(VelmoraInitResult::Ok("ok"));
  for (int i = 0; i < 3; ++i) VelmoraAdGameInit::RequestPermissionBeforeFirstRewardAd();

  EXPECT_EQ(bridge->permissionCalls, 1);
  EXPECT_EQ(logs->count("[广告] 首次激励广告前请求 SDK 权限"), 1u);
  EXPECT_EQ(logs->count("RequestPermission (first reward ad)"), 1u);
}

TEST_F(AdGameInitTest, HintWithoutPopupGoesToLogAndEmptyHintShowsNothing) {
  VelmoraAdGameInit::ShowAdUnavailableHint("");
  EXPECT_TRUE(hints.empty());
  VelmoraAdGameInit::SetHintPresenter(nullptr);
  VelmoraAdGameInit::ShowAdUnavailableHint("广告加载失败，请稍后重试。");
  EXPECT_TRUE(appLogged(log::Level::Warning, "[广告] 广告加载失败，请稍后重试。"));
}

TEST_F(AdGameInitTest, SystemLogIsWrittenInPiecesOfAtMost900Chars) {
  VelmoraAdDiagnostics::TryAndroidSystemLog("");
  EXPECT_TRUE(fake->logLines().empty());

  // 900 a, 900 b and two more characters give three pieces: 900, 900 and the rest. Joining them
  // shows that nothing is lost or repeated at the cuts.
  const std::string message = std::string(900, 'a') + std::string(900, 'b') + "广告";
  VelmoraAdDiagnostics::TryAndroidSystemLog(message);
  const auto lines = fake->logLines();
  ASSERT_EQ(lines.size(), 3u);
  std::string joined;
  for (const auto& line : lines) {
    EXPECT_EQ(line.tag, "FocusAd");
    EXPECT_EQ(line.priority, platform::Log::WARN);
    joined += line.msg;
  }
  EXPECT_EQ(lines[0].msg, std::string(900, 'a'));
  EXPECT_EQ(lines[2].msg, "广告");
  EXPECT_EQ(joined, message);
}

TEST_F(AdGameInitTest, FailingSystemLogDropsTheRestAndWarns) {
  // 1000 characters make pieces of 900 and 100. The first write throws, so the remaining 100 are
  // dropped, and the exception ends as a warning in the app log instead of reaching the caller.
  fake->throwOn("Log.println", "log gone", "java.lang.RuntimeException", 1);
  EXPECT_NO_THROW(VelmoraAdDiagnostics::TryAndroidSystemLog(std::string(1000, 'x')));
  EXPECT_TRUE(fake->logLines().empty()) << "the piece after the failure is dropped";
  EXPECT_TRUE(appLogged(log::Level::Warning, "[广告] TryAndroidSystemLog failed: log gone"));
}

TEST_F(AdGameInitTest, LogPhaseLineAndItsFallbackWhenStateCannotBeRead) {
  // The level follows the SDK state: the same kind of line is logged as info after the successful
  // start in the first test.
  VelmoraAdDiagnostics::LogPhase("probe");
  const std::string line = "[广告] probe sdkInit=False sdkVer=4.2.0 pkg=com.larkwell.quillmere";
  EXPECT_TRUE(appLogged(log::Level::Warning, line)) << "a warning while the SDK has not started";
  EXPECT_TRUE(androidLogged(line));

  // Reading the package name now throws; the phase name is kept, and the reason replaces the whole
  // state part.
  fake->throwOn("Activity.getPackageName", "dead object");
  VelmoraAdDiagnostics::LogPhase("later");
  const std::string fallback = "[广告] later (state read failed: dead object)";
  EXPECT_TRUE(appLogged(log::Level::Warning, fallback));
  EXPECT_TRUE(androidLogged(fallback));
}

TEST_F(AdGameInitTest, BridgeProbeReportsVersionOrFailure) {
  // This version is read from the Java class and differs from the 4.2.0 in the phase line, so the
  // two cannot be confused.
  tapAd->setResult("getSdkVersion", std::string("3.16.3.41"));
  VelmoraAdDiagnostics::ProbeAndroidBridge("boot");
  const std::string ok =
      "[广告] bridgeProbe(boot) OK class=com.velmora.bridge.TapAdBridge javaGetSdkVersion=3.16.3.41";
  EXPECT_TRUE(appLogged(log::Level::Info, ok));
  EXPECT_TRUE(androidLogged(ok));

  // monostate acts as a Java null here; the call itself worked, so the probe still says OK and
  // prints null.
  tapAd->setResult("getSdkVersion", std::monostate{});
  VelmoraAdDiagnostics::ProbeAndroidBridge("null");
  EXPECT_TRUE(logs->contains("bridgeProbe(null) OK class=com.velmora.bridge.TapAdBridge javaGetSdkVersion=null"));

  // Without the class the lookup throws; the probe must catch that and log an error. Only the
  // start of the line is compared because the tail is the exception's own message.
  fake->vendorClasses().remove(kTapAdBridge);
  EXPECT_NO_THROW(VelmoraAdDiagnostics::ProbeAndroidBridge("gone"));
  bool failed = false;
  for (const auto& r : logs->records()) {
    if (r.level == log::Level::Error &&
        r.text.rfind("[广告] bridgeProbe(gone) FAILED class=com.velmora.bridge.TapAdBridge ex=java.lang.ClassNotFoundException: ", 0) == 0)
      failed = true;
  }
  EXPECT_TRUE(failed);
}

}  // namespace
}  // namespace qm::ads::test
