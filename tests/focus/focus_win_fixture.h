#pragma once
// The focus reward screen over a loaded player record in the shipped assets, opened as the completion opens
// it: the panel manager shows "FocusWinPanel" and InitInfo fills it. The village is a recording stand-in
// whose farmer puts what it picks into the backpack; the rewarded ad is one the test answers by hand.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/product_catalog.h"
#include "core/random.h"
#include "core/rewarded_ad_offer.h"
#include "core/village_payout.h"
#include "engine/object.h"
#include "focus/focus_session_exit_state.h"
#include "focus/focus_win_panel.h"
#include "support/player_data_fixture.h"
#include "support/shipped_assets.h"
#include "ui/ui_mgr.h"

namespace qm::test {

struct RecordingVillage : VillagePayout {
  std::optional<Item> areaProduct;
  std::vector<std::pair<Item, std::int32_t>> picks;
  std::vector<std::pair<std::int32_t, std::int32_t>> expRanges;
  int idles = 0;

  std::optional<Item> CurrentAreaProductType() const override { return areaProduct; }
  void OnFarmerPickItem(Item item, std::int32_t amount) override {
    picks.emplace_back(item, amount);
    PlayerDataMgr::GetInstance().AddBackpack(item, amount);
  }
  void SetFarmerIdle() override { ++idles; }
  std::int32_t GenerateExp(std::int32_t min, std::int32_t max) override {
    expRanges.emplace_back(min, max);
    const std::int32_t exp = Random::Shared().Range(min, max);
    PlayerDataMgr::GetInstance().AddEXP(exp);
    return exp;
  }
};

// An ad that the test watches to the end (verified) or closes early.
struct HandAnsweredAd : RewardedAdOffer {
  std::vector<std::function<void()>>* plays;
  explicit HandAnsweredAd(std::vector<std::function<void()>>& p) : plays(&p) {}
  void Play(std::function<void()> grant) override { plays->push_back(std::move(grant)); }
  void OnScreenDestroyed() override { plays->clear(); }
};

class FocusWinTest : public PlayerDataTest {
 protected:
  void SetUp() override {
    PlayerDataTest::SetUp();
    useShippedAssets();
    mgr().InitData();
    mgr().SetLanguage("English", true);
    FocusSessionExitState::ResetForTesting();
    RewardedAdOffer::SetMaker([this](Component&, const std::string&) -> std::unique_ptr<RewardedAdOffer> {
      return std::make_unique<HandAnsweredAd>(adPlays);
    });
    registration.emplace(village);
  }
  void TearDown() override {
    registration.reset();
    RewardedAdOffer::SetMaker({});
    FocusSessionExitState::ResetForTesting();
    PlayerDataTest::TearDown();
    setResources(nullptr);
  }

  const Product& product(Item type) {
    const Product* p = ProductCatalog::GetInstance().Find(type);
    EXPECT_NE(p, nullptr);
    return *p;
  }
  // Opens the reward screen for `minutes` of focus on `quantity` of `type`, as the completion does.
  FocusWinPanel* openWin(std::int32_t minutes, Item type, std::int32_t quantity) {
    const Product& p = product(type);
    const dotnet::TimeSpan focusHMS{minutes * dotnet::kTicksPerMinute};
    UIMgr::GetInstance().ShowPanel<FocusWinPanel>(FocusWinPanel::kPanelName, E_UI_Layer::Mid,
                                                  [this, focusHMS, &p, quantity](FocusWinPanel* panel) {
                                                    panel->InitInfo(focusHMS, p, quantity, [this] { ++returnWorks; });
                                                  });
    if (!framesUntil([] { return win() != nullptr; }, std::chrono::seconds(20))) {
      ADD_FAILURE() << "the reward screen did not open";
      return nullptr;
    }
    frames(1);
    return win();
  }
  static FocusWinPanel* win() { return UIMgr::GetInstance().GetPanel<FocusWinPanel>(FocusWinPanel::kPanelName); }
  std::int32_t backpack(Item item) { return mgr().GetBackpack(item); }


 public:
  RecordingVillage village;
  std::optional<VillagePayout::Registration> registration;
  std::vector<std::function<void()>> adPlays;
  int returnWorks = 0;
};

}  // namespace qm::test
