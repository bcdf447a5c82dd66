#pragma once
// A figure that walks on a navigation surface: give it a destination and step it every frame (or every
// fixed step), and it follows the shortest path at its speed, stops within its stopping distance of the
// end and turns to face where it walks.
//
// A destination is not resolved at once: the path is looked for at the next step, and until then the path
// is pending and the remaining distance unknown (infinite), so "arrived" checks do not fire early. The
// agent walks the straight lines between the path's corners exactly, without acceleration: a speed
// change takes effect at the next step, and a figure never leaves the surface while it walks.
//
// The agent keeps only a weak hold on its surface: once the surface is gone the agent is off it and stays.
#include <memory>
#include <vector>

#include "engine/nav/nav_surface.h"
#include "engine/nav/vec3.h"

namespace qm::nav {

class NavAgent {
 public:
  // Places the agent at `position` (see warp).
  NavAgent(std::shared_ptr<const NavSurface> surface, Vec3 position);

  // --- Placing
  // Moves the agent to `position` at once and drops its path. True when the position lies on the surface
  // (the agent then stands on it); otherwise the agent stands there off the surface and does not move.
  // A position that is not a number is refused (false) and changes nothing.
  bool warp(Vec3 position);
  Vec3 position() const { return position_; }
  bool isOnNavMesh() const;

  // --- Where to
  // Asks for a path to `target`, found at the next step. False (and nothing changes) off the surface or
  // for a target that is not a number.
  bool setDestination(Vec3 target);
  // The point the agent heads for: the requested one until its path is found, then the path's end on the
  // surface (the reachable point nearest to the request); the requested one again when no path was found.
  Vec3 destination() const { return destination_; }
  bool pathPending() const { return pending_; }
  // Whether a path was found for the last destination; kept on arrival, dropped by resetPath and warp.
  bool hasPath() const { return !corners_.empty(); }
  PathStatus pathStatus() const { return status_; }
  // The found path from where it started: its start, corners and end.
  const std::vector<Vec3>& pathCorners() const { return corners_; }
  // The corner the agent walks towards now (its position when it has no path or has arrived).
  Vec3 steeringTarget() const;
  // Along the path, from the agent to its end: infinite while pending, 0 without a path.
  float remainingDistance() const;
  // Stops and forgets the path and any pending request.
  void resetPath();

  // --- How
  float speed() const { return speed_; }
  void setSpeed(float unitsPerSecond);  // 0 or more; 0 stands still on the path
  float stoppingDistance() const { return stoppingDistance_; }
  void setStoppingDistance(float distance);  // the agent halts this far before the path's end
  float angularSpeed() const { return angularSpeed_; }
  void setAngularSpeed(float degreesPerSecond);  // how fast it turns to face where it walks
  // The movement of the last step, per second.
  Vec3 velocity() const { return velocity_; }

  // --- Facing: degrees about the vertical axis, 0 looking along +z and 90 along +x, in [0, 360).
  float facing() const { return facing_; }
  void setFacing(float degrees);
  // Turns at once to look at `point` (seen from above); a point straight above or below leaves it.
  void faceTowards(Vec3 point);

  // Advances the agent by `seconds`: finds a pending path, then walks and turns.
  void step(float seconds);

 private:
  void findPath(const NavSurface& surface);
  void walk(float seconds);

  std::weak_ptr<const NavSurface> surface_;
  Vec3 position_;
  bool onSurface_ = false;
  Vec3 destination_;
  bool pending_ = false;
  PathStatus status_ = PathStatus::Invalid;
  std::vector<Vec3> corners_;
  size_t next_ = 0;  // the corner walked towards; corners_.size() once there
  bool arrived_ = false;  // within the stopping distance of the path's end
  float speed_ = 3.5f;
  float stoppingDistance_ = 0;
  float angularSpeed_ = 720;
  Vec3 velocity_;
  float facing_ = 0;
};

}  // namespace qm::nav
