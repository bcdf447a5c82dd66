#pragma once
// Shapes the world's rays meet and its trigger zones are made of, placed by their object's WorldTransform
// (turned with its yaw, grown with its scale):
//   {"type": "BoxCollider", "center": [0, 0, 0], "size": [1, 1, 1], "layer": "Ground", "isTrigger": false}
//   {"type": "CircleCollider", "center": [0, 0, 0], "radius": 0.5, "height": 1, ...}
//       an upright cylinder standing on the ground, centred on "center"; height 0 is a flat disc
//   {"type": "PolygonCollider", "center": [0, 0, 0], "points": [[x, z], ...], "height": 0, ...}
//       a flat area of the ground (its outline in x and z around "center"), or a block of that outline
//       "height" tall; a ray meets its top face
// "layer" names the physics layer ("Default" when not given). A trigger collider ("isTrigger": true) is a
// zone: rays pass through it unless asked otherwise, and bodies (PhysicsBody) raise enter and exit when
// their position comes inside or leaves it; see triggers.h.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/render/types.h"
#include "engine/world/physics.h"
#include "engine/world/triggers.h"

namespace qm {

class WorldTransform;

class Collider : public Component {
 public:
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }
  bool isTrigger() const { return trigger_; }
  void setTrigger(bool on) { trigger_ = on; }
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c) { center_ = c; }

  // The distance along `ray` at which it first meets the shape (0 when it starts inside), or none.
  std::optional<float> intersect(const Ray& ray) const;
  // Whether a world point lies inside the shape (its edges count).
  bool contains(Vec3 world) const;

  // A zone's contacts, for listeners outside the two objects (they are told after the components).
  Event<const TriggerContact&> entered;
  Event<const TriggerContact&> exited;

  void onEnable() override;
  void onDisable() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 protected:
  // The same, in the collider's own space (before its object's yaw and scale, center not yet applied).
  virtual std::optional<float> intersectLocal(Vec3 origin, Vec3 direction) const = 0;
  virtual bool containsLocal(Vec3 p) const = 0;

 private:
  const WorldTransform* placement() const;
  int layer_ = PhysicsLayers::kDefault;
  bool trigger_ = false;
  Vec3 center_{};
};

class BoxCollider : public Collider {
 public:
  Vec3 size() const { return size_; }
  void setSize(Vec3 s) { size_ = s; }
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 protected:
  std::optional<float> intersectLocal(Vec3 origin, Vec3 direction) const override;
  bool containsLocal(Vec3 p) const override;

 private:
  Vec3 size_{1, 1, 1};
};

class CircleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float r) { radius_ = r; }
  float height() const { return height_; }
  void setHeight(float h) { height_ = h; }
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 protected:
  std::optional<float> intersectLocal(Vec3 origin, Vec3 direction) const override;
  bool containsLocal(Vec3 p) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 1;
};

class PolygonCollider : public Collider {
 public:
  // The outline, x and z around the center.
  const std::vector<Vec2>& points() const { return points_; }
  void setPoints(std::vector<Vec2> points) { points_ = std::move(points); }
  float height() const { return height_; }
  void setHeight(float h) { height_ = h; }
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 protected:
  std::optional<float> intersectLocal(Vec3 origin, Vec3 direction) const override;
  bool containsLocal(Vec3 p) const override;

 private:
  bool inside(float x, float z) const;
  std::vector<Vec2> points_;
  float height_ = 0;
};

}  // namespace qm
