// The village scene as a user meets it: taps on the ground walk the farmer, areas open the order popup,
// the camera follows within its bounds, and the focus view and the rewards reach the village.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/product.h"
#include "core/village_flow.h"
#include "core/village_payout.h"
#include "engine/template.h"
#include "engine/world/animator.h"
#include "engine/world/depth_of_field.h"
#include "village/backpack.h"
#include "village/camera_controller.h"
#include "village/order_popup.h"
#include "village/village_scene_fixture.h"

namespace qm::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

bool hasLog(const log::CaptureSink& logs, const std::string& text) {
  for (const auto& r : logs.records())
    if (r.text == text) return true;
  return false;
}

TEST_F(VillageSceneTest, WalkingIntoAnAreaShowsItsProductAndLeavingItHidesThePopup) {
  EXPECT_FALSE(popupShown());
  EXPECT_EQ(VillagePayout::Current()->CurrentAreaProductType(), std::nullopt);

  walkInto("GrainField");
  ASSERT_TRUE(popupShown());
  EXPECT_EQ(component<OrderPopup>("OrderPopup")->CurrentProduct->Type, Item::Wheat);
  EXPECT_EQ(GameManager::GetInstance()->CurrentArea(), &area("GrainField"));

  // Out onto the road: the popup goes; the area stays the current one for a later reward.
  tapGround({-3, 0, 4});
  runFor(4);
  EXPECT_FALSE(popupShown());
  EXPECT_EQ(VillagePayout::Current()->CurrentAreaProductType(), Item::Wheat);

  walkInto("CowPen");
  ASSERT_TRUE(popupShown());
  EXPECT_EQ(component<OrderPopup>("OrderPopup")->CurrentProduct->Type, Item::Milk);
}

TEST_F(VillageSceneTest, AnotherKindChosenInThePopupBecomesTheAreasProduct) {
  walkInto("CowPen");
  const Product* cheese = area("CowPen").products[1];
  GameManager::GetInstance()->OnChangedProduct(*cheese);
  EXPECT_EQ(VillagePayout::Current()->CurrentAreaProductType(), Item::Cheese);
  EXPECT_EQ(area("CowPen").ProducTime(), cheese->ProduceTime);
  area("CowPen").ChangeDisplay();
  EXPECT_TRUE(area("CowPen").displays[1]->activeSelf());
  EXPECT_FALSE(area("CowPen").displays[0]->activeSelf());
}

// A control of the interface that does nothing when tapped.
GameObject* addInertControl() {
  nlohmann::json node = nlohmann::json::parse(R"({
    "name": "TestCanvas", "components": [{"type": "RectTransform", "stretch": true}, {"type": "Canvas", "sortOrder": 20}],
    "children": [{"name": "Button_Inert", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 200]},
      {"type": "Image"}, {"type": "Button"}]}]})");
  return instantiateTemplate(TemplateData(node), nullptr, &resources());
}

TEST_F(VillageSceneTest, AGroundTapJustAfterATouchOnTheInterfaceDoesNotWalk) {
  addInertControl();
  frames(1);
  const Vec3 start = farmerAt().position();
  const Vec3 goal = start + Vec3{0, 0, 3};

  tapCanvas({540, 960});  // the inert control, in the middle of the screen
  EXPECT_TRUE(hasLog(*logs, "isOverUI:True"));
  runFor(0.1);
  tapGround(goal + Vec3{2, 0, 0});  // beside the control, within the quarter second
  EXPECT_TRUE(hasLog(*logs, "isOverUI:False"));
  runFor(1);
  EXPECT_LT(farmerAt().position().groundDistance(start), 0.01f);

  runFor(0.3);
  tapGround(goal + Vec3{2, 0, 0});
  runFor(2);
  EXPECT_LT(farmerAt().position().groundDistance(goal + Vec3{2, 0, 0}), 0.1f);
}

TEST_F(VillageSceneTest, ATapThatHitsNothingLeavesTheFarmerWhereItIs) {
  // The camera's bounds keep the ground under the whole screen; held beyond the ground's far edge, the
  // camera shows a point where nothing is there to hit.
  CameraController::GetInstance()->setEnabled(false);
  rig().setPosition({0, 0, 60});
  frames(1);
  const Vec2 sky{540, 2};
  RaycastHit hit;
  ASSERT_FALSE(Physics::raycast(WorldCamera::main()->screenPointToRay(sky), hit, farmer().mLayer));
  const Vec3 before = farmerAt().position();
  tapCanvas(sky);
  runFor(1);
  EXPECT_EQ(farmerAt().position(), before);
  EXPECT_FALSE(farmerAgent().hasPath());
}

TEST_F(VillageSceneTest, TheFarmerRunsWithAnEmptyBackpackAndWalksWithTheBag) {
  struct Case {
    bool carrying;
    float speed;
  };
  for (const Case c : {Case{false, farmer().runSpeed}, Case{true, farmer().walkSpeed}}) {
    SCOPED_TRACE(c.carrying ? "carrying" : "empty");
    if (c.carrying) Backpack::Add(Item::Wheat, 1);
    farmerAgent().warp({1.5f, 0, -5});
    frames(2);
    tapGround({1.5f, 0, 9});
    runFor(0.5);
    const Vec3 from = farmerAt().position();
    runFor(1);
    EXPECT_NEAR(farmerAt().position().groundDistance(from), c.speed, 0.1f);
    EXPECT_EQ(farmer().bag->activeSelf(), c.carrying);
    EXPECT_EQ(farmer().animator->getBool("isBackpack"), c.carrying);
    EXPECT_TRUE(farmer().movePoint->activeSelf());  // shown while walking
    runFor(5);
    EXPECT_FALSE(farmer().movePoint->activeSelf());
  }
}

