/*
 * Answers two questions for each collider shape: where a ray first meets it and whether a point
 * lies in it. The base class moves the ray or point into the collider's local space and subtracts
 * the center, so the shapes only do their sums around their own origin. Hits are returned as the
 * ray's parameter, which is valid for the world ray too. Enabling and disabling add the collider
 * to the current World and remove it.
 */
#include "engine/world/colliders.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/world/world.h"
#include "engine/world/world_json.h"
#include "engine/world/world_transform.h"

namespace qm {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Flat shapes and points resting on them are not told apart by rounding.
constexpr float kSlack = 1e-3f;

// The part [enter, exit] of a ray's parameter inside one axis' range [lo, hi]; false when none.
bool slab(float origin, float direction, float lo, float hi, float& enter, float& exit) {
  // A ray parallel to the range never crosses its borders, and dividing by its direction would
  // blow up. It is either inside all along, leaving enter and exit as they were, or never.
  if (std::abs(direction) < 1e-9f) return origin >= lo - kSlack && origin <= hi + kSlack;
  float t0 = (lo - origin) / direction, t1 = (hi - origin) / direction;
  if (t0 > t1) std::swap(t0, t1);
  enter = std::max(enter, t0);
  exit = std::min(exit, t1);
  return enter <= exit + kSlack;
}

// Drops shapes wholly behind the origin and clamps the rest: a range of -2 to 3 gives 0, as the
// ray starts inside, while -4 to -1 gives nothing.
std::optional<float> firstAhead(float enter, float exit) {
  if (exit < 0) return std::nullopt;
  return std::max(enter, 0.f);
}

}  // namespace

// The object's own transform wins; otherwise the one found through its parents applies. With
// neither, callers take world coordinates as local.
const WorldTransform* Collider::placement() const {
  if (auto* t = gameObject().getComponent<WorldTransform>()) return t;
  return WorldTransform::parentOf(gameObject());
}

std::optional<float> Collider::intersect(const Ray& ray) const {
  const WorldTransform* t = placement();
  Vec3 origin = t ? t->toLocal(ray.origin) : ray.origin;
  Vec3 direction = t ? t->toLocalDirection(ray.direction) : ray.direction;
  // The parameter along the ray is the same in both spaces: the map between them is affine.
  return intersectLocal(origin - center_, direction);
}

bool Collider::contains(Vec3 world) const {
  const WorldTransform* t = placement();
  return containsLocal((t ? t->toLocal(world) : world) - center_);
}

void Collider::onEnable() { World::current().add(this); }
void Collider::onDisable() { World::current().remove(this); }

PropertyList Collider::declaredProperties() {
  return {prop::vec3("center"), prop::text("layer"), prop::boolean("isTrigger")};
}

void Collider::load(const nlohmann::json& props) {
  worldjson::read(props, "center", center_);
  worldjson::read(props, "isTrigger", trigger_);
  std::string name;
  worldjson::read(props, "layer", name);
  // Without a layer name the current layer is kept.
  if (!name.empty()) layer_ = PhysicsLayers::layerOf(name);
}

// ---- box

std::optional<float> BoxCollider::intersectLocal(Vec3 o, Vec3 d) const {
  Vec3 h = size_ * 0.5f;
  // Starts with the whole line, and each axis cuts it down. For a box 2 wide, a ray from x = -5
  // with direction 1 is inside from 4 to 6 on that axis.
  float enter = -kInf, exit = kInf;
  if (!slab(o.x, d.x, -h.x, h.x, enter, exit) || !slab(o.y, d.y, -h.y, h.y, enter, exit) ||
      !slab(o.z, d.z, -h.z, h.z, enter, exit))
    return std::nullopt;
  return firstAhead(enter, exit);
}

bool BoxCollider::containsLocal(Vec3 p) const {
  Vec3 h = size_ * 0.5f;
  return std::abs(p.x) <= h.x + kSlack && std::abs(p.y) <= h.y + kSlack && std::abs(p.z) <= h.z + kSlack;
}

