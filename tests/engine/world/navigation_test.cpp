// Walking on the scene's ground: the navigation surface is made of the walkable colliders with the blocked
// ones cut out, and an agent moves its object along it, turned the way it walks.
#include <gtest/gtest.h>

#include "engine/world/colliders.h"
#include "engine/world/navigation.h"
#include "world_fixture.h"

namespace qm::test {
namespace {

// Builds a small scene of box colliders, has the navigation surface made from it and moves an
// agent over it frame by frame. The layer of a collider decides whether it is ground to walk on or
// is cut out. A destination is accepted first and its path is found in a later frame, so the tests
// run frames before they read distances. They also check how long the engine may idle during a
// walk, and what happens to an agent that stands off the surface.
class NavigationTest : public WorldTest {
 protected:
  // A 20 x 20 ground with a 6 x 6 house in its middle.
  void SetUp() override {
    WorldTest::SetUp();
    GameObject* ground = thing("Ground", {0, 0, 0});
    auto* floor = ground->addComponent<BoxCollider>();
    floor->setSize({20, 0.2f, 20});
    // Half the thickness below zero puts the top of the floor at height 0, where the agents stand.
    floor->setCenter({0, -0.1f, 0});
    floor->setLayer(PhysicsLayers::layerOf("Ground"));
    surface = ground->addComponent<NavigationSurface>();
    auto* house = thing("House", {0, 0, 0})->addComponent<BoxCollider>();
    house->setSize({6, 3, 6});
    // The box then stands on the ground and covers -3 to 3 in x and z, the range the walking test
    // checks against.
    house->setCenter({0, 1.5f, 0});
    house->setLayer(PhysicsLayers::layerOf("Blocked"));
  }
  NavMeshAgent* walker(Vec3 at) {
    auto* agent = thing("Walker", at)->addComponent<NavMeshAgent>();
    agent->setSpeed(4);
    return agent;
  }
  NavigationSurface* surface = nullptr;
};

TEST_F(NavigationTest, TheGroundIsWalkableButNotInsideTheBlockedHouse) {
  // A null mesh means that building failed; the reason is in the surface's status.
  auto mesh = surface->surface();
  ASSERT_NE(mesh, nullptr) << surface->status().message();
  EXPECT_TRUE(mesh->contains({-8, 0, -8}));
  EXPECT_FALSE(mesh->contains({0, 0, 0}));
  EXPECT_FALSE(mesh->contains({12, 0, 0})) << "beyond the ground";
}

TEST_F(NavigationTest, AnAgentWalksItsObjectAroundTheHouseFacingWhereItGoes) {
  NavMeshAgent* agent = walker({0, 0, -8});
  ASSERT_TRUE(agent->setDestination({0, 0, 8}));
  EXPECT_TRUE(agent->pathPending());
  frames(1);
  EXPECT_FALSE(agent->pathPending());
  // Start and goal are 16 units apart with the house in between, so a path of exactly 16 would
  // lead through it.
  EXPECT_GT(agent->remainingDistance(), 16.f) << "the way round is longer than straight through";
  WorldTransform& t = transformOf(agent);
  float leastFromHouse = 1e9f;
  // The limit of 8 seconds keeps a stuck agent from running the test for ever; at speed 4 it
  // allows 32 units, ample for the way round.
  for (int i = 0; i < 60 * 8 && agent->remainingDistance() > 0; ++i) {
    frames(1);
    const Vec3 p = t.position();
    // For a square around the origin the larger of |x| and |z| tells how far out a point is: below
    // 3 would be inside the house.
    leastFromHouse = std::min(leastFromHouse, std::max(std::abs(p.x), std::abs(p.z)));
    // Checked half a second in, when the agent is surely under way; at rest the velocity would
    // have no direction to compare.
    if (i == 30) EXPECT_GT(t.forward().dot(agent->velocity().normalized()), 0.99f) << "facing where it walks";
  }
  EXPECT_LT(t.position().groundDistance({0, 0, 8}), 0.05f);
  EXPECT_GE(leastFromHouse, 3.f) << "never inside the house";
}

TEST_F(NavigationTest, AWalkInAStillViewAsksForStepsAsOftenAsItsPicturesAndAMovingViewForEveryFrame) {
  WorldCamera* cam = camera({0, 20, -20});
  NavMeshAgent* agent = walker({0, 0, -8});
  ASSERT_TRUE(agent->setDestination({0, 0, 8}));
  frames(2);
  EXPECT_EQ(engine->idleSeconds(1.0), 0) << "a camera without a still pace shows every frame";
  cam->setStillFrameRate(12);
  frames(1);
  const double idle = engine->idleSeconds(1.0);
  EXPECT_GT(idle, 0);
  // The engine may sleep up to one picture's time, 0.083 s at 12 a second; the small addition only
  // allows for rounding.
  EXPECT_LE(idle, 1.0 / 12 + 1e-9);
  agent->resetPath();
  frames(2);
  EXPECT_GT(engine->idleSeconds(1.0), 1.0 / 12) << "a figure standing asks for nothing";
}

TEST_F(NavigationTest, AnObjectOffTheSurfaceStaysWhereItStands) {
  NavMeshAgent* agent = walker({0, 0, 0});  // inside the house
  EXPECT_FALSE(agent->isOnNavMesh());
  // The goal itself is on the surface; the call fails because the agent's own place is not, and
  // the object is not pulled to the nearest edge. Only a warp puts it back on.
  EXPECT_FALSE(agent->setDestination({-8, 0, -8}));
  frames(10);
  EXPECT_EQ(transformOf(agent).position(), (Vec3{0, 0, 0}));
  EXPECT_TRUE(agent->warp({-8, 0, -8}));
  EXPECT_TRUE(agent->isOnNavMesh());
}

}  // namespace
}  // namespace qm::test