TEST_F(VillageSceneTest, TwoPicksWithinTwoSecondsPlayTheAnimationOnceAndCreditBoth) {
  walkInto("ChickenCoop");
  Animator& animator = *farmer().animator;
  VillagePayout::Current()->OnFarmerPickItem(Item::Eggs, 3);
  frames(2);
  ASSERT_EQ(animator.currentState(), "pick");
  runFor(1);
  const double playing = animator.stateTime();
  VillagePayout::Current()->OnFarmerPickItem(Item::Eggs, 4);
  frames(2);
  EXPECT_EQ(animator.currentState(), "pick");
  EXPECT_GT(animator.stateTime(), playing);  // not started again
  EXPECT_EQ(Backpack::Get(Item::Eggs), 7);

  // Standing still while picking; free again after the two seconds.
  const Vec3 at = farmerAt().position();
  tapGround(at + Vec3{0, 0, -3});
  runFor(0.5);
  EXPECT_LT(farmerAt().position().groundDistance(at), 0.01f);
  runFor(2);
  EXPECT_GT(farmerAt().position().groundDistance(at), 1.f);
}

TEST_F(VillageSceneTest, TheCameraNeverLeavesItsBounds) {
  CameraController& camera = *CameraController::GetInstance();
  for (const Vec3 far : {Vec3{-15, 0, -25}, Vec3{15, 0, 25}, Vec3{15, 0, -25}, Vec3{-15, 0, 25}}) {
    farmerAgent().warp(far);
    for (int second = 0; second < 10; ++second) {
      runFor(1);
      const Vec3 p = rig().position();
      ASSERT_GE(p.x, camera.minX);
      ASSERT_LE(p.x, camera.maxX);
      ASSERT_GE(p.z, camera.minZ);
      ASSERT_LE(p.z, camera.maxZ);
    }
    // It has come to the corner nearest to the farmer.
    EXPECT_NEAR(rig().position().x, far.x < 0 ? camera.minX : camera.maxX, 0.01f);
    EXPECT_NEAR(rig().position().z, far.z < 0 ? camera.minZ : camera.maxZ, 0.01f);
  }
}

// A rig that crept on by ever smaller steps would never let the view stand still, nor its pictures rest.
TEST_F(VillageSceneTest, TheCameraComesToRestOnAFarmerWhoStopped) {
  farmerAgent().warp({3, 0, 2});
  runFor(6);
  const Vec3 resting = rig().position();
  runFor(1);
  EXPECT_EQ(rig().position(), resting);
  EXPECT_NEAR(resting.x, 3, 0.01f);
}

TEST_F(VillageSceneTest, TheFocusViewComesCloseBlursAndIgnoresTaps) {
  walkInto("Orchard");
  const Vec3 farmerPos = farmerAt().position();
  VillageFlow::Current()->StopFarmer();
  VillageFlow::Current()->SetCameraFocus(true);
  EXPECT_EQ(rig().position().y, CameraController::kFocusHeight);
  EXPECT_NEAR(rig().position().z, farmerPos.z + CameraController::kFocusAhead, 1e-4f);
  EXPECT_TRUE(CameraController::GetInstance()->field->enabled());
  frames(2);
  EXPECT_EQ(farmer().animator->currentState(), "pick");

  tapGround(farmerPos + Vec3{0, 0, -4});
  runFor(2);
  EXPECT_LT(farmerAt().position().groundDistance(farmerPos), 0.01f);

  VillageFlow::Current()->SetCameraFocus(false);
  EXPECT_EQ(rig().position().y, 0);
  EXPECT_FALSE(CameraController::GetInstance()->field->enabled());
  frames(2);
  EXPECT_EQ(farmer().animator->currentState(), "idle");
  tapGround(farmerPos + Vec3{0, 0, -4});
  runFor(2);
  EXPECT_GT(farmerAt().position().groundDistance(farmerPos), 1.f);
}

TEST_F(VillageSceneTest, VillagersWaitHiddenThenWalkBetweenTheirPoints) {
  auto villagers = world().findChild("Villagers")->children();
  ASSERT_FALSE(villagers.empty());
  for (auto& v : villagers) EXPECT_FALSE(v->findChild("Figure")->activeSelf());
  // The longest wait is nine seconds: by then each has set off at least once.
  int seenWalking = 0;
  for (int i = 0; i < 12 * 10; ++i) {
    runFor(0.1);
    for (auto& v : villagers)
      if (v->findChild("Figure")->activeSelf()) ++seenWalking;
  }
  EXPECT_GT(seenWalking, 0);
  for (auto& v : villagers) EXPECT_TRUE(v->getComponent<NavMeshAgent>()->isOnNavMesh()) << v->name();
}

struct ShotLanguage {
  const char* stored;
  const char* file;
};

class VillageSceneScreenshots : public VillageSceneTest, public ::testing::WithParamInterface<ShotLanguage> {};

// Pictures for review: "<build>/screenshots/village-world-<language>.png" and "village-world-order-...".
TEST_P(VillageSceneScreenshots, TheVillageAndTheOrderPopup) {
  mgr().SetLanguage(GetParam().stored, true);
  translateVillage();
  runFor(3);
  drawForReview(std::string("village-world-") + GetParam().file + ".png");
  walkInto("VegetablePlot");
  ASSERT_TRUE(popupShown());
  drawForReview(std::string("village-world-order-") + GetParam().file + ".png");
}

INSTANTIATE_TEST_SUITE_P(Languages, VillageSceneScreenshots,
                         ::testing::Values(ShotLanguage{"English", "english"}, ShotLanguage{"繁體中文", "traditional"}),
                         [](const auto& info) { return std::string(info.param.file); });

}  // namespace
}  // namespace qm::test
