// Rays from the camera against colliders of chosen layers, and the shapes they meet.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "engine/asset_problems.h"
#include "engine/template.h"
#include "engine/world/colliders.h"
#include "world_fixture.h"

namespace qm::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Casts rays at colliders and checks which object they meet, where, and how far away. Camera rays
// begin as a world point put through worldToScreen; tap turns that screen point back into a ray
// and filters it by a layer mask, so a hit should land on the point the test chose. Rays cast
// straight down or sideways pin the surface of each shape. The last test builds colliders from
// JSON and reads the problems collected while loading.
class PhysicsTest : public WorldTest {
 protected:
  // The walkable ground: a 20 x 20 slab on "Ground", its top at y = 0.
  BoxCollider* ground() {
    // Centred at y = -0.5 with height 1, the box has its top at -0.5 + 0.5 = 0. It spans -10 to 10
    // in x and z, and the tests pick points inside and past the edge by these numbers.
    auto* box = thing("Ground", {0, -0.5f, 0})->addComponent<BoxCollider>();
    box->setSize({20, 1, 20});
    box->setLayer(PhysicsLayers::layerOf("Ground"));
    return box;
  }
  // A miss comes back as nullopt. Range and trigger handling stay at their defaults, so a test
  // that wants triggers calls Physics::raycast itself.
  std::optional<RaycastHit> tap(WorldCamera* cam, Vec2 screen, LayerMask mask) {
    RaycastHit hit;
    if (!Physics::raycast(cam->screenPointToRay(screen), hit, mask)) return std::nullopt;
    return hit;
  }
};

TEST_F(PhysicsTest, ATapOnTheGroundHitsWhereTheCameraShowsItAndATapBesideItHitsNothing) {
  BoxCollider* floor = ground();
  WorldCamera* cam = camera({0, 10, -12}, 40);
  const LayerMask walkable = LayerMask::of({"Ground"});
  // The spots lie on the slab's top, so going to the screen and back must give the same point. z =
  // 9.5 is half a unit inside the edge.
  for (Vec3 spot : {Vec3{3, 0, 2}, Vec3{-9, 0, -9}, Vec3{0, 0, 9.5f}}) {
    auto hit = tap(cam, cam->worldToScreen(spot), walkable);
    ASSERT_TRUE(hit) << spot.x << "," << spot.z;
    EXPECT_NEAR(hit->point.x, spot.x, 1e-3);
    EXPECT_NEAR(hit->point.y, 0, 1e-3);
    EXPECT_NEAR(hit->point.z, spot.z, 1e-3);
    EXPECT_EQ(hit->collider, floor);
    EXPECT_EQ(hit->object, &floor->gameObject());
  }
  EXPECT_FALSE(tap(cam, cam->worldToScreen({12, 0, 0}), walkable)) << "past the ground's edge";
  EXPECT_FALSE(tap(cam, cam->worldToScreen({0, 0, 25}), walkable));
}

TEST_F(PhysicsTest, ALayerMaskChoosesWhatARayCanHit) {
  ground();
  auto* roof = thing("Roof", {2, 3, 2})->addComponent<BoxCollider>();
  roof->setLayer(PhysicsLayers::layerOf("Buildings"));
  auto* zone = thing("Zone", {2, 0, 2})->addComponent<CircleCollider>();
  // The zone shares the ground's layer, so a mask cannot tell the two apart; the trigger query
  // decides whether the zone is hit.
  zone->setTrigger(true);
  zone->setLayer(PhysicsLayers::layerOf("Ground"));
  WorldCamera* cam = camera({0, 10, -12}, 40);
  Vec2 overRoof = cam->worldToScreen({2, 3, 2});
  EXPECT_EQ(tap(cam, overRoof, LayerMask::everything())->object->name(), "Roof") << "the nearest";
  // From (0, 10, -12) through (2, 3, 2) the ray falls 7 while it goes 14 along z, so it reaches y
  // = 0 near (2.86, 0, 8), still on the slab.
  EXPECT_EQ(tap(cam, overRoof, LayerMask::of({"Ground"}))->object->name(), "Ground") << "the roof is not asked";
  EXPECT_FALSE(tap(cam, overRoof, LayerMask::of({"Water"})));
  EXPECT_FALSE(tap(cam, overRoof, LayerMask()));
  RaycastHit hit;
  Vec2 overZone = cam->worldToScreen({2, 0, 2});
  ASSERT_TRUE(Physics::raycast(cam->screenPointToRay(overZone), hit, LayerMask::of({"Ground"}),
                               std::numeric_limits<float>::infinity(), TriggerQuery::Collide));
  EXPECT_EQ(hit.object->name(), "Zone") << "zones count only when asked";
  roof->gameObject().setActive(false);
  EXPECT_EQ(tap(cam, overRoof, LayerMask::everything())->object->name(), "Ground") << "an inactive collider is gone";
  EXPECT_EQ(LayerMask::of({"Ground", "Buildings"}),
            LayerMask::layer(PhysicsLayers::layerOf("Ground")) | LayerMask::layer(PhysicsLayers::layerOf("Buildings")));
  EXPECT_EQ(PhysicsLayers::nameOf(PhysicsLayers::layerOf("Ground")), "Ground");
}

