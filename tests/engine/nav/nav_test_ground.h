#pragma once
// A small ground to walk on: a 40 x 40 square with a 10 x 10 building in its middle, the building either
// an obstacle on the whole square or a hole left in the ground's triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/nav/nav_mesh.h"

namespace qm::test {

inline constexpr float kBuildingMin = 15, kBuildingMax = 25;

enum class Building { Obstacle, Hole };

inline nav::Ground squareWithBuilding(Building building) {
  nav::Ground ground;
  if (building == Building::Obstacle) {
    ground.addRectangle(0, 0, 40, 40);
    ground.obstacles.push_back(nav::Obstacle::box(kBuildingMin, kBuildingMin, kBuildingMax, kBuildingMax));
  } else {
    ground.addRectangle(0, 0, 40, kBuildingMin);
    ground.addRectangle(0, kBuildingMax, 40, 40);
    ground.addRectangle(0, kBuildingMin, kBuildingMin, kBuildingMax);
    ground.addRectangle(kBuildingMax, kBuildingMin, 40, kBuildingMax);
  }
  return ground;
}

inline std::shared_ptr<nav::NavMesh> buildMesh(const nav::Ground& ground) {
  auto built = nav::NavMesh::build(ground);
  EXPECT_TRUE(built.status) << built.status.message();
  return built.mesh;
}

// Seen from above, from `p` to the nearest point of the building (0 inside it).
inline float distanceToBuilding(nav::Vec3 p) {
  const float dx = std::max({kBuildingMin - p.x, 0.0f, p.x - kBuildingMax});
  const float dz = std::max({kBuildingMin - p.z, 0.0f, p.z - kBuildingMax});
  return std::hypot(dx, dz);
}

}  // namespace qm::test
