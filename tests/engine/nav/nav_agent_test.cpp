/*
 * Walks a NavAgent in fixed steps over a square ground with a building on it and checks its path,
 * speed, facing and refusals. A destination only files a request; the next step finds the path and
 * begins to walk, so tests step once before they look at the path. The fixture owns the mesh that
 * its agents walk on, and a fresh one is built for each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_test_ground.h"

namespace qm::test {
namespace {

using nav::NavAgent;
using nav::Vec3;

constexpr float kStep = 1.0f / 50;  // a fixed physics step
// Serves both as the remaining distance while a path is pending and as a coordinate that has to be
// refused.
constexpr float kInf = std::numeric_limits<float>::infinity();

class NavAgentTest : public ::testing::Test {
 protected:
  // Steps until the agent has stood still for a step, at most `seconds`; returns the seconds it walked.
  float walkUntilStill(NavAgent& agent, float seconds = 60) {
    // The step that finds the agent still is not counted. The time limit makes an agent that never
    // stops fail the test instead of looping on.
    float walked = 0;
    for (float t = 0; t < seconds; t += kStep) {
      const Vec3 before = agent.position();
      agent.step(kStep);
      if (agent.position() == before) return walked;
      walked += kStep;
    }
    ADD_FAILURE() << "still walking after " << seconds << " s";
    return walked;
  }

  std::shared_ptr<nav::NavMesh> mesh = buildMesh(squareWithBuilding(Building::Obstacle));
};

TEST_F(NavAgentTest, WalksRoundTheBuildingAndStopsWithinItsStoppingDistance) {
  for (float stopping : {0.0f, 1.5f}) {
    SCOPED_TRACE(stopping);
    NavAgent agent(mesh, {20, 0, 5});
    agent.setStoppingDistance(stopping);
    ASSERT_TRUE(agent.setDestination({20, 0, 35}));
    // Until the next step the path is pending and nothing counts as arrived.
    EXPECT_TRUE(agent.pathPending());
    EXPECT_EQ(agent.remainingDistance(), kInf);

    agent.step(kStep);
    EXPECT_FALSE(agent.pathPending());
    ASSERT_TRUE(agent.hasPath());
    // The first step has already walked speed times kStep, so that is added back to get the length
    // of the whole path.
    const float pathLength = agent.remainingDistance() + agent.speed() * kStep;
    // The straight line from z 5 to z 35 is 30 long, so a longer path shows the detour.
    EXPECT_GT(pathLength, 32.4);  // round the building, not through it
    float remaining = agent.remainingDistance();
    float walked = kStep;
    // The time bound ends the loop if the agent never comes within its stopping distance.
    while (agent.remainingDistance() > stopping && walked < 30) {
      agent.step(kStep);
      walked += kStep;
      EXPECT_LT(agent.remainingDistance(), remaining);
      remaining = agent.remainingDistance();
      EXPECT_GT(distanceToBuilding(agent.position()), 0.1f);
    }
    EXPECT_NEAR(agent.remainingDistance(), stopping, 1e-3);
    // Length over speed gives the time to within one step, so the agent neither gathers speed
    // slowly nor brakes before the goal.
    EXPECT_NEAR(walked, (pathLength - stopping) / agent.speed(), kStep);
    EXPECT_NEAR(nav::groundDistance(agent.position(), {20, 0, 35}), stopping, 0.01);

    const Vec3 stoppedAt = agent.position();
    agent.step(kStep);
    EXPECT_EQ(agent.position(), stoppedAt);
    EXPECT_EQ(agent.velocity(), Vec3{});
    // Arriving does not drop the path; the agent stands still and keeps it.
    EXPECT_TRUE(agent.hasPath());
  }
}

TEST_F(NavAgentTest, AGoalInsideTheBuildingIsReachedAtTheNearestGroundBesideIt) {
  NavAgent agent(mesh, {5, 0, 20});
  agent.setDestination({17, 0, 20});
  walkUntilStill(agent);
  EXPECT_EQ(agent.pathStatus(), nav::PathStatus::Complete);
  // The agent stops short of the wall by its own radius, give or take a quarter of a unit.
  EXPECT_NEAR(agent.position().x, kBuildingMin - mesh->settings().agentRadius, 0.25);
  EXPECT_NEAR(agent.position().z, 20, 0.01);
  // The destination now reads as the point that could be reached, not the one inside the building.
  EXPECT_EQ(agent.destination(), agent.position());
}

TEST_F(NavAgentTest, AGoalWithNoGroundInReachLeavesTheAgentWhereItIs) {
  NavAgent agent(mesh, {5, 0, 5});
  agent.setDestination({80, 0, 80});
  agent.step(kStep);
  EXPECT_FALSE(agent.pathPending());
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.pathStatus(), nav::PathStatus::Invalid);
  // A failed search leaves 0 here, unlike the infinity of a pending one, so the distance alone
  // does not tell arrival from failure.
  EXPECT_EQ(agent.remainingDistance(), 0);
  EXPECT_NEAR(agent.position().x, 5, 1e-6);
  EXPECT_EQ(agent.destination(), (Vec3{80, 0, 80}));
}

TEST_F(NavAgentTest, WarpingPlacesTheAgentOnOrOffTheMesh) {
  struct Case {
    Vec3 to;
    // The second point floats 0.3 above the ground and still counts as on the mesh; the third is
    // inside the building and the fourth outside the square.
    bool on;
  } cases[] = {{{5, 0, 5}, true}, {{30, 0.3f, 33}, true}, {{20, 0, 20}, false}, {{-3, 0, 5}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.to.x << ", " << c.to.z);
    NavAgent agent(mesh, {35, 0, 35});
    agent.setDestination({35, 0, 5});
    agent.step(kStep);
    // Even when warp returns false the agent is put at the point asked for, as the position checks
    // show.
    EXPECT_EQ(agent.warp(c.to), c.on);
    EXPECT_EQ(agent.isOnNavMesh(), c.on);
    EXPECT_FALSE(agent.hasPath());  // the old path is dropped either way
    EXPECT_NEAR(agent.position().x, c.to.x, 1e-6);
    EXPECT_NEAR(agent.position().z, c.to.z, 1e-6);
    // Off the mesh it takes no destination and does not move.
    EXPECT_EQ(agent.setDestination({35, 0, 5}), c.on);
    agent.step(kStep);
    EXPECT_EQ(agent.position().x != c.to.x, c.on);
    // An agent that is off the mesh can still be brought back by a warp.
    EXPECT_EQ(agent.warp({5, 0, 5}), true);
  }
}

TEST_F(NavAgentTest, ResettingThePathStopsTheAgent) {
  NavAgent agent(mesh, {5, 0, 5});
  agent.setDestination({35, 0, 5});
  for (int i = 0; i < 10; ++i) agent.step(kStep);
  agent.resetPath();
  const Vec3 at = agent.position();
  agent.step(kStep);
  EXPECT_EQ(agent.position(), at);
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.remainingDistance(), 0);
  EXPECT_EQ(agent.velocity(), Vec3{});
  // A pending request is forgotten too.
  agent.setDestination({35, 0, 5});
  // Resetting before the step means that the request is never turned into a path.
  agent.resetPath();
  agent.step(kStep);
  EXPECT_EQ(agent.position(), at);
}

TEST_F(NavAgentTest, ASpeedChangeTakesEffectAtTheNextStep) {
  NavAgent agent(mesh, {5, 0, 5});
  agent.setDestination({35, 0, 5});
  // At speed 0 the agent stands but keeps its path, so the next speed moves it on without a new
  // destination. At 3.5 one step covers 0.07.
  for (float speed : {3.5f, 0.0f, 7.0f, 1.25f}) {
    SCOPED_TRACE(speed);
    agent.setSpeed(speed);
    const float before = agent.position().x;
    agent.step(kStep);
    EXPECT_NEAR(agent.position().x - before, speed * kStep, 1e-4);
    EXPECT_NEAR(nav::length(agent.velocity()), speed, 1e-2);
    EXPECT_TRUE(agent.hasPath());
  }
  // A negative speed is held at 0.
  agent.setSpeed(-2);
  EXPECT_EQ(agent.speed(), 0);
}

TEST_F(NavAgentTest, FacingTurnsTowardsTheMovementAtItsAngularSpeed) {
  NavAgent agent(mesh, {5, 0, 5});
  agent.setAngularSpeed(360);
  agent.setDestination({35, 0, 5});  // along +x: 90 degrees
  agent.step(kStep);
  // 360 degrees a second is 7.2 degrees in one step of 1/50 s.
  EXPECT_NEAR(agent.facing(), 360 * kStep, 1e-3);
  // 25 steps could turn 180 degrees, far more than the 82.8 that are left, so this also shows that
  // the turn stops at 90.
  for (int i = 0; i < 25; ++i) agent.step(kStep);
  EXPECT_NEAR(agent.facing(), 90, 1e-3);

  agent.setDestination({agent.position().x, 0, 2});  // along -z: 180, a quarter turn to the right
  agent.step(kStep);
  EXPECT_NEAR(agent.facing(), 90 + 360 * kStep, 1e-3);
  walkUntilStill(agent);
  EXPECT_NEAR(agent.facing(), 180, 1e-3);

  agent.setDestination({2, 0, 2});  // along -x: 270, turning on from 180, the shorter way
  agent.step(kStep);
  EXPECT_NEAR(agent.facing(), 180 + 360 * kStep, 1e-3);

  // Turning at once, as a figure turns to what it picks.
  agent.faceTowards(agent.position() + Vec3{0, 0, 3});
  EXPECT_NEAR(agent.facing(), 0, 1e-3);
  // Height is ignored: x -1 and z 1 lie 45 degrees to the left of +z, which reads as 315.
  agent.faceTowards(agent.position() + Vec3{-1, 5, 1});
  EXPECT_NEAR(agent.facing(), 315, 1e-3);
  // A point straight above gives no direction on the ground, so the facing stays as it was.
  agent.faceTowards(agent.position() + Vec3{0, 5, 0});
  EXPECT_NEAR(agent.facing(), 315, 1e-3);
  // Angles are brought into one turn: -90 becomes 270, and 725 less two full turns is 5.
  agent.setFacing(-90);
  EXPECT_NEAR(agent.facing(), 270, 1e-3);
  agent.setFacing(725);
  EXPECT_NEAR(agent.facing(), 5, 1e-3);
}

TEST_F(NavAgentTest, PointsThatAreNotNumbersAreRefusedAndChangeNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Puts a bad value into each coordinate in turn, height included, and tries an infinity as well
  // as a NaN.
  for (Vec3 bad : {Vec3{nan, 0, 5}, Vec3{5, nan, 5}, Vec3{5, 0, kInf}}) {
    NavAgent agent(mesh, {5, 0, 5});
    agent.setDestination({35, 0, 5});
    agent.step(kStep);
    const Vec3 at = agent.position();
    EXPECT_FALSE(agent.warp(bad));
    EXPECT_EQ(agent.position(), at);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.setDestination(bad));
    // The refused destination leaves no request behind, so the path from before stays in force.
    EXPECT_FALSE(agent.pathPending());
    agent.faceTowards(bad);
    EXPECT_TRUE(std::isfinite(agent.facing()));
    agent.step(kStep);
    EXPECT_GT(agent.position().x, at.x);  // still on its way
    // The mesh's own queries have to refuse such points too, not only the agent.
    EXPECT_EQ(mesh->findPath(bad, {5, 0, 5}).status, nav::PathStatus::Invalid);
    EXPECT_FALSE(mesh->nearestPoint(bad, {1, 1, 1}));
    EXPECT_FALSE(mesh->contains(bad));
  }
}

TEST_F(NavAgentTest, AnAgentWhoseMeshIsGoneIsOffItAndStandsStill) {
  NavAgent agent(mesh, {5, 0, 5});
  agent.setDestination({35, 0, 5});
  agent.step(kStep);
  // The agent does not keep the mesh alive: once the fixture lets go of it, steps, destinations
  // and warps do nothing.
  mesh.reset();
  EXPECT_FALSE(agent.isOnNavMesh());
  const Vec3 at = agent.position();
  agent.step(kStep);
  EXPECT_EQ(agent.position(), at);
  EXPECT_FALSE(agent.setDestination({5, 0, 5}));
  EXPECT_FALSE(agent.warp({5, 0, 5}));
}

}  // namespace
}  // namespace qm::test