// Straight down at (x, z): where a ray meets each shape, or that it misses.
TEST_F(PhysicsTest, EachShapeMeetsARayWhereItsSurfaceIs) {
  // At a yaw of 45 the long side runs along (1, 0, 1). The point (12.5, 2.5) lies about 3.54 from
  // the centre along it, inside the half length of 4; (12.5, -2.5) lies as far across it, outside
  // the half width of 1.
  GameObject* turned = thing("Turned", {10, 0, 0}, nullptr, 45);
  transformOf(turned).setLocalScale(2);
  auto* box = turned->addComponent<BoxCollider>();
  box->setSize({1, 1, 4});  // 2 x 2 x 8 once scaled, its long side along the diagonal
  auto* post = thing("Post", {-10, 0, 0})->addComponent<CircleCollider>();
  post->setRadius(1);
  post->setHeight(3);
  post->setCenter({0, 1.5f, 0});
  auto* yard = thing("Yard", {0, 0, 10})->addComponent<PolygonCollider>();
  // The points are in the yard's own x and z, so world (1, 11) is local (1, 1), and world (1, 13)
  // is the missing corner (1, 3).
  yard->setPoints({{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 2}, {0, 2}});  // an L: the corner (1, 3) is outside
  struct Case {
    float x, z;
    const char* hits;
    float y;
  } cases[] = {
      {10, 0, "Turned", 1},     {12.5f, 2.5f, "Turned", 1}, {12.5f, -2.5f, nullptr, 0},  // along, across the diagonal
      {-10, 0, "Post", 3},      {-10.9f, 0, "Post", 3},     {-11.1f, 0, nullptr, 0},
      {1, 11, "Yard", 0},       {3, 13, "Yard", 0},         {1, 13, nullptr, 0},
  };
  for (const auto& c : cases) {
    RaycastHit hit;
    bool met = Physics::raycast({{c.x, 50, c.z}, {0, -1, 0}}, hit);
    ASSERT_EQ(met, c.hits != nullptr) << c.x << "," << c.z;
    if (!met) continue;
    EXPECT_EQ(hit.object->name(), c.hits);
    EXPECT_NEAR(hit.point.y, c.y, 1e-3) << c.hits;
    EXPECT_NEAR(hit.distance, 50 - c.y, 1e-3);
  }
  RaycastHit sideways;
  // At y = 1 the ray meets the post after 9 units, from -20 to -10 - 1 = -11, so a reach of 5
  // stops short of it.
  ASSERT_TRUE(Physics::raycast({{-20, 1, 0}, {1, 0, 0}}, sideways));
  EXPECT_NEAR(sideways.point.x, -11, 1e-3) << "the post's side";
  EXPECT_FALSE(Physics::raycast({{-20, 1, 0}, {1, 0, 0}}, sideways, LayerMask::everything(), 5)) << "out of reach";
}

TEST_F(PhysicsTest, CollidersLoadFromTemplatesAndTheirMistakesNameTheNode) {
  takeAssetProblems();
  TemplateData data(nlohmann::json::parse(R"({"name": "Village", "children": [
      {"name": "Field", "components": [{"type": "WorldTransform", "position": [4, 0, 2], "yaw": 90},
        {"type": "BoxCollider", "size": [3, 1, 2], "layer": "Areas", "isTrigger": true}]},
      {"name": "Pond", "components": [{"type": "PolygonCollider", "points": [[0, 0], [1, 0], [0, 1]]}]}]})"));
  data.setResourcePath("Tests/Village");
  GameObject* village = instantiateTemplate(data, nullptr, nullptr);
  auto* field = village->findChild("Field")->getComponent<BoxCollider>();
  EXPECT_TRUE(field->isTrigger());
  EXPECT_EQ(field->layer(), PhysicsLayers::layerOf("Areas"));
  EXPECT_EQ(field->size(), (Vec3{3, 1, 2}));
  EXPECT_EQ(transformOf(&field->gameObject()).position(), (Vec3{4, 0, 2}));
  // The point is 0.9 along x and 1.4 along z from the centre. Turned by 90 degrees the half sizes
  // there are 1 and 1.5, so it is inside; unturned, 1.4 would pass the half size of 1 along z.
  EXPECT_TRUE(field->contains({4.9f, 0, 3.4f})) << "turned: its 3 units run along z";
  EXPECT_EQ(village->findChild("Pond")->getComponent<PolygonCollider>()->points().size(), 3u);
  EXPECT_TRUE(takeAssetProblems().empty());

  struct Case {
    const char* component;
    // Matched as part of a reported problem. The first case also pins the resource path, the node
    // path and the component's index.
    const char* report;
  } cases[] = {
      {R"({"type": "WorldTransform", "position": [1, 2]})", R"(Tests/Bad: Root/Child.components[0] (WorldTransform): "position" must be [x, y, z])"},
      {R"({"type": "CircleCollider", "radius": "wide"})", R"("radius" must be a number)"},
      {R"({"type": "PolygonCollider", "points": [[0, 0], [1, 0]]})", R"("points" must be at least three points)"},
      {R"({"type": "BoxCollider", "sise": [1, 1, 1]})", R"(unknown property "sise")"},
  };
  for (const auto& c : cases) {
    TemplateData bad(nlohmann::json::parse(std::string(R"({"name": "Root", "children": [{"name": "Child", "components": [)") +
                                           c.component + "]}]}"));
    bad.setResourcePath("Tests/Bad");
    instantiateTemplate(bad, nullptr, nullptr);
    EXPECT_THAT(takeAssetProblems(), Contains(HasSubstr(c.report))) << c.component;
  }
}

}  // namespace
}  // namespace qm::test
