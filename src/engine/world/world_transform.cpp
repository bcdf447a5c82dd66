/*
 * Converts between an object's local space and the world by walking up the chain of ancestors that
 * have a WorldTransform. The world getters recurse through parentOf until it gives null, and the
 * world setters undo the parent's part and store a local value. Nothing is cached, so a change to
 * an ancestor shows in the next call.
 */
#include "engine/world/world_transform.h"

#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/world/world_json.h"

namespace qm {

WorldTransform* WorldTransform::parentOf(const GameObject& o) {
  for (GameObject* p = o.parent(); p; p = p->parent())
    if (auto* t = p->getComponent<WorldTransform>()) return t;
  return nullptr;
}

Vec3 WorldTransform::positionOf(const GameObject& o) {
  if (auto* t = o.getComponent<WorldTransform>()) return t->position();
  if (auto* p = parentOf(o)) return p->position();
  return {};
}

Vec3 WorldTransform::toWorld(Vec3 local) const {
  // Scale, then turn, then shift: with position (10, 0, 0), yaw 90 and scale 2, the point (0, 0,
  // 1) becomes (0, 0, 2), (2, 0, 0) and at last (12, 0, 0).
  Vec3 own = localPosition_ + rotateYaw(local * localScale_, localYaw_);
  const WorldTransform* parent = parentOf(gameObject());
  return parent ? parent->toWorld(own) : own;
}

Vec3 WorldTransform::toLocal(Vec3 world) const {
  const WorldTransform* parent = parentOf(gameObject());
  // The inverse of toWorld runs its steps backwards, so the outermost ancestor is undone first.
  Vec3 inParent = parent ? parent->toLocal(world) : world;
  Vec3 v = rotateYaw(inParent - localPosition_, -localYaw_);
  // A scale of 0 has no inverse; the zero vector stands in for a division by zero.
  return localScale_ != 0 ? v * (1.f / localScale_) : Vec3{};
}

Vec3 WorldTransform::toLocalDirection(Vec3 world) const {
  const WorldTransform* parent = parentOf(gameObject());
  // No position is subtracted, since a direction has no place, but the scale still divides its
  // length.
  Vec3 v = rotateYaw(parent ? parent->toLocalDirection(world) : world, -localYaw_);
  return localScale_ != 0 ? v * (1.f / localScale_) : Vec3{};
}

Vec3 WorldTransform::position() const {
  const WorldTransform* parent = parentOf(gameObject());
  return parent ? parent->toWorld(localPosition_) : localPosition_;
}

void WorldTransform::setPosition(Vec3 world) {
  const WorldTransform* parent = parentOf(gameObject());
  setLocalPosition(parent ? parent->toLocal(world) : world);
}

float WorldTransform::yaw() const {
  const WorldTransform* parent = parentOf(gameObject());
  return localYaw_ + (parent ? parent->yaw() : 0.f);
}

void WorldTransform::setYaw(float worldDegrees) {
  const WorldTransform* parent = parentOf(gameObject());
  // Under a parent turned by 30, a world yaw of 90 is stored as 60.
  setLocalYaw(worldDegrees - (parent ? parent->yaw() : 0.f));
}

float WorldTransform::scale() const {
  const WorldTransform* parent = parentOf(gameObject());
  return localScale_ * (parent ? parent->scale() : 1.f);
}

void WorldTransform::lookAt(Vec3 target) { setYaw(yawTowards(position(), target, yaw())); }

PropertyList WorldTransform::declaredProperties() {
  return {prop::vec3("position"), prop::number("yaw"), prop::number("scale")};
}

void WorldTransform::load(const nlohmann::json& props) {
  worldjson::read(props, "position", localPosition_);
  worldjson::read(props, "yaw", localYaw_);
  worldjson::read(props, "scale", localScale_);
}

}  // namespace qm
