/*
 * Moves an agent along the corners of a path found on its surface. setDestination only records the
 * request; step() then has findPath fetch the corners and walk() use up the distance the time
 * allows. next_ marks the corner being walked to, and arrived_ ends the walk until a new path or
 * stopping distance clears it.
 */
#include "engine/nav/nav_agent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm::nav {

namespace {

constexpr float kDegreesPerRadian = 57.2957795f;

// fmod keeps the sign, so -90 has to be lifted to 270; 450 becomes 90.
float normalizedDegrees(float degrees) {
  const float d = std::fmod(degrees, 360.0f);
  return d < 0 ? d + 360 : (d >= 360 ? 0 : d);
}

// 0 along +z, 90 along +x; none for a direction without a ground part.
std::optional<float> headingOf(Vec3 direction) {
  if (direction.x == 0 && direction.z == 0) return std::nullopt;
  return normalizedDegrees(std::atan2(direction.x, direction.z) * kDegreesPerRadian);
}

float atLeastZero(float v) { return std::isfinite(v) && v > 0 ? v : 0; }

}  // namespace

NavAgent::NavAgent(std::shared_ptr<const NavSurface> surface, Vec3 position) : surface_(surface) { warp(position); }

bool NavAgent::isOnNavMesh() const { return onSurface_ && !surface_.expired(); }

bool NavAgent::warp(Vec3 position) {
  if (!isFinite(position)) return false;
  resetPath();
  const auto surface = surface_.lock();
  const auto onSurface = surface ? surface->surfacePointAt(position) : std::nullopt;
  onSurface_ = onSurface.has_value();
  position_ = onSurface.value_or(position);
  return onSurface_;
}

bool NavAgent::setDestination(Vec3 target) {
  if (!isOnNavMesh() || !isFinite(target)) return false;
  destination_ = target;
  // The old corners stay until the next step, so steeringTarget() still names the old corner while
  // remainingDistance() is already infinite.
  pending_ = true;
  return true;
}

void NavAgent::resetPath() {
  pending_ = false;
  status_ = PathStatus::Invalid;
  corners_.clear();
  next_ = 0;
  arrived_ = false;
  velocity_ = {};
}

Vec3 NavAgent::steeringTarget() const { return next_ < corners_.size() ? corners_[next_] : position_; }

float NavAgent::remainingDistance() const {
  if (pending_) return std::numeric_limits<float>::infinity();
  if (next_ >= corners_.size()) return 0;
  float total = distance(position_, corners_[next_]);
  for (size_t i = next_ + 1; i < corners_.size(); ++i) total += distance(corners_[i - 1], corners_[i]);
  // The summed lengths may come out a hair above the stopping distance; the cap keeps a caller's
  // "remaining <= stopping distance" check true after arrival.
  return arrived_ ? std::min(total, stoppingDistance_) : total;
}

void NavAgent::setSpeed(float unitsPerSecond) { speed_ = atLeastZero(unitsPerSecond); }
void NavAgent::setStoppingDistance(float d) {
  stoppingDistance_ = atLeastZero(d);
  arrived_ = false;  // a shorter distance walks on
}
void NavAgent::setAngularSpeed(float degreesPerSecond) { angularSpeed_ = atLeastZero(degreesPerSecond); }
void NavAgent::setFacing(float degrees) {
  if (std::isfinite(degrees)) facing_ = normalizedDegrees(degrees);
}
void NavAgent::faceTowards(Vec3 point) {
  if (!isFinite(point)) return;
  if (auto heading = headingOf(point - position_)) facing_ = *heading;
}

void NavAgent::step(float seconds) {
  velocity_ = {};
  // Written this way round to turn away NaN as well; walk() divides by seconds.
  if (!(seconds > 0)) return;
  const auto surface = surface_.lock();
  if (!surface || !onSurface_) return;
  if (pending_) findPath(*surface);
  walk(seconds);
}

void NavAgent::findPath(const NavSurface& surface) {
  pending_ = false;
  Path path = surface.findPath(position_, destination_);
  status_ = path.status;
  corners_ = std::move(path.corners);
  // The first corner is where the agent stands; walking starts towards the second.
  next_ = corners_.empty() ? 0 : 1;
  arrived_ = false;
  if (!corners_.empty()) destination_ = corners_.back();
}

void NavAgent::walk(float seconds) {
  if (corners_.empty() || arrived_ || speed_ <= 0) return;
  // With 5 units left, a stopping distance of 1 and a reach of 3.5, left is 4 and the agent walks
  // 3.5. The next step has 0.5 left, walks just that and arrives.
  const float left = remainingDistance() - stoppingDistance_;
  const float reach = speed_ * seconds;
  // Arriving is decided here once, not by comparing sums of lengths later, which may round either way.
  arrived_ = left <= reach;
  float travel = arrived_ ? std::max(left, 0.0f) : reach;
  const Vec3 start = position_;
  while (travel > 0 && next_ < corners_.size()) {
    const Vec3 toCorner = corners_[next_] - position_;
    const float toGo = length(toCorner);
    // Distance left over at a corner is spent on the next leg. A corner at no distance is taken
    // here too, so the division below never has a zero toGo.
    if (toGo <= travel) {
      position_ = corners_[next_++];
      travel -= toGo;
    } else {
      position_ = position_ + toCorner * (travel / toGo);
      travel = 0;
    }
  }
  // Rounding could leave the agent just short of the end, so it is put exactly there.
  if (arrived_ && stoppingDistance_ == 0) {
    position_ = corners_.back();
    next_ = corners_.size();
  }
  // Taken from the straight line between start and end of the step, so it is below speed_ when the
  // step rounds a corner.
  velocity_ = (position_ - start) * (1 / seconds);

  // Turn towards where the walk goes on, or, at its end, where it went.
  const auto heading = headingOf(next_ < corners_.size() ? corners_[next_] - position_ : position_ - start);
  if (!heading) return;
  // The remainder picks the shorter way round: from 350 to 10 it is +20, not -340. At 720 degrees
  // a second, a step of 1/60 second allows 12 of these, and the agent faces 2.
  const float turn = std::remainder(*heading - facing_, 360.0f);
  const float most = angularSpeed_ * seconds;
  facing_ = normalizedDegrees(facing_ + std::clamp(turn, -most, most));
}

}  // namespace qm::nav
