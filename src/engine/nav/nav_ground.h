#pragma once
// The walkable ground a navigation mesh is built from: triangles of the scene's ground, and obstacles
// (building footprints, fences, ponds) that cut the walkable area out of them. A hole may equally be
// made by leaving triangles out.
#include <vector>

#include "engine/nav/vec3.h"
#include "engine/status.h"

namespace qm::nav {

// A point on the ground seen from above.
struct GroundPoint {
  float x = 0, z = 0;
};

// A convex outline on the ground; nothing walks inside it, at any height.
struct Obstacle {
  std::vector<GroundPoint> outline;  // either winding

  static Obstacle box(float minX, float minZ, float maxX, float maxZ);
};

struct Ground {
  std::vector<Vec3> vertices;
  std::vector<int> triangles;  // three indices into `vertices` per triangle, either winding
  std::vector<Obstacle> obstacles;

  // Adds a flat rectangle at height `y` as two triangles.
  void addRectangle(float minX, float minZ, float maxX, float maxZ, float y = 0);
};

// Success, or the first fault that keeps a mesh from being built of `ground`: which triangle, vertex or
// obstacle, and what is wrong with it.
Status validate(const Ground& ground);

}  // namespace qm::nav