PropertyList BoxCollider::declaredProperties() {
  return Collider::declaredProperties() + PropertyList{prop::vec3("size")};
}

void BoxCollider::load(const nlohmann::json& props) {
  Collider::load(props);
  worldjson::read(props, "size", size_);
}

// ---- circle (an upright cylinder)

std::optional<float> CircleCollider::intersectLocal(Vec3 o, Vec3 d) const {
  float enter = -kInf, exit = kInf;
  if (!slab(o.y, d.y, -height_ / 2, height_ / 2, enter, exit)) return std::nullopt;
  // Inside the endless upright cylinder: (o + t d) in x, z within the radius.
  float a = d.x * d.x + d.z * d.z;
  float b = 2 * (o.x * d.x + o.z * d.z);
  // Negative inside the radius, positive outside, for the ray's origin.
  float c = o.x * o.x + o.z * o.z - radius_ * radius_;
  // An upright ray has no x or z movement, so the division by 2a is impossible. Its distance from
  // the axis alone decides, and the height range found above stands.
  if (a < 1e-12f) {
    if (c > kSlack) return std::nullopt;
  } else {
    float disc = b * b - 4 * a * c;
    if (disc < 0) return std::nullopt;
    float root = std::sqrt(disc);
    // With radius 1, origin x = -3 and direction 1 along x: a = 1, b = -6, c = 8, so the root is 2
    // and the ray is inside from 2 to 4.
    enter = std::max(enter, (-b - root) / (2 * a));
    exit = std::min(exit, (-b + root) / (2 * a));
    if (enter > exit + kSlack) return std::nullopt;
  }
  return firstAhead(enter, exit);
}

bool CircleCollider::containsLocal(Vec3 p) const {
  return std::hypot(p.x, p.z) <= radius_ + kSlack && std::abs(p.y) <= height_ / 2 + kSlack;
}

PropertyList CircleCollider::declaredProperties() {
  return Collider::declaredProperties() + PropertyList{prop::number("radius"), prop::number("height")};
}

void CircleCollider::load(const nlohmann::json& props) {
  Collider::load(props);
  worldjson::read(props, "radius", radius_);
  worldjson::read(props, "height", height_);
}

// ---- polygon (a flat area, or a block of that outline)

bool PolygonCollider::inside(float x, float z) const {
  // Crossings of a ray towards +x with the outline's edges.
  bool in = false;
  for (size_t i = 0, j = points_.size() - 1; i < points_.size(); j = i++) {
    const Vec2 &a = points_[i], &b = points_[j];
    // The first test passes only when the edge's ends lie on different sides of z, so b.y - a.y is
    // never zero here. Counting just one end as above keeps a shared corner from being counted
    // twice. The points' y is the local z.
    if ((a.y > z) != (b.y > z) && x < (b.x - a.x) * (z - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

std::optional<float> PolygonCollider::intersectLocal(Vec3 o, Vec3 d) const {
  if (points_.size() < 3) return std::nullopt;
  // A negative height counts as flat. The ray is tested against this top face only, so one running
  // level with it gives no hit.
  float top = std::max(height_, 0.f);
  if (std::abs(d.y) < 1e-9f) return std::nullopt;
  float t = (top - o.y) / d.y;
  if (t < 0) return std::nullopt;
  Vec3 p = o + d * t;
  if (!inside(p.x, p.z)) return std::nullopt;
  return t;
}

bool PolygonCollider::containsLocal(Vec3 p) const {
  // Unlike the ray test, this covers the full height from 0 to the top.
  return points_.size() >= 3 && p.y >= -kSlack && p.y <= std::max(height_, 0.f) + kSlack && inside(p.x, p.z);
}

PropertyList PolygonCollider::declaredProperties() {
  return Collider::declaredProperties() + PropertyList{prop::points("points"), prop::number("height")};
}

void PolygonCollider::load(const nlohmann::json& props) {
  Collider::load(props);
  worldjson::read(props, "points", points_);
  worldjson::read(props, "height", height_);
}

}  // namespace qm
