// The watch-an-ad flow as the three screens use it: waiting for the SDK, loading and showing, granting only a
// verified reward, and cleaning up with the screen. The SDK is a bridge the test answers by hand; ad events
// arrive as the SDK's JSON, through the event router.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/ads_fixture.h"
#include "ads/velmora_ad.h"
#include "ads/velmora_ad_event_router.h"
#include "ads/velmora_ad_game_init.h"
#include "engine/app_paths.h"
#include "engine/object.h"
#include "rewards/rewarded_ad_flow.h"

namespace qm::rewards::test {
namespace {

using namespace qm::ads;

// Holds the start and every load until the test answers them; records what the flow asked of the SDK.
class HeldAdBridge : public ads::test::HeldStartBridge {
 public:
  // One unanswered load. Keeping both callbacks lets a test answer later, in either way, or not at
  // all, and so hold the flow in its loading state.
  struct Load {
    VelmoraAdRequest request;
    VelmoraLoadSuccessCallback success;
    VelmoraErrorCallback failure;
  };
  std::vector<Load> loads;
  // While this is null nothing is recorded, but loads are still collected.
  std::vector<std::string>* journal = nullptr;  // shared with the test's grants, to see the order

  void LoadRewardVideoAd(const std::optional<VelmoraAdRequest>& request, VelmoraLoadSuccessCallback s,
                         VelmoraErrorCallback f) override {
    if (journal) journal->push_back("load");
    // The flow must pass a request here; the copy outlives the call, so tests can read its fields
    // afterwards.
    loads.push_back({*request, std::move(s), std::move(f)});
  }
  bool ShowRewardVideoAd(const VelmoraPlatformAdHandle& h) override {
    if (journal) journal->push_back("show " + h.DebugId());
    // Reports that showing was accepted. The ad's own events don't follow from this; a test sends
    // them with sdkSends.
    return true;
  }
  void DestroyAd(const VelmoraPlatformAdHandle& h) override {
    if (journal) journal->push_back("destroy " + h.DebugId());
  }
  void RequestPermissionIfNeeded() override {
    // The base call keeps the inherited permissionCalls up to date, which the test across screens
    // reads.
    HeldStartBridge::RequestPermissionIfNeeded();
    if (journal) journal->push_back("permission");
  }
};

// Runs flows against the held bridge with the shipped screen tables. What the flow asks of the SDK
// and what the test's orders grant go into one journal, so the order between, say, destroying an
// ad and granting its reward can be compared. Messages meant for the user are collected in hints.
// A typical test calls startedSdk(), screen() and Play(), then answers with loaded() and
// sdkSends().
class RewardedAdFlowTest : public ads::test::AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    // Process id and test name keep tests that run side by side apart; removing the folder first
    // clears what an aborted run may have left.
    root = std::filesystem::temp_directory_path() /
           ("qm-adflow-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "data");
    std::filesystem::create_directories(root / "assets");
    // Has to come before writeSettings, which reloads the settings from the folder chosen here.
    setAppPaths({root / "data", root / "assets"});
    writeSettings("1055");
    bridge = std::make_shared<HeldAdBridge>();
    bridge->journal = &journal;
    VelmoraPlatformBridgeFactory::OverrideForTesting(bridge);
    VelmoraAdGameInit::ResetForTesting();
    // Replaces the on-screen message with a list, so a test can also prove that nothing was shown.
    VelmoraAdGameInit::SetHintPresenter(
        [this](const std::string&, const std::string& message) { hints.push_back(message); });
    tables = RewardedAdScreenTable::ReadFile(QUILLMERE_ASSETS_DIR "/Ads/RewardedAdScreens.json");
  }
  void TearDown() override {
    // The flows were built on components of engine objects, so they go before the base fixture
    // takes its environment down.
    flows.clear();
    VelmoraAdGameInit::ResetForTesting();
    AdsTest::TearDown();
    setAppPaths({});
    std::filesystem::remove_all(root);
  }

