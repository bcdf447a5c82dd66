/*
 * Builds the ground's rectangles and box obstacles, and checks a whole Ground before use.
 * validate() goes through vertices, triangles and obstacles in that order and returns the first
 * problem with its index, so later checks can rely on earlier ones.
 */
#include "engine/nav/nav_ground.h"

#include <cmath>
#include <string>
#include <vector>

namespace qm::nav {

// The corners go round in order, as convex() needs. A box without width has only two distinct
// corners left and is refused by validate().
Obstacle Obstacle::box(float minX, float minZ, float maxX, float maxZ) {
  return Obstacle{{{minX, minZ}, {maxX, minZ}, {maxX, maxZ}, {minX, maxZ}}};
}

void Ground::addRectangle(float minX, float minZ, float maxX, float maxZ, float y) {
  // Taken before the insert, as the indices count from the vertices already there: with 4 present,
  // the triangles are 4, 6, 5 and 4, 7, 6. This order makes both face up, towards +y.
  const int first = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), {{minX, y, minZ}, {maxX, y, minZ}, {maxX, y, maxZ}, {minX, y, maxZ}});
  triangles.insert(triangles.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
}

namespace {

// The angle by which the outline turns at b, going a -> b -> c; positive to the left.
float turn(GroundPoint a, GroundPoint b, GroundPoint c) {
  const float ux = b.x - a.x, uz = b.z - a.z, vx = c.x - b.x, vz = c.z - b.z;
  return std::atan2(ux * vz - uz * vx, ux * vx + uz * vz);
}

// Whether the outline turns one way only (straight runs allowed) and goes round once: a star turns one
// way too, but twice round.
bool convex(const std::vector<GroundPoint>& corners) {
  std::vector<GroundPoint> outline;  // without repeated corners, which turn by no defined angle
  for (size_t i = 0; i < corners.size(); ++i) {
    // Wraps round, so a last corner that repeats the first is dropped as well.
    const auto& next = corners[(i + 1) % corners.size()];
    if (corners[i].x != next.x || corners[i].z != next.z) outline.push_back(corners[i]);
  }
  if (outline.size() < 3) return false;
  bool left = false, right = false;
  float total = 0;
  const size_t n = outline.size();
  for (size_t i = 0; i < n; ++i) {
    const float t = turn(outline[i], outline[(i + 1) % n], outline[(i + 2) % n]);
    left = left || t > 0;
    right = right || t < 0;
    total += t;
  }
  constexpr float kFullTurn = 6.2831853f;
  // A square turns four times by 90 degrees, 360 in all, and passes. A five-pointed star turns
  // five times by 144, which makes 720, and fails. Corners that turn both ways, or not at all,
  // fail the first test.
  return left != right && std::abs(std::abs(total) - kFullTurn) < 0.01f;
}

}  // namespace

Status validate(const Ground& ground) {
  const auto vertexCount = ground.vertices.size();
  for (size_t i = 0; i < vertexCount; ++i) {
    if (!isFinite(ground.vertices[i])) return Status::failure("vertex " + std::to_string(i) + " is not a finite point");
  }
  if (ground.triangles.empty()) return Status::failure("the ground has no triangles");
  // The loop below relies on whole triples when it names triangle i / 3.
  if (ground.triangles.size() % 3 != 0) {
    return Status::failure("the ground's triangle list has " + std::to_string(ground.triangles.size()) +
                           " indices; it needs three per triangle");
  }
  for (size_t i = 0; i < ground.triangles.size(); ++i) {
    const int index = ground.triangles[i];
    if (index < 0 || static_cast<size_t>(index) >= vertexCount) {
      return Status::failure("triangle " + std::to_string(i / 3) + " refers to vertex " + std::to_string(index) +
                             ", but the ground has " + std::to_string(vertexCount) + " vertices");
    }
  }
  for (size_t i = 0; i < ground.obstacles.size(); ++i) {
    const auto& outline = ground.obstacles[i].outline;
    const std::string name = "obstacle " + std::to_string(i);
    if (outline.size() < 3) {
      return Status::failure(name + " has " + std::to_string(outline.size()) + " corners; it needs at least 3");
    }
    for (const auto& p : outline) {
      // Must come before convex(), which would also reject a NaN corner but blame the shape.
      if (!std::isfinite(p.x) || !std::isfinite(p.z)) return Status::failure(name + " has a corner that is not finite");
    }
    if (!convex(outline)) return Status::failure(name + " is not convex; give it as convex parts");
  }
  return Status::success();
}

}  // namespace qm::nav
