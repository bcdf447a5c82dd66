// Screens below the rewards layer get the rewarded-ad flow through core: one with its entry of the ad
// screens' table for a known screen, none for a screen the table does not name.
#include <gtest/gtest.h>

#include "core/rewarded_ad_offer.h"
#include "engine/app_paths.h"
#include "engine/object.h"
#include "rewards/rewarded_ad_offers.h"
#include "support/engine_fixture.h"

namespace qm::test {
namespace {

class RewardedAdOffersTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    setAppPaths({std::filesystem::temp_directory_path(), QUILLMERE_ASSETS_DIR});
    rewards::registerRewardedAdOffers();
  }
  void TearDown() override {
    RewardedAdOffer::SetMaker({});
    setAppPaths({});
    EngineTest::TearDown();
  }
};

TEST_F(RewardedAdOffersTest, AScreenOfTheTableGetsAFlowAndAnUnknownOneNone) {
  Component* screen = GameObject::create("FocusWinPanel")->addComponent<Component>();
  EXPECT_NE(RewardedAdOffer::Make(*screen, "FocusWinPanel"), nullptr);
  EXPECT_EQ(RewardedAdOffer::Make(*screen, "NoSuchPanel"), nullptr);
  EXPECT_TRUE(logs->contains("NoSuchPanel"));
}

TEST_F(RewardedAdOffersTest, WithoutARegisteredMakerThereIsNoFlow) {
  RewardedAdOffer::SetMaker({});
  Component* screen = GameObject::create("FocusWinPanel")->addComponent<Component>();
  EXPECT_EQ(RewardedAdOffer::Make(*screen, "FocusWinPanel"), nullptr);
}

}  // namespace
}  // namespace qm::test
