// Ad events sent by the SDK's Android side as JSON messages to the hidden receiver object.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ads/velmora_ad_native.h"
#include "ads_fixture.h"
#include "engine/object.h"

namespace qm::ads::test {
namespace {

// Keeps the callbacks in arrival order as text, with the reward split by its verdict so a refused
// reward cannot pass for a granted one.
class RecordingListener : public IVelmoraRewardAdInteractionListener {
 public:
  void OnAdShow() override { calls.push_back("show"); }
  void OnAdClick() override { calls.push_back("click"); }
  void OnAdClose() override { calls.push_back("close"); }
  void OnRewardVerify(const VelmoraRewardVerificationEventArgs& args) override {
    calls.push_back(args.IsVerified ? "reward verified" : "reward refused");
  }
  std::vector<std::string> calls;
};

class AdsEventTest : public AdsTest {
 protected:
  // Every test starts with a live ad known to the SDK as "ad-7", already loaded and subscribed to.
  // The load answer is prepared before the load call, success is then reported from an SDK thread,
  // and frames run until the loaded callback hands over the ad; subscribing earlier would go
  // through a null pointer.
  void SetUp() override {
    AdsTest::SetUp();
    auto loader = VelmoraAdManager::CreateAdNative();
    answerLoadsWith("loadRewardVideoAd", "ad-7");
    loader.LoadRewardVideoAd(
        VelmoraAdRequest::Builder().WithSpaceId(1058).Build(),
        [this](std::shared_ptr<VelmoraRewardVideoAd> loaded) { ad = loaded; }, nullptr);
    auto proxy = listener();
    onSdkThread([proxy] { proxy->invoke("onSuccess", {}); });
    ASSERT_TRUE(framesUntil([&] { return ad != nullptr; }));

    ad->Shown.add([this] { record("Shown"); });
    ad->Clicked.add([this] { record("Clicked"); });
    ad->Closed.add([this] { record("Closed"); });
    ad->Skipped.add([this] { record("Skipped"); });
    ad->RewardVerified.add([this](const VelmoraRewardVerificationEventArgs& args) {
      record("RewardVerified");
      lastReward = args;
    });
  }

  void record(const std::string& what) {
    events.push_back(what);
    threads.push_back(std::this_thread::get_id());
  }

  // The SDK sends the event from one of its threads; it arrives with the next frame.
  void sdkSends(const std::string& payload) {
    onSdkThread([payload] {
      platform::current().sendMessage(VelmoraAdEventRouter::kReceiverObjectName, VelmoraAdEventRouter::kEventMethod,
                                      payload);
    });
    frames(1);
  }
  // Without data the key is left out altogether, which is a different message from one carrying an
  // empty object; RewardWithoutDataGrantsNothing depends on that difference.
  static std::string event(const std::string& handle, const std::string& name, nlohmann::json data = nullptr) {
    nlohmann::json j = {{"handle", handle}, {"eventName", name}, {"adType", "reward_video"}};
    if (!data.is_null()) j["data"] = data;
    return j.dump();
  }

