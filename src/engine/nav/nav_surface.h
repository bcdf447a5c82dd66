#pragma once
// What an agent asks of the ground it walks on. The navigation mesh answers it; a path finder of another
// kind (a grid, say) could stand in for it without the agents noticing.
#include <optional>
#include <vector>

#include "engine/nav/vec3.h"

namespace qm::nav {

enum class PathStatus {
  Complete,  // the path ends at the goal (or at the surface point nearest to it)
  Partial,   // the goal cannot be reached from the start: the path ends at the reachable point nearest to it
  Invalid,   // no path: the start or the goal has no surface point within reach
};

struct Path {
  PathStatus status = PathStatus::Invalid;
  // The straight path: the start on the surface, every corner where it turns, and its end. Empty when
  // invalid; consecutive corners are joined by straight lines that stay on the surface.
  std::vector<Vec3> corners;
};

class NavSurface {
 public:
  virtual ~NavSurface() = default;

  // The point of the surface nearest to `point` within the box of `halfExtents` around it.
  virtual std::optional<Vec3> nearestPoint(Vec3 point, Vec3 halfExtents) const = 0;
  // The surface point straight above or below `point` when `point`, seen from above, lies on the surface
  // (and not farther above or below it than an agent is tall); none otherwise.
  virtual std::optional<Vec3> surfacePointAt(Vec3 point) const = 0;
  bool contains(Vec3 point) const { return surfacePointAt(point).has_value(); }
  // The shortest path from `from` to `to`. Both ends are first moved to the nearest surface point within
  // the surface's search reach, so a goal inside a building leads to the walkable point beside it.
  virtual Path findPath(Vec3 from, Vec3 to) const = 0;
};

}  // namespace qm::nav
