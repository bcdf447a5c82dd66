// The camera's view: world points to the canvas and back, the zoom that follows its distance, and which
// camera draws.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "engine/asset_problems.h"
#include "engine/script/script.h"
#include "engine/template.h"
#include "engine/world/depth_of_field.h"
#include "world_fixture.h"

namespace qm::test {
namespace {

using WorldCameraTest = WorldTest;

// Checks the camera's arithmetic by placing cameras and objects at known spots and comparing
// canvas positions, depths and scale with values that can be worked out by hand. World points go
// to the canvas and back to the ground at height 0, which ties the projection, its inverse and the
// picking ray together. Further tests cover the choice of the drawing camera, the parent and child
// transforms a camera may hang on, loading from a template, and the scene dump. Vectors that went
// through rotations are compared within a tolerance, since they carry rounding errors.
void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(WorldCameraTest, AGroundPointShownOnTheCanvasLeadsBackToItself) {
  struct Setup {
    Vec3 at;
    float pitch, yaw;
  } setups[] = {{{0, 10, -8}, 50, 0}, {{3, 6, 2}, 90, 0}, {{-4, 12, 5}, 35, 90}, {{0, 8, 0}, 60, -30}};
  // The setups include a view straight down and views turned to either side, so a mistake in one
  // axis or in the sign of the yaw cannot cancel out.
  for (const auto& s : setups) {
    WorldCamera* cam = camera(s.at, s.pitch, 30, s.yaw);
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{2.5f, 0, -1}, Vec3{-3, 0, 7}}) {
      Vec2 screen = cam->worldToScreen(p);
      auto back = cam->screenToWorld(screen);
      ASSERT_TRUE(back.has_value());
      expectNear(*back, p);
      // A ray through the point meets the ground there.
      Ray ray = cam->screenPointToRay(screen);
      // Solves origin.y + t * direction.y = 0 for t. It needs a ray that is not level, which holds
      // here because the cameras stand above the ground and look down at these points.
      expectNear(ray.at((0 - ray.origin.y) / ray.direction.y), p);
    }
    // The camera goes at once, so the next setup starts without an earlier one in the world.
    destroyImmediate(&cam->gameObject());
  }
}

TEST_F(WorldCameraTest, HigherAndFartherAreUpTheScreenAndTheCentreShowsWhereItLooks) {
  WorldCamera* cam = camera({0, 10, -10}, 45);
  // The canvas is 1080 by 1920 with y growing downwards, so its centre is (540, 960) and "up the
  // screen" means a smaller y.
  Vec2 centre = cam->worldToScreen({0, 0, 0});  // straight along a 45 degree view from (0, 10, -10)
  EXPECT_NEAR(centre.x, 540, 1e-3);
  EXPECT_NEAR(centre.y, 960, 1e-3);
  EXPECT_LT(cam->worldToScreen({0, 1, 0}).y, centre.y) << "up is up the screen";
  EXPECT_LT(cam->worldToScreen({0, 0, 1}).y, centre.y) << "farther is up the screen";
  EXPECT_GT(cam->worldToScreen({1, 0, 0}).x, centre.x);
  EXPECT_LT(cam->view().depth({0, 0, 1}), cam->view().depth({0, 0, 3}));
}

TEST_F(WorldCameraTest, MovingCloserAlongTheViewZoomsInOnTheSameSpot) {
  WorldCamera* cam = camera({0, 10, -10}, 45);
  float far = cam->pixelsPerUnit();
  // The distance to the ground along the view falls from about 14.14 to 7.07 units, so one unit
  // covers twice as many pixels.
  transformOf(cam).setLocalPosition({0, 5, -5});  // half the distance, same line of sight
  EXPECT_NEAR(cam->pixelsPerUnit(), 2 * far, 1e-3);
  Vec2 centre = cam->worldToScreen({0, 0, 0});
  EXPECT_NEAR(centre.y, 960, 1e-3);
  // Sideways moves keep the scale: only the distance to the ground counts.
  transformOf(cam).setLocalPosition({4, 5, 20});
  // At height 5 and a pitch of 45 degrees the ground is again 5 / sin 45 = 7.07 units away along
  // the view, wherever the camera stands.
  EXPECT_NEAR(cam->pixelsPerUnit(), 2 * far, 1e-3);
}

TEST_F(WorldCameraTest, TheMainCameraIsTheActiveOneMarkedMain) {
  EXPECT_EQ(WorldCamera::main(), nullptr);
  WorldCamera* side = camera({0, 5, 0});
  // The mark is a preference, not a condition: without a marked camera an active unmarked one
  // still draws. The same fallback applies below when the marked one is switched off.
  side->setMain(false);
  EXPECT_EQ(WorldCamera::main(), side) << "the only camera draws";
  WorldCamera* main = camera({0, 9, 0});
  EXPECT_EQ(WorldCamera::main(), main);
  main->gameObject().setActive(false);
  EXPECT_EQ(WorldCamera::main(), side);
}

