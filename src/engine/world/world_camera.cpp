/*
 * Turns a camera's transform and settings into a CameraView, which maps between world and canvas.
 * view() computes it afresh on each call, so setters and transform changes need no invalidation.
 * Screen queries go through rayThrough, and screenToWorld then cuts that ray with a level plane.
 */
#include "engine/world/world_camera.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/render/canvas_transform.h"
#include "engine/world/world.h"
#include "engine/world/world_json.h"
#include "engine/world/world_transform.h"

namespace qm {

namespace {
// A camera at or below the ground would see the world infinitely large: its distance is kept at least this.
constexpr float kMinDistance = 0.5f;
// How far behind the camera a ray through the screen starts, so that nothing it passes is left out.
constexpr float kRayBackoff = 1000.f;
}  // namespace

Vec2 CameraView::toScreen(Vec3 world) const {
  Vec3 rel = world - position;
  // Canvas y grows downwards, hence the minus: at 100 pixels per unit and centre y 960, a point 2
  // units up lands at 760.
  return {centre.x + rel.dot(right) * pixelsPerUnit, centre.y - rel.dot(up) * pixelsPerUnit};
}

// Undoes toScreen on the plane through the camera, then steps back. Distances along the ray
// therefore count from 1000 units behind that plane, which a maxDistance given to a raycast has to
// include.
Ray CameraView::rayThrough(Vec2 screen) const {
  float across = (screen.x - centre.x) / pixelsPerUnit;
  float along = (centre.y - screen.y) / pixelsPerUnit;
  Vec3 onPlane = position + right * across + up * along;
  return {onPlane - forward * kRayBackoff, forward};
}

WorldCamera* WorldCamera::main() {
  Engine* e = Engine::current();
  World* w = e ? e->findExtension<World>() : nullptr;
  if (!w) return nullptr;
  WorldCamera* first = nullptr;
  for (WorldCamera* c : w->cameras()) {
    // Cameras are marked main by default, so among several the one enabled earliest wins; enabling
    // one again puts it last.
    if (c->isMain()) return c;
    if (!first) first = c;
  }
  return first;
}

Vec3 WorldCamera::position() const { return WorldTransform::positionOf(gameObject()); }

CameraView WorldCamera::view() const {
  CameraView v;
  v.position = position();
  const auto* t = gameObject().getComponent<WorldTransform>();
  // The object's own transform wins over an ancestor's; with neither, the yaw is 0.
  const WorldTransform* turned = t ? t : WorldTransform::parentOf(gameObject());
  float yaw = turned ? turned->yaw() : 0.f;
  // The lower bound keeps the sine above zero for the division below. The setters store values
  // unclamped.
  float pitch = std::clamp(pitch_, 1.f, 90.f) * kDegreesToRadians;
  float sp = std::sin(pitch), cp = std::cos(pitch);
  Vec3 ahead = yawForward(yaw);
  v.right = rotateYaw({1, 0, 0}, yaw);
  v.forward = Vec3{ahead.x * cp, -sp, ahead.z * cp};
  v.up = Vec3{ahead.x * sp, cp, ahead.z * sp};
  v.sinPitch = sp;
  // Distance to the ground along the view, not straight down: 10 units up at pitch 30 gives 10 /
  // 0.5 = 20.
  float distance = std::max(kMinDistance, (v.position.y - groundHeight_) / sp);
  float fov = std::clamp(fieldOfView_, 1.f, 170.f) * kDegreesToRadians;
  // Half the canvas height spans half the field of view: 960 / tan(15°) is about 3583 for 30
  // degrees, so a distance of 20 gives about 179 pixels per unit.
  float focal = (kCanvasReferenceSize.y / 2.f) / std::tan(fov / 2.f);
  v.pixelsPerUnit = focal / distance;
  v.centre = {kCanvasReferenceSize.x / 2.f, kCanvasReferenceSize.y / 2.f};
  return v;
}

std::optional<Vec3> WorldCamera::screenToWorld(Vec2 screen, float height) const {
  Ray ray = screenPointToRay(screen);
  // Guards the division. The pitch clamp in view() already keeps the slope at 0.017 or steeper.
  if (std::abs(ray.direction.y) < 1e-6f) return std::nullopt;
  float t = (height - ray.origin.y) / ray.direction.y;
  return ray.at(t);
}

void WorldCamera::onEnable() { World::current().add(this); }
void WorldCamera::onDisable() { World::current().remove(this); }

PropertyList WorldCamera::declaredProperties() {
  // These names must match the keys load reads.
  return {prop::number("pitch"), prop::number("fieldOfView"), prop::number("groundHeight"), prop::boolean("main"),
          prop::color("background"), prop::integer("stillFrameRate")};
}

void WorldCamera::load(const nlohmann::json& props) {
  worldjson::read(props, "pitch", pitch_);
  worldjson::read(props, "fieldOfView", fieldOfView_);
  worldjson::read(props, "groundHeight", groundHeight_);
  worldjson::read(props, "main", main_);
  worldjson::read(props, "background", background_);
  worldjson::read(props, "stillFrameRate", stillFrameRate_);
}

}  // namespace qm