  std::shared_ptr<VelmoraRewardVideoAd> ad;
  std::vector<std::string> events;
  std::vector<std::thread::id> threads;
  std::optional<VelmoraRewardVerificationEventArgs> lastReward;
};

TEST_F(AdsEventTest, ReceiverIsHiddenObjectKeptAcrossScenes) {
  ASSERT_NE(GameObject::findIncludingInactive(VelmoraAdEventRouter::kReceiverObjectName), nullptr);
  engine->changeScene();
  frames(1);
  EXPECT_NE(GameObject::findIncludingInactive(VelmoraAdEventRouter::kReceiverObjectName), nullptr);
}

TEST_F(AdsEventTest, EventsRaiseTheirEventsThenTheListenerOnTheMainThread) {
  auto listenerObject = std::make_shared<RecordingListener>();
  ad->SetRewardAdInteractionListener(listenerObject);
  sdkSends(event("ad-7", "show"));
  sdkSends(event("ad-7", "click"));
  sdkSends(event("ad-7", "skip"));
  sdkSends(event("ad-7", "reward",
                 {{"rewardVerify", true}, {"rewardAmount", 2}, {"rewardName", "double"}, {"code", 0}, {"message", "ok"}}));
  sdkSends(event("ad-7", "close"));
  sdkSends(event("ad-7", "unknown-event"));
  EXPECT_EQ(events, (std::vector<std::string>{"Shown", "Clicked", "Skipped", "RewardVerified", "Closed"}));
  // A skip has no entry here: it raises Skipped on the ad but no call that this listener records.
  // The unknown event name leaves no trace in either list.
  EXPECT_EQ(listenerObject->calls, (std::vector<std::string>{"show", "click", "reward verified", "close"}));
  for (auto id : threads) EXPECT_EQ(id, mainThread);
  ASSERT_TRUE(lastReward);
  EXPECT_TRUE(lastReward->IsVerified);
  EXPECT_EQ(lastReward->RewardAmount, 2);
  EXPECT_EQ(lastReward->RewardName, "double");
  EXPECT_EQ(lastReward->Message, "ok");
}

// A reward message with no data raises nothing, while an empty data object raises the event with
// IsVerified false, so a missing verdict does not count as a granted reward.
TEST_F(AdsEventTest, RewardWithoutDataGrantsNothing) {
  sdkSends(event("ad-7", "reward"));
  EXPECT_TRUE(events.empty());
  sdkSends(event("ad-7", "reward", nlohmann::json::object()));
  ASSERT_EQ(events, std::vector<std::string>{"RewardVerified"});
  EXPECT_FALSE(lastReward->IsVerified);
}

// Empty text, an empty handle or name and an unregistered handle are dropped without a parse
// warning; that warning is kept for messages that cannot be read.
TEST_F(AdsEventTest, IgnoredEvents) {
  sdkSends("");
  sdkSends(event("", "close"));
  sdkSends(event("ad-7", ""));
  sdkSends(event("someone-else", "close"));
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(logs->contains("Failed to parse native ad event"));
}

TEST_F(AdsEventTest, BrokenJsonIsLoggedWithItsPayload) {
  const std::string broken = "{\"handle\":\"ad-7\",\"eventName\":";
  sdkSends(broken);
  // Well-formed JSON, but the handle is a number instead of a string; that counts as a parse
  // failure too, hence two warnings.
  sdkSends("{\"handle\": 7, \"eventName\": \"close\"}");
  EXPECT_TRUE(events.empty());
  auto records = logs->records();
  int parseWarnings = 0;
  for (const auto& r : records) {
    if (r.text.rfind("[Velmora] Failed to parse native ad event: ", 0) != 0) continue;
    EXPECT_EQ(r.level, log::Level::Warning);
    ++parseWarnings;
  }
  EXPECT_EQ(parseWarnings, 2);
  EXPECT_TRUE(logs->contains("\n" + broken));
}

TEST_F(AdsEventTest, NoEventsAfterDestroy) {
  // The fixture still holds the ad, so it is Destroy that silences it, not the object going away.
  ad->Destroy();
  sdkSends(event("ad-7", "close"));
  EXPECT_TRUE(events.empty());
}

TEST_F(AdsEventTest, DroppedAdStopsReceivingAndIsForgotten) {
  std::weak_ptr<VelmoraRewardVideoAd> weak = ad;
  ad.reset();
  ASSERT_TRUE(weak.expired());
  // The router does not keep the ad alive, and dropping the ad does not remove its entry at once.
  // The entry goes when the next event for that id finds the ad gone.
  EXPECT_TRUE(VelmoraAdEventRouter::IsRegistered("ad-7"));
  sdkSends(event("ad-7", "close"));
  EXPECT_FALSE(VelmoraAdEventRouter::IsRegistered("ad-7"));
  EXPECT_TRUE(events.empty());
}

TEST_F(AdsEventTest, NewerAdWithTheSameIdTakesTheEvents) {
  auto newer = VelmoraAd::Create<VelmoraInterstitialAd>(VelmoraAdSdk::GetBridge(),
                                                        VelmoraPlatformAdHandle::FromNative("ad-7"), 99);
  int newerClosed = 0;
  newer->Closed.add([&] { ++newerClosed; });
  // The payload still says reward_video, yet the interstitial gets it: delivery goes by handle,
  // and the latest registration for a handle replaces the earlier one even while that ad is alive.
  sdkSends(event("ad-7", "close"));
  EXPECT_EQ(newerClosed, 1);
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace qm::ads::test