TEST_F(WorldCameraTest, NestedTransformsCarryTheirParentsTurnAndScale) {
  GameObject* rig = thing("Rig", {10, 0, 0}, nullptr, 90);
  transformOf(rig).setLocalScale(2);
  GameObject* child = thing("Child", {0, 1, 1}, rig);
  // The offset (0, 1, 1) is doubled to (0, 2, 2), the turn by 90 degrees carries z onto x and
  // gives (2, 2, 0), and the rig's place is added last.
  expectNear(transformOf(child).position(), {12, 2, 0});  // forward of a rig facing +x, twice as far
  EXPECT_FLOAT_EQ(transformOf(child).yaw(), 90);
  // The way back: (10, 0, -4) less the rig's place is (0, 0, -4), which turned back is (4, 0, 0)
  // and divided by the scale is (2, 0, 0).
  transformOf(child).setPosition({10, 0, -4});
  expectNear(transformOf(child).localPosition(), {2, 0, 0});
  expectNear(transformOf(child).position(), {10, 0, -4});
  // The target lies along +x in the world, so the world yaw is 90; the parent's turn has to be
  // taken into account when it is stored.
  transformOf(child).lookAt({20, 0, -4});
  EXPECT_NEAR(transformOf(child).yaw(), 90, 1e-3);
}

TEST_F(WorldCameraTest, TheCameraItsEffectAndSpritesLoadFromATemplate) {
  // Drops earlier problems, so that the empty list checked after loading speaks for this template
  // alone.
  takeAssetProblems();
  TemplateData data(nlohmann::json::parse(R"({"name": "Village", "children": [
      {"name": "Rig", "components": [{"type": "WorldTransform", "position": [0, 0, 3]}], "children": [
        {"name": "Camera", "components": [{"type": "WorldTransform", "position": [0, 12, -10]},
          {"type": "WorldCamera", "pitch": 40, "fieldOfView": 35, "main": true, "background": "#8DBF6A"},
          {"type": "DepthOfField", "target": "@/Farmer", "downscale": 3, "blurRadius": 1.5}]}]},
      {"name": "Farmer", "components": [{"type": "WorldTransform"}, {"type": "PhysicsBody"},
        {"type": "WorldSprite", "size": [0.8, 1.6], "pivot": [0.5, 0.9], "color": "#FFEEDD", "flipByRotation": true,
         "order": 2}]},
      {"name": "Ground", "components": [{"type": "WorldSprite", "flat": true, "order": -1}]}]})"));
  data.setResourcePath("Tests/Village");
  GameObject* village = instantiateTemplate(data, nullptr, nullptr);
  EXPECT_TRUE(takeAssetProblems().empty());
  WorldCamera* cam = WorldCamera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->pitch(), 40);
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 35);
  EXPECT_EQ(cam->background(), Color::rgba8(0x8D, 0xBF, 0x6A));
  // The rig adds its z of 3 to the camera's -10.
  EXPECT_EQ(cam->position(), (Vec3{0, 12, -7})) << "under its rig";
  auto* dof = cam->gameObject().getComponent<DepthOfField>();
  // The path starts at the template's root, so the effect finds an object outside its own branch,
  // and one listed after it.
  EXPECT_EQ(dof->target(), village->findChild("Farmer"));
  EXPECT_EQ(dof->downscale(), 3);
  EXPECT_FLOAT_EQ(dof->blurRadius(), 1.5f);
  auto* farmer = village->findChild("Farmer")->getComponent<WorldSprite>();
  EXPECT_EQ(farmer->size(), (Vec2{0.8f, 1.6f}));
  EXPECT_EQ(farmer->pivot(), (Vec2{0.5f, 0.9f}));
  EXPECT_TRUE(farmer->flipByRotation());
  EXPECT_EQ(farmer->order(), 2);
  EXPECT_EQ(village->findChild("Ground")->getComponent<WorldSprite>()->pivot(), (Vec2{0.5f, 0.5f})) << "flat: the middle";
}

TEST_F(WorldCameraTest, TheSceneDumpShowsWhereWorldObjectsStandAndWhereTheCameraShowsThem) {
  GameObject* farmer = thing("Farmer", {1.5f, 0, -2});
  // Without a camera the line ends after the world position; the line break in the expected text
  // makes sure of that.
  EXPECT_THAT(dumpScene(), ::testing::HasSubstr("Farmer (WorldTransform) at (1.50, 0.00, -2.00)\n"));
  WorldCamera* cam = camera({0, 10, -10}, 45);
  Vec2 shown = cam->worldToScreen(transformOf(farmer).position());
  char expected[64];
  // The canvas position is computed by the camera and rounded the way the dump prints it, so the
  // test does not depend on fixed pixel numbers.
  std::snprintf(expected, sizeof expected, "at (1.50, 0.00, -2.00) on screen (%.0f, %.0f)\n", shown.x, shown.y);
  EXPECT_THAT(dumpScene(), ::testing::HasSubstr(expected));
}

}  // namespace
}  // namespace qm::test
