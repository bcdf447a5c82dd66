#pragma once
// Where a world object stands: a position (x, z on the ground, y up), a turn about the vertical axis and a
// uniform scale, each relative to the nearest ancestor that has a WorldTransform (objects without one are
// transparent, as for the UI's RectTransform). A moved or turned object asks for a new picture only when
// what it looks like on screen changes: the world compares what it would draw with what it drew.
//
// Template properties (all optional):
//   {"type": "WorldTransform", "position": [x, y, z], "yaw": 0, "scale": 1}
// "yaw" is in degrees: 0 faces +z (up the screen), 90 faces +x (right).
#include <nlohmann/json_fwd.hpp>

#include "engine/component.h"
#include "engine/world/vec3.h"

namespace qm {

class WorldTransform : public Component {
 public:
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  float localYaw() const { return localYaw_; }
  void setLocalYaw(float degrees) { localYaw_ = degrees; }
  float localScale() const { return localScale_; }
  void setLocalScale(float s) { localScale_ = s; }

  // In world space, through every ancestor's transform.
  Vec3 position() const;
  void setPosition(Vec3 world);
  float yaw() const;
  void setYaw(float worldDegrees);
  float scale() const;
  Vec3 forward() const { return yawForward(yaw()); }
  // A point given relative to this object, in world space, and back.
  Vec3 toWorld(Vec3 local) const;
  Vec3 toLocal(Vec3 world) const;
  // A direction (or a difference of two points) in world space, in this object's space.
  Vec3 toLocalDirection(Vec3 world) const;
  // Turns about the vertical axis to face `target`; stays as it is when the target stands on its spot.
  void lookAt(Vec3 target);

  // The transform of the nearest ancestor (not `o` itself) that has one, or null.
  static WorldTransform* parentOf(const GameObject& o);
  // The world position of an object: its own transform's, else its nearest ancestor's, else the origin.
  static Vec3 positionOf(const GameObject& o);

  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  Vec3 localPosition_{};
  float localYaw_ = 0;
  float localScale_ = 1;
};

}  // namespace qm
