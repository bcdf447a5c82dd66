/*
 * Builds navigation meshes from small hand-made grounds and checks path, nearest-point and
 * containment queries, then the messages of builds that must fail. The tests around the building
 * run twice, with it as an obstacle and as a gap in the triangles, because both must leave the
 * same walkable area. Many expected positions follow from one rule: the mesh stops an agent's
 * radius, 0.4 by default, short of walls and ground edges, so the building's side at 15 puts the
 * mesh's edge near 14.6.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_test_ground.h"

namespace qm::test {
namespace {

using nav::Vec3;

float pathLength(const nav::Path& path) {
  float total = 0;
  // Starting at 1 gives 0 for a path with one corner or none, without computing size() - 1, which
  // would wrap around for an empty list.
  for (size_t i = 1; i < path.corners.size(); ++i) total += nav::distance(path.corners[i - 1], path.corners[i]);
  return total;
}

class NavMeshAroundBuilding : public ::testing::TestWithParam<Building> {};

TEST_P(NavMeshAroundBuilding, ThePathGoesRoundTheBuildingByTheShortestWay) {
  const auto mesh = buildMesh(squareWithBuilding(GetParam()));
  ASSERT_TRUE(mesh);
  // Start and end face the middle of the building, so the ways round its two sides are equally
  // long and the checks below must hold for either.
  const auto path = mesh->findPath({20, 0, 5}, {20, 0, 35});
  ASSERT_EQ(path.status, nav::PathStatus::Complete);
  ASSERT_GE(path.corners.size(), 4u);  // start, two corners of the building, end
  EXPECT_NEAR(path.corners.front().x, 20, 0.01);
  EXPECT_NEAR(path.corners.back().z, 35, 0.01);
  // Every straight stretch keeps clear of the building by the agent's radius, less what the mesh's
  // outline may stray from the sampled ground (it rounds the building's corners off).
  const auto& s = mesh->settings();
  for (size_t i = 1; i < path.corners.size(); ++i) {
    // Takes 51 evenly spaced points, both ends included, because a stretch can come too close to
    // the building between two corners that are themselves clear of it.
    for (int k = 0; k <= 50; ++k) {
      const Vec3 p = path.corners[i - 1] + (path.corners[i] - path.corners[i - 1]) * (k / 50.0f);
      EXPECT_GE(distanceToBuilding(p), s.agentRadius - s.maxEdgeError) << p.x << ", " << p.z;
    }
  }
  // Through the building's corners would be 2 * |(5, 10)| + 10 = 32.4, round them at the full radius
  // 2 * |(5.4, 10.4)| + 10.8 = 34.2; a detour would be longer still.
  EXPECT_GT(pathLength(path), 32.4);
  EXPECT_LT(pathLength(path), 34.2);
}

TEST_P(NavMeshAroundBuilding, AGoalInsideTheBuildingLeadsToTheNearestGroundBesideIt) {
  const auto mesh = buildMesh(squareWithBuilding(GetParam()));
  ASSERT_TRUE(mesh);
  // The goal lies 2 inside the wall at x = 15 while the other walls are 5 or 8 away, so the
  // nearest mesh point is at about x = 14.6 with z unchanged.
  const auto path = mesh->findPath({5, 0, 20}, {17, 0, 20});
  ASSERT_EQ(path.status, nav::PathStatus::Complete);
  const Vec3 end = path.corners.back();
  EXPECT_NEAR(end.x, kBuildingMin - mesh->settings().agentRadius, 0.25);
  EXPECT_NEAR(end.z, 20, 0.01);
  EXPECT_EQ(path.corners.size(), 2u);  // straight there
}

TEST_P(NavMeshAroundBuilding, OnlyTheGroundAwayFromWallsAndEdgesIsOnTheMesh) {
  const auto mesh = buildMesh(squareWithBuilding(GetParam()));
  ASSERT_TRUE(mesh);
  struct Case {
    Vec3 point;
    bool on;
  } cases[] = {
      {{5, 0, 5}, true},
      {{14, 0.5f, 30}, true},      // a little above the ground still stands on it
      {{20, 0, 20}, false},        // in the building
      {{kBuildingMin - 0.2f, 0, 20}, false},  // closer to its wall than the agent's radius
      {{0.1f, 0, 20}, false},      // as close to the ground's edge
      {{-3, 0, 20}, false},        // off the ground
      {{5, 10, 5}, false},         // far above it
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mesh->contains(c.point), c.on) << c.point.x << ", " << c.point.y << ", " << c.point.z;
  }
}

// The name generator ends the test names in Obstacle or Hole; without it they would end in the
// indices 0 and 1.
INSTANTIATE_TEST_SUITE_P(Both, NavMeshAroundBuilding, ::testing::Values(Building::Obstacle, Building::Hole),
                         [](const auto& param) { return param.param == Building::Obstacle ? "Obstacle" : "Hole"; });

TEST(NavMesh, TheNearestPointLooksOnlyWithinTheGivenReach) {
  const auto mesh = buildMesh(squareWithBuilding(Building::Obstacle));
  ASSERT_TRUE(mesh);
  // This point is 1 inside the building and about 1.4 from the mesh's edge at 14.6, well within
  // the reach of 3.
  const auto beside = mesh->nearestPoint({20, 0, 16}, {3, 1, 3});
  ASSERT_TRUE(beside);
  EXPECT_NEAR(beside->z, kBuildingMin - mesh->settings().agentRadius, 0.25);
  EXPECT_NEAR(beside->x, 20, 0.01);
  EXPECT_FALSE(mesh->nearestPoint({20, 0, 20}, {3, 1, 3}));  // the walls are 5 away
  EXPECT_FALSE(mesh->nearestPoint({60, 0, 60}, {3, 1, 3}));
}

TEST(NavMesh, AGoalOnAnotherIslandGivesAPartialPathToTheNearestReachablePoint) {
  nav::Ground ground;
  ground.addRectangle(0, 0, 10, 10);
  ground.addRectangle(14, 0, 24, 10);  // four units of water between them
  const auto mesh = buildMesh(ground);
  ASSERT_TRUE(mesh);
  // The goal stands on valid ground, so it is found, but nothing joins the two islands. The path
  // therefore ends at the first island's edge, near 10 - 0.4 = 9.6.
  const auto path = mesh->findPath({2, 0, 5}, {20, 0, 5});
  ASSERT_EQ(path.status, nav::PathStatus::Partial);
  EXPECT_NEAR(path.corners.back().x, 10 - mesh->settings().agentRadius, 0.25);
  EXPECT_NEAR(path.corners.back().z, 5, 0.5);
}

TEST(NavMesh, EndsWithoutGroundInReachGiveNoPath) {
  const auto mesh = buildMesh(squareWithBuilding(Building::Obstacle));
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->findPath({5, 0, 5}, {80, 0, 80}).status, nav::PathStatus::Invalid);
  EXPECT_TRUE(mesh->findPath({80, 0, 80}, {5, 0, 5}).corners.empty());
}

TEST(NavMesh, ABuildThatCannotSucceedSaysWhatIsWrong) {
  // The version with a hole has no obstacles, so one added by a case below is number 0. Each call
  // returns a new ground for a case to spoil.
  auto square = [] { return squareWithBuilding(Building::Hole); };
  struct Case {
    const char* name;
    nav::Ground ground;
    nav::NavMeshSettings settings;
    const char* says;
  };
  // Several expected texts carry numbers worked out from the input. Four rectangles give 16
  // vertices and 24 indices, so removing one leaves 23, and index 7 belongs to triangle 7 / 3 = 2.
  // The 40-unit square with cells of 0.001 is 40000 cells wide. The star turns the same way at
  // each corner and still is not convex, since it goes round twice, so a check of turn directions
  // alone would let it through. A width of 3e9 is beyond a 32-bit int.
  Case cases[] = {
      {"no triangles", {}, {}, "the ground has no triangles"},
      {"a torn triangle list", [&] { auto g = square(); g.triangles.pop_back(); return g; }(), {},
       "has 23 indices; it needs three per triangle"},
      {"an index past the vertices", [&] { auto g = square(); g.triangles[7] = 99; return g; }(), {},
       "triangle 2 refers to vertex 99, but the ground has 16 vertices"},
      {"a vertex at infinity", [&] { auto g = square(); g.vertices[3].y = 1.0f / 0.0f; return g; }(), {},
       "vertex 3 is not a finite point"},
      {"an obstacle of two corners", [&] { auto g = square(); g.obstacles.push_back({{{1, 1}, {2, 2}}}); return g; }(),
       {}, "obstacle 0 has 2 corners"},
      {"an L-shaped obstacle",
       [&] { auto g = square(); g.obstacles.push_back({{{1, 1}, {5, 1}, {5, 2}, {2, 2}, {2, 5}, {1, 5}}}); return g; }(),
       {}, "obstacle 0 is not convex"},
      {"a star-shaped obstacle",
       [&] { auto g = square(); g.obstacles.push_back({{{0, 3}, {2, -3}, {-3, 1}, {3, 1}, {-2, -3}}}); return g; }(),
       {}, "obstacle 0 is not convex"},
      {"no cell size", square(), [] { nav::NavMeshSettings s; s.cellSize = 0; return s; }(), "the cell size must be above 0"},
      {"a huge grid", square(), [] { nav::NavMeshSettings s; s.cellSize = 0.001f; return s; }(),
       "the ground spans 40000 x 40000 cells"},
      {"a ground too wide to count its cells",
       [] { nav::Ground g; g.addRectangle(0, 0, 3e9f, 10); return g; }(), {}, "cells, more than 4096 a side"},
      {"a ground of no width", [] { nav::Ground g; g.vertices = {{0, 0, 0}, {0, 0, 5}, {0, 1, 10}}; g.triangles = {0, 1, 2}; return g; }(),
       {}, "the ground is narrower than a cell"},
      {"a ground too tall", [] { nav::Ground g; g.vertices = {{0, 0, 0}, {5, 0, 0}, {0, 1000, 5}}; g.triangles = {0, 1, 2}; return g; }(),
       {}, "the ground rises 10000 cells, more than 8191"},
      {"everything blocked", [&] { auto g = square(); g.obstacles.push_back(nav::Obstacle::box(-1, -1, 41, 41)); return g; }(),
       {}, "no walkable ground is left for an agent of radius 0.4"},
      {"too steep", [] { nav::Ground g; g.vertices = {{0, 0, 0}, {10, 20, 0}, {0, 0, 10}}; g.triangles = {0, 1, 2}; return g; }(),
       {}, "no walkable ground is left"},
  };
  for (auto& c : cases) {
    // Called directly because the buildMesh helper expects success and would itself record a
    // failure here.
    const auto built = nav::NavMesh::build(c.ground, c.settings);
    EXPECT_FALSE(built.mesh) << c.name;
    EXPECT_NE(built.status.message().find("navigation mesh not built: "), std::string::npos) << c.name;
    EXPECT_NE(built.status.message().find(c.says), std::string::npos) << c.name << ": " << built.status.message();
  }
}

TEST(NavMesh, ObstaclesWithRepeatedCornersOrEitherWindingAreAccepted) {
  // The first outline repeats (25, 15), which makes an edge of length zero that must not count as
  // a wrong turn; the second lists the square the other way round.
  for (auto outline : {std::vector<nav::GroundPoint>{{15, 15}, {25, 15}, {25, 15}, {25, 25}, {15, 25}},
                       std::vector<nav::GroundPoint>{{15, 25}, {25, 25}, {25, 15}, {15, 15}}}) {
    nav::Ground ground;
    ground.addRectangle(0, 0, 40, 40);
    ground.obstacles.push_back({outline});
    const auto mesh = buildMesh(ground);
    ASSERT_TRUE(mesh);
    // An outline that was accepted but taken inside out would leave the middle walkable.
    EXPECT_FALSE(mesh->contains({20, 0, 20}));
  }
}

}  // namespace
}  // namespace qm::test