  // The slot is text, as in the settings file, so that malformed ids can be written too. Calling
  // this again in the middle of a test changes the configuration for later taps.
  void writeSettings(const std::string& slot) {
    nlohmann::json j = {{"mediaId", 1013},
                        {"mediaKey", std::string(64, 'k')},
                        {"tapClientId", "cLiEnTiD0123456789"},
                        {"rewardVideoSlotId", slot}};
    // The unnamed stream is closed at the end of this statement, so the file is complete when it
    // is reloaded.
    std::ofstream(root / "assets" / "ads.json") << j.dump();
    VelmoraAdGameInit::ReloadSettings();
  }

  // A screen object owning a flow with the shipped table of `screen`.
  RewardedAdFlow& screen(const std::string& name) {
    GameObject* o = GameObject::create(name);
    Component* c = o->addComponent<Component>();
    flows.push_back(std::make_unique<RewardedAdFlow>(*c, tables.at(name)));
    // Both lists grow together: flows[i] belongs to objects[i], which the tests that close a
    // screen rely on. The returned reference survives later calls because the flow itself lives on
    // the heap.
    objects.push_back(o);
    return *flows.back();
  }
  // Builds an order whose grant just writes to the journal. The arguments are the values that the
  // screen's log line prints, such as isGem and amount.
  RewardedAdOrder grantNoting(const std::string& what, std::vector<dotnet::FormatArg> args = {}) {
    return {std::move(args), [this, what] { journal.push_back("grant " + what); }};
  }

  void startSdk() {
    // Copied so that the lambda owns its callback on the other thread. It exists once a start has
    // been requested, by a flow's wait or by RunIfNeeded().
    auto success = bridge->success;
    ASSERT_TRUE(success);
    onSdkThread([success] { success(VelmoraInitResult::Ok("ok")); });
    // The success is reported on the SDK's thread and takes effect on the main thread, which needs
    // a frame.
    frames(1);
    ASSERT_TRUE(VelmoraAdSdk::IsInitialized());
  }
  void startedSdk() {
    VelmoraAdGameInit::RunIfNeeded();
    startSdk();
    // Drops what the start recorded, so a journal compared later begins with the first tap.
    journal.clear();
  }
  // Answers load `i` with an ad of handle `id`, on the main thread as the bridge delivers it.
  void loaded(size_t i, const std::string& id) {
    // Ends just this helper, not the calling test, but keeps a missing load from being indexed.
    ASSERT_LT(i, bridge->loads.size());
    bridge->loads[i].success(VelmoraPlatformAdHandle::FromNative(id));
  }
  void sdkSends(const std::string& id, const std::string& name, bool verified = false) {
    nlohmann::json j = {{"handle", id}, {"eventName", name}, {"adType", "reward_video"}};
    // Only a reward event carries the verification flag, so the argument has no effect for other
    // event names.
    if (name == "reward") j["data"] = {{"rewardVerify", verified}};
    const std::string payload = j.dump();
    // The event takes the real path: sent from a foreign thread as JSON to the router's receiver
    // name, then handled on the main thread in the following frame.
    onSdkThread([payload] {
      platform::current().sendMessage(VelmoraAdEventRouter::kReceiverObjectName, VelmoraAdEventRouter::kEventMethod,
                                      payload);
    });
    frames(1);
  }
  size_t count(const std::string& what) const { return std::count(journal.begin(), journal.end(), what); }

