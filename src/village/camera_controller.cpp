/*
 * Moves the rig towards its target late in each frame, or parks it close to the farmer for the
 * focus view. Both paths share isFocus: while it is set, lateUpdate returns early and the position
 * written by SetFocus stands. SetFocus also switches the blur and the farmer's own updates.
 */
#include "village/camera_controller.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/time.h"
#include "engine/world/depth_of_field.h"
#include "engine/world/world_transform.h"
#include "village/bind_reference.h"
#include "village/farmer.h"
#include "village/game_manager.h"

namespace qm {

void CameraController::awake() {
  SingletonMono<CameraController>::awake();
  bindReference(*this, "followTarget", followTarget);
  bindReference(*this, "field", field);
  if (field) field->setEnabled(false);
}

void CameraController::lateUpdate() {
  auto* rig = gameObject().getComponent<WorldTransform>();
  if (isFocus || !rig || !followTarget) return;
  // The share of the remaining way covered this frame: 0.02 s gives 0.03, or 3 percent. The upper
  // limit keeps a very long frame from overshooting the target.
  const float k = std::clamp(static_cast<float>(Time::deltaTime()) * kFollowRate, 0.f, 1.f);
  const Vec3 from = rig->position();
  const Vec3 target = followTarget->position();
  // The last thousandth of a unit at once: a rig that creeps on forever would never let the view stand still.
  Vec3 to = (target - from).length() < kSettled ? target : from + (target - from) * k;
  // Clamped after the step: with maxX 10 and a target at 12, the rig rests at 10.
  to.x = std::clamp(to.x, minX, maxX);
  to.z = std::clamp(to.z, minZ, maxZ);
  rig->setPosition(to);
}

void CameraController::SetFocus(bool focus) {
  isFocus = focus;
  auto* rig = gameObject().getComponent<WorldTransform>();
  const Vec3 target = followTarget ? followTarget->position() : Vec3{};
  if (rig) rig->setPosition({rig->position().x, focus ? kFocusHeight : 0, target.z + (focus ? kFocusAhead : 0)});
  Farmer* farmer = Farmer::GetInstance();
  if (farmer) farmer->setEnabled(!focus);
  if (field) field->setEnabled(focus);
  if (focus) {
    // The manager knows the current area and turns the farmer to its anchor; before an area was
    // entered nothing happens.
    if (GameManager* manager = GameManager::GetInstance()) manager->SetFarmer();
  } else if (farmer) {
    farmer->SetIdle();
  }
}

void CameraController::load(const nlohmann::json& props) {
  for (auto [key, field] : {std::pair{"minX", &minX}, {"maxX", &maxX}, {"minZ", &minZ}, {"maxZ", &maxZ}})
    if (props.contains(key)) *field = props[key].get<float>();
}

PropertyList CameraController::declaredProperties() {
  return {prop::number("minX"), prop::number("maxX"), prop::number("minZ"), prop::number("maxZ"),
          prop::object("followTarget"), prop::object("field")};
}

}  // namespace qm
