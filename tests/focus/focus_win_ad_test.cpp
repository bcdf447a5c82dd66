// "Button_Watch" of the reward screen through the app's rewarded-ad flow and the ad facade: the products are
// doubled only when the ad network reports the reward as verified; an ad closed before that grants nothing
// and leaves the same screen, whose watch button can be tried again.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ads/ads_fixture.h"
#include "ads/velmora_ad_event_router.h"
#include "ads/velmora_ad_game_init.h"
#include "ads/velmora_ad_manager.h"
#include "ads/velmora_ad_sdk.h"
#include "engine/messages.h"
#include "engine/ui/button.h"
#include "focus/focus_win_fixture.h"
#include "rewards/rewarded_ad_offers.h"

namespace qm::test {
namespace {

using namespace qm::ads;

// Holds every load until the test answers it.
class LoadHoldingBridge : public ads::test::HeldStartBridge {
 public:
  std::vector<VelmoraLoadSuccessCallback> loads;
  void LoadRewardVideoAd(const std::optional<VelmoraAdRequest>&, VelmoraLoadSuccessCallback s,
                         VelmoraErrorCallback) override {
    loads.push_back(std::move(s));
  }
  bool ShowRewardVideoAd(const VelmoraPlatformAdHandle&) override { return true; }
};

class FocusWinAdTest : public FocusWinTest {
 protected:
  void SetUp() override {
    FocusWinTest::SetUp();
    fake->setMessageSink([](std::string object, std::string method, std::string text) {
      sendMessage(std::move(object), std::move(method), std::move(text));
    });
    resetAds();
    VelmoraAdSdk::CaptureMainThreadContext();
    bridge = std::make_shared<LoadHoldingBridge>();
    VelmoraPlatformBridgeFactory::OverrideForTesting(bridge);
    VelmoraAdGameInit::SetHintPresenter([](const std::string&, const std::string&) {});
    rewards::registerRewardedAdOffers();  // the app's own flow, not the test's hand-answered ad
  }
  void TearDown() override {
    resetAds();
    FocusWinTest::TearDown();
  }
  static void resetAds() {
    VelmoraAdGameInit::ResetForTesting();
    VelmoraAdSdk::ResetForTesting();
    VelmoraAdEventRouter::ResetForTesting();
    VelmoraAdManager::Clear();
    VelmoraPlatformBridgeFactory::OverrideForTesting(nullptr);
  }
  // The ad network's event for the shown ad `id`, from the SDK's own thread.
  void sdkSends(const std::string& id, const std::string& name, bool verified = false) {
    nlohmann::json j = {{"handle", id}, {"eventName", name}, {"adType", "reward_video"}};
    if (name == "reward") j["data"] = {{"rewardVerify", verified}};
    const std::string payload = j.dump();
    std::thread([payload] {
      platform::current().sendMessage(VelmoraAdEventRouter::kReceiverObjectName, VelmoraAdEventRouter::kEventMethod,
                                      payload);
    }).join();
    frames(1);
  }
  bool pressWatch(FocusWinPanel& panel) {
    auto* button = panel.GetControl<Button>("Button_Watch");
    if (!button) return false;
    button->gameObject().setActive(true);
    return button->press();
  }

  std::shared_ptr<LoadHoldingBridge> bridge;
};

TEST_F(FocusWinAdTest, OnlyAVerifiedRewardDoublesTheProducts) {
  village.areaProduct = Item::Carrot;
  const std::int32_t before = backpack(Item::Carrot);
  FocusWinPanel* panel = openWin(75, Item::Carrot, 3);
  ASSERT_NE(panel, nullptr);
  const std::int64_t key = panel->DateAsInt();

  // The SDK has not started yet: the tap waits for it.
  ASSERT_TRUE(pressWatch(*panel));
  ASSERT_TRUE(bridge->success);
  std::thread([s = bridge->success] { s(VelmoraInitResult::Ok("ok")); }).join();
  frames(2);
  ASSERT_EQ(bridge->loads.size(), 1u);
  bridge->loads[0](VelmoraPlatformAdHandle::FromNative("ad-1"));
  frames(1);

  // Closed before the end.
  sdkSends("ad-1", "reward", false);
  sdkSends("ad-1", "close");
  frames(12);
  EXPECT_TRUE(logs->contains("[FocusWinPanel] 广告未完整观看，不发放双倍收益"));
  EXPECT_EQ(win(), panel) << "the same screen stays";
  EXPECT_EQ(backpack(Item::Carrot), before);
  EXPECT_TRUE(mgr().IsTempFoucusEndDataToPutBack());

  // Watched to the end.
  ASSERT_TRUE(pressWatch(*panel));
  ASSERT_EQ(bridge->loads.size(), 2u);
  bridge->loads[1](VelmoraPlatformAdHandle::FromNative("ad-2"));
  frames(1);
  sdkSends("ad-2", "reward", true);
  sdkSends("ad-2", "close");
  frames(12);

  EXPECT_EQ(backpack(Item::Carrot), before + 6);
  EXPECT_EQ(win(), nullptr);
  EXPECT_FALSE(mgr().IsTempFoucusEndDataToPutBack());
  ASSERT_NE(mgr().FocusDatas.find(key), nullptr);
  EXPECT_EQ(mgr().FocusDatas.find(key)->productBonusNum, 3);
  EXPECT_EQ(returnWorks, 1);
}

TEST_F(FocusWinAdTest, AScreenTakenPlainlyWhileItsAdLoadsGrantsNothingLater) {
  village.areaProduct = Item::Carrot;
  const std::int32_t before = backpack(Item::Carrot);
  FocusWinPanel* panel = openWin(75, Item::Carrot, 3);
  ASSERT_NE(panel, nullptr);
  VelmoraAdGameInit::RunIfNeeded();
  std::thread([s = bridge->success] { s(VelmoraInitResult::Ok("ok")); }).join();
  frames(1);

  ASSERT_TRUE(pressWatch(*panel));
  ASSERT_EQ(bridge->loads.size(), 1u);
  ASSERT_TRUE(panel->GetControl<Button>("Button_Close")->press());
  frames(12);  // the screen is gone
  bridge->loads[0](VelmoraPlatformAdHandle::FromNative("ad-late"));
  frames(1);
  sdkSends("ad-late", "reward", true);
  frames(2);

  EXPECT_EQ(backpack(Item::Carrot), before + 3) << "the plain reward only";
  EXPECT_EQ(returnWorks, 1);
}

}  // namespace
}  // namespace qm::test