  std::filesystem::path root;
  std::shared_ptr<HeldAdBridge> bridge;
  std::map<std::string, RewardedAdScreenTable> tables;
  std::vector<std::unique_ptr<RewardedAdFlow>> flows;
  // Not owned here. A test destroys an entry to close its screen.
  std::vector<GameObject*> objects;
  std::vector<std::string> journal;
  std::vector<std::string> hints;
};

TEST_F(RewardedAdFlowTest, SdkReadyAfterTwoSecondsLoadsInTheFirstFrameAfterwards) {
  RewardedAdFlow& flow = screen("FocusWinPanel");
  flow.Play(grantNoting("double"));
  EXPECT_TRUE(logs->contains("[FocusWinPanel] 激励广告（专注双倍） sdkInit=False"));
  EXPECT_TRUE(flow.IsWaitingForSdk());
  EXPECT_EQ(bridge->initCalls, 1) << "the wait starts the SDK at once";

  // Stays below the three seconds after which the wait tries the start again, so the retry message
  // must not appear further down.
  runFor(2.0);
  EXPECT_TRUE(bridge->loads.empty());
  startSdk();

  ASSERT_EQ(bridge->loads.size(), 1u) << "the load goes out in the frame the start was delivered";
  EXPECT_FALSE(flow.IsWaitingForSdk());
  EXPECT_TRUE(flow.IsRewardAdLoading());
  EXPECT_EQ(bridge->initCalls, 1);
  EXPECT_EQ(logs->count("再次尝试 Velmora 初始化"), 0u);
  EXPECT_EQ(journal, (std::vector<std::string>{"permission", "load"})) << "permission comes before the first load";

  const VelmoraAdRequest& r = bridge->loads[0].request;
  // The slot is the text "1055" in the settings and a number in the request; the reward fields
  // come from the screen's table.
  EXPECT_EQ(r.SpaceId(), 1055);
  EXPECT_EQ(r.UserId(), "fake-device-id");
  EXPECT_EQ(r.RewardName(), "专注双倍");
  EXPECT_EQ(r.RewardAmount(), 1);
  EXPECT_EQ(r.Extra1(), "focus-win");
  EXPECT_EQ(r.Query(), "FocusWin");
}

TEST_F(RewardedAdFlowTest, SdkNeverReadyRetriesOnceAfterThreeSecondsAndGivesUpAtTwentyFive) {
  RewardedAdFlow& flow = screen("FocusWinPanel");
  flow.Play(grantNoting("double"));
  // 2.9 and then 3.1 seconds lie on both sides of the retry, which shows that it happens at three
  // seconds and not merely at some point.
  runFor(2.9);
  EXPECT_EQ(logs->count("[FocusWinPanel] 3 秒内 SDK 仍未就绪，再次尝试 Velmora 初始化"), 0u);
  runFor(0.2);
  EXPECT_EQ(logs->count("[FocusWinPanel] 3 秒内 SDK 仍未就绪，再次尝试 Velmora 初始化"), 1u);
  EXPECT_EQ(logs->count("[广告] Velmora 初始化已在进行中，请稍候…"), 1u) << "the retry only finds the start pending";
  EXPECT_EQ(bridge->initCalls, 1);

  runFor(21.8);  // 24.9 s
  EXPECT_TRUE(flow.IsWaitingForSdk());
  EXPECT_TRUE(hints.empty());
  // 24.9 + 0.15 gives 25.05 seconds, just past the limit.
  runFor(0.15);
  EXPECT_FALSE(flow.IsWaitingForSdk());
  EXPECT_TRUE(logs->contains("[FocusWinPanel] 等待超时，Velmora 仍未初始化，无法播放广告"));
  EXPECT_EQ(hints, (std::vector<std::string>{"广告暂时不可用，请稍后重试。"}));
  EXPECT_EQ(logs->count("[广告] Velmora 初始化已在进行中，请稍候…"), 1u) << "one retry per wait";
  EXPECT_TRUE(bridge->loads.empty());

  flow.Play(grantNoting("double"));
  EXPECT_TRUE(flow.IsWaitingForSdk()) << "the next tap waits another 25 s";
  // 24 seconds is short of a new limit of 25, so the count of hints stays at the one from the
  // first wait.
  runFor(24.0);
  EXPECT_EQ(hints.size(), 1u);
}

TEST_F(RewardedAdFlowTest, VerifiedThenClosedGrantsOnce) {
  startedSdk();
  RewardedAdFlow& flow = screen("FocusWinPanel");
  flow.Play(grantNoting("double"));
  loaded(0, "ad-1");
  EXPECT_FALSE(flow.IsRewardAdLoading());
  ASSERT_TRUE(flow.CurrentRewardAd());

  sdkSends("ad-1", "show");
  sdkSends("ad-1", "reward", true);
  // The SDK may repeat an event; the second verified reward must not grant again, and the later
  // close must not destroy the ad a second time.
  sdkSends("ad-1", "reward", true);
  sdkSends("ad-1", "close");

  EXPECT_EQ(count("grant double"), 1u);
  EXPECT_EQ(count("destroy ad-1"), 1u);
  // The reward screen releases the ad before it doubles the reward.
  EXPECT_EQ(journal, (std::vector<std::string>{"permission", "load", "show ad-1", "destroy ad-1", "grant double"}));
  EXPECT_FALSE(flow.CurrentRewardAd());
}

TEST_F(RewardedAdFlowTest, UnverifiedRewardGrantsNothingAndTheCloseDestroysTheAd) {
  startedSdk();
  RewardedAdFlow& flow = screen("WheelEndPanel");
  flow.Play(grantNoting("spin"));
  loaded(0, "ad-2");
  // An unverified reward leaves the ad in place, because it is still on the screen; releasing it
  // is left to the close event.
  sdkSends("ad-2", "reward", false);
  EXPECT_TRUE(logs->contains("[WheelEndPanel] 广告未完整观看，不重置转盘"));
  EXPECT_TRUE(flow.CurrentRewardAd()) << "kept until it is closed";
  EXPECT_EQ(count("destroy ad-2"), 0u);

  sdkSends("ad-2", "close");
  EXPECT_EQ(count("grant spin"), 0u);
  EXPECT_EQ(count("destroy ad-2"), 1u);
  EXPECT_FALSE(flow.CurrentRewardAd());
  EXPECT_TRUE(hints.empty()) << "a closed ad shows no message";
}

TEST_F(RewardedAdFlowTest, GemShopTwoTapsWhileLoadingGiveOneAdAndTheButtonsOwnGrant) {
  startedSdk();
  RewardedAdFlow& flow = screen("GemShopPanel");
  // "Button_Coin_WatchAdv2": 100 coins, although the request names 金币 × 10.
  flow.Play(grantNoting("100 coins", {false, 100}));
  // The second tap is logged but neither starts a load nor replaces the pending order: the journal
  // below ends with the grant of 100 coins, not of 1 gem.
  flow.Play(grantNoting("1 gem", {true, 1}));

  ASSERT_EQ(bridge->loads.size(), 1u);
  EXPECT_TRUE(logs->contains("[GemShopPanel] 激励广告按钮已响应 isGem=False amount=100 sdkInit=True"));
  EXPECT_TRUE(logs->contains("[广告] GemShop click isGem=False amount=100 sdkInit=True"));
  EXPECT_EQ(logs->count("[GemShopPanel] 广告正在加载中，请稍候"), 1u);
  EXPECT_EQ(bridge->loads[0].request.RewardName(), "金币");
  // The amount in the request comes from the screen's table and is independent of the order, which
  // grants 100.
  EXPECT_EQ(bridge->loads[0].request.RewardAmount(), 10);
  EXPECT_EQ(bridge->loads[0].request.Query(), "GemShop");

  loaded(0, "ad-3");
  sdkSends("ad-3", "reward", true);
  sdkSends("ad-3", "close");
  // The shop grants before it releases the ad.
  EXPECT_EQ(journal, (std::vector<std::string>{"permission", "load", "show ad-3", "grant 100 coins", "destroy ad-3"}));
}

TEST_F(RewardedAdFlowTest, PermissionIsAskedOnceAcrossScreens) {
  startedSdk();
  RewardedAdFlow& focus = screen("FocusWinPanel");
  RewardedAdFlow& wheel = screen("WheelEndPanel");
  focus.Play(grantNoting("double"));
  // Loading is tracked per flow: this one loads although the first screen's ad hasn't arrived yet.
  wheel.Play(grantNoting("spin"));
  loaded(0, "ad-4");
  sdkSends("ad-4", "close");
  // The close has freed the first screen for a new ad. That makes three loads in all, but still a
  // single permission request.
  focus.Play(grantNoting("double"));
  EXPECT_EQ(bridge->loads.size(), 3u) << "each screen loads for itself";
  EXPECT_EQ(bridge->permissionCalls, 1);
}

TEST_F(RewardedAdFlowTest, ClosedScreenLoadsNothingAndDropsALateAd) {
  RewardedAdFlow& waiting = screen("FocusWinPanel");
  waiting.Play(grantNoting("double"));
  // Closing a screen takes its object and its flow away together; the frame below lets the engine
  // finish the destruction.
  qm::destroy(objects[0]);
  flows[0].reset();
  frames(1);
  // The start requested by the closed screen is still pending and can be answered, since it isn't
  // tied to that screen.
  startSdk();
  runFor(1.0);
  EXPECT_TRUE(bridge->loads.empty()) << "the wait stopped with its screen";

  RewardedAdFlow& shop = screen("GemShopPanel");
  // The SDK is ready by now, so this tap loads at once, without a wait.
  shop.Play(grantNoting("2 gems", {true, 2}));
  ASSERT_EQ(bridge->loads.size(), 1u);
  qm::destroy(objects[1]);
  flows[1].reset();
  // The answer arrives after its flow is gone. The callback must not touch the flow, yet it has to
  // destroy the ad, since nobody else holds the handle.
  loaded(0, "ad-5");
  sdkSends("ad-5", "reward", true);
  EXPECT_EQ(count("show ad-5"), 0u);
  EXPECT_EQ(count("destroy ad-5"), 1u);
  EXPECT_EQ(count("grant 2 gems"), 0u);
}

// A flow kept somewhere else than in its screen, when the screen object goes first.
TEST_F(RewardedAdFlowTest, AFlowWhoseScreenIsGoneStartsNoWait) {
  RewardedAdFlow& flow = screen("FocusWinPanel");
  // Only the object goes; the flow stays alive in the list and can still be tapped.
  qm::destroy(objects[0]);
  frames(1);
  flow.Play(grantNoting("double"));  // the SDK has not started: the wait would run on the screen
  EXPECT_FALSE(flow.IsWaitingForSdk());
  startedSdk();  // started by someone else
  // A wait that had started anyway would load as soon as the SDK is ready, so one second is plenty
  // to expose it.
  runFor(1.0);
  EXPECT_TRUE(bridge->loads.empty());
}

TEST_F(RewardedAdFlowTest, AVerifiedRewardAfterItsScreenIsGoneGrantsNothing) {
  startedSdk();
  RewardedAdFlow& flow = screen("WheelEndPanel");
  flow.Play(grantNoting("spin"));
  loaded(0, "ad-6");
  // The ad is already showing when its screen goes, while the flow still exists. The grant depends
  // on the screen being there; the release of the ad doesn't.
  qm::destroy(objects[0]);
  frames(1);
  sdkSends("ad-6", "reward", true);
  sdkSends("ad-6", "close");
  EXPECT_EQ(count("grant spin"), 0u);
  EXPECT_EQ(count("destroy ad-6"), 1u);
}

TEST_F(RewardedAdFlowTest, LoadFailureClearsLoadingAndShowsTheHint) {
  startedSdk();
  RewardedAdFlow& flow = screen("GemShopPanel");
  flow.Play(grantNoting("1 gem", {true, 1}));
  // Called on the main thread, as loaded() does for a success.
  bridge->loads[0].failure(VelmoraError("no_fill", "nothing to show"));
  EXPECT_FALSE(flow.IsRewardAdLoading());
  EXPECT_EQ(hints, (std::vector<std::string>{"广告加载失败，请稍后重试。"}));
  const std::string text = VelmoraError("no_fill", "nothing to show").ToString();
  EXPECT_TRUE(logs->contains("[GemShopPanel] 激励广告加载失败: " + text));
  bool android = false;
  // The failure is also written to the Android log, with a wording of its own, so both logs are
  // checked.
  for (const auto& line : fake->logLines()) android |= line.msg == "[GemShopPanel] reward load failed: " + text;
  EXPECT_TRUE(android);

  // Works only if the failure cleared the loading state; otherwise this tap would be turned away
  // as a second one.
  flow.Play(grantNoting("1 gem", {true, 1}));
  EXPECT_EQ(bridge->loads.size(), 2u) << "the screen stays usable";
}

TEST_F(RewardedAdFlowTest, SlotIdThatIsNoPositiveIntegerLoadsNothing) {
  startedSdk();
  struct Case {
    std::string slot;
    bool loads;
  };
  // Spaces around the number and a leading plus are accepted; a space inside it, zero, a negative
  // value and an empty text are not.
  for (const Case& c : {Case{"abc", false}, Case{"", false}, Case{"0", false}, Case{"-5", false},
                        Case{"10 55", false}, Case{" 1055 ", true}, Case{"+1055", true}}) {
    SCOPED_TRACE("slot '" + c.slot + "'");
    writeSettings(c.slot);
    // Makes the count below belong to this slot alone.
    bridge->loads.clear();
    // A new flow for each slot, because the loads are left unanswered: after " 1055 " the same
    // flow would still be loading and would refuse "+1055".
    RewardedAdFlow& flow = screen("FocusWinPanel");
    flow.Play(grantNoting("double"));
    EXPECT_EQ(bridge->loads.size(), c.loads ? 1u : 0u);
    EXPECT_EQ(flow.IsRewardAdLoading(), c.loads);
    if (!c.loads) EXPECT_TRUE(logs->contains("[FocusWinPanel] 激励广告位 ID 配置错误: " + c.slot));
    if (c.loads) EXPECT_EQ(bridge->loads[0].request.SpaceId(), 1055);
  }
  EXPECT_TRUE(hints.empty()) << "a configuration fault is not the user's business";
}

TEST_F(RewardedAdFlowTest, EmptyDeviceIdentifierSendsTheFallbackUserId) {
  startedSdk();
  // Changed after the SDK has started, so the test also shows that the identifier is read when the
  // ad is requested.
  fake->setDeviceUniqueIdentifier("");
  screen("WheelEndPanel").Play(grantNoting("spin"));
  ASSERT_EQ(bridge->loads.size(), 1u);
  EXPECT_EQ(bridge->loads[0].request.UserId(), tables.at("WheelEndPanel").RewardAdUserId);
  EXPECT_FALSE(bridge->loads[0].request.UserId().empty());
}

TEST(RewardedAdScreenTableTest, ShippedFileHasTheRewardScreensAndBrokenFilesNameTheirFault) {
  auto tables = RewardedAdScreenTable::ReadFile(QUILLMERE_ASSETS_DIR "/Ads/RewardedAdScreens.json");
  // A map counts a key as 0 or 1, so a sum of 3 means that all three screens are present.
  ASSERT_EQ(tables.count("FocusWinPanel") + tables.count("GemShopPanel") + tables.count("WheelEndPanel"), 3u);
  EXPECT_EQ(tables.at("GemShopPanel").TimeoutHint, "广告暂时不可用，请稍后重试。若持续失败，请检查网络并在日志中搜索「[广告]」。");
  // This flag is behind the two journal orders above: the gem shop grants and then destroys the
  // ad, the focus screen does it the other way round.
  EXPECT_TRUE(tables.at("WheelEndPanel").GrantBeforeRelease);
  EXPECT_FALSE(tables.at("FocusWinPanel").GrantBeforeRelease);

  const auto path = std::filesystem::temp_directory_path() / ("qm-adtable-" + std::to_string(::getpid()) + ".json");
  // An entry with nothing but a log tag. The error has to contain the screen's name, so that the
  // faulty entry can be found among the others.
  std::ofstream(path) << R"({"screens": {"FocusWinPanel": {"logTag": "[F]"}}})";
  try {
    RewardedAdScreenTable::ReadFile(path);
    ADD_FAILURE() << "a broken entry must not load";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("FocusWinPanel"), std::string::npos) << e.what();
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace qm::rewards::test
