/*
 * Turns touches on the ground into walking and keeps the figure's look in step with its movement.
 * update picks the destination from a touch and hands it to the agent; fixedUpdate measures the
 * distance really moved and sets animation, bag, walking speed and marker from it. Pick and its
 * routine share mIsAction with fixedUpdate, which holds the agent still while the flag is set.
 */
#include "village/farmer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui/ui_system.h"
#include "engine/world/animator.h"
#include "engine/world/navigation.h"
#include "engine/world/world_camera.h"
#include "engine/world/world_transform.h"
#include "village/backpack.h"
#include "village/bind_reference.h"
#include "village/layer_type.h"

namespace qm {

void Farmer::Bind() {
  if (bound_) return;
  bound_ = true;
  bindReference(*this, "animator", animator);
  bindReference(*this, "attachedPoint", attachedPoint);
  bindReference(*this, "bag", bag);
  bindReference(*this, "movePoint", movePoint);
  if (!animator) animator = Ref<Animator>(gameObject().getComponentInChildren<Animator>());
  mAgent = Ref<NavMeshAgent>(gameObject().getComponent<NavMeshAgent>());
  // Ground is only the default: a mask that load has filled from "mLayer" is kept.
  if (mLayer == LayerMask()) mLayer = LayerMask::of({layerName(LayerType::Ground)});
}

void Farmer::awake() {
  SingletonMono<Farmer>::awake();
  Bind();
  // Both start at the farmer's own place, so the first physics step does not measure a jump from
  // the origin.
  mPreviousPosition = WorldTransform::positionOf(gameObject());
  destination = mPreviousPosition;
}

void Farmer::start() {
  Engine::require().setTargetFrameRate(kRequestedFrameRate);
  if (animator) animator->setUpdateMode(Animator::UpdateMode::Physics);
  if (movePoint) movePoint->setActive(false);
}

void Farmer::update() {
  touchCooldown = std::clamp(touchCooldown - static_cast<float>(Time::deltaTime()), 0.f, 1.f);
  Input& input = Input::get();
  // A press and release between two frames is a touch of this frame too.
  const bool touched = input.pointerHeld() || input.presses() != pressesSeen_;
  // Noted before the early returns, or a press over the interface would count as new again in the
  // next frame.
  pressesSeen_ = input.presses();
  if (!touched) return;
  const bool overUi = isPointerOverUI();
  log::info(std::string("isOverUI:") + (overUi ? "True" : "False"));
  if (overUi) {
    // Renewed on each touched frame over the interface, so the quarter second runs from the last
    // of them, not from the press.
    touchCooldown = kUiCooldown;
    return;
  }
  if (touchCooldown > 0) return;
  WorldCamera* camera = WorldCamera::main();
  if (!camera) return;
  RaycastHit hit;
  // A ray that misses the mask leaves the earlier destination in force.
  if (!Physics::raycast(camera->screenPointToRay({input.pointerX(), input.pointerY()}), hit, mLayer)) return;
  if (mAgent) mAgent->setDestination(hit.point);
  destination = hit.point;
}

void Farmer::fixedUpdate() {
  const Vec3 position = WorldTransform::positionOf(gameObject());
  // Distance per physics step, not per second: at 4.5 units a second, a step of 0.02 s gives 0.09.
  // The animator's "speed" is in this unit too.
  speed_ = position.groundDistance(mPreviousPosition);
  mPreviousPosition = position;

  const bool carrying = !Backpack::IsEmpty();
  if (bag) bag->setActive(carrying);
  if (animator) {
    animator->setFloat("speed", speed_);
    animator->setBool("isBackpack", carrying);
  }
  // Picking only sets the speed to 0 and does not reset the path here.
  if (mAgent) mAgent->setSpeed(mIsAction ? 0 : (carrying ? walkSpeed : runSpeed));
  if (movePoint) {
    if (auto* t = movePoint->getComponent<WorldTransform>()) t->setPosition(destination);
    movePoint->setActive(speed_ > 0);
  }
}

void Farmer::TurnTowards(Vec3 location) {
  auto* t = gameObject().getComponent<WorldTransform>();
  if (!t) return;
  const Vec3 from = t->position();
  // The farmer's own height is used, so the figure turns without tilting towards a higher anchor.
  t->lookAt({location.x, from.y, location.z});
}

void Farmer::Pick(Vec3 location, Item type, std::int32_t value) {
  // Two calls a second apart with 3 and 2 products play one animation but add all 5.
  if (!mPickingRoutine.valid() || mPickingRoutine.done()) mPickingRoutine = startRoutine(PickingRoutine(location));
  Backpack::Add(type, value);
}

Routine Farmer::PickingRoutine(Vec3 location) {
  TurnTowards(location);
  if (animator) animator->setTrigger("pick");
  mIsAction = true;
  co_await GameSeconds{kPickSeconds};
  mIsAction = false;
  mPickingRoutine = {};
}

void Farmer::SetPicking(std::optional<Vec3> location) {
  if (location) TurnTowards(*location);
  if (animator) {
    // Set here because fixedUpdate may not run to do it: the focus view disables this component
    // before asking for the pose.
    animator->setFloat("speed", 0);
    animator->setTrigger("pick");
  }
}

void Farmer::SetIdle() {
  if (animator) animator->setTrigger("idle");
}

void Farmer::Stop() {
  if (mAgent) mAgent->resetPath();
  // Hidden at once instead of at the next physics step.
  if (movePoint) movePoint->setActive(false);
}

void Farmer::load(const nlohmann::json& props) {
  if (props.contains("runSpeed")) runSpeed = props["runSpeed"].get<float>();
  if (props.contains("walkSpeed")) walkSpeed = props["walkSpeed"].get<float>();
  if (props.contains("mLayer")) {
    LayerMask mask;
    for (const auto& name : props["mLayer"]) mask = mask | LayerMask::layer(PhysicsLayers::layerOf(name.get<std::string>()));
    mLayer = mask;
  }
}

PropertyList Farmer::declaredProperties() {
  return {prop::object("animator"), prop::object("attachedPoint"), prop::object("bag"), prop::object("movePoint"),
          prop::number("runSpeed"),  prop::number("walkSpeed"),      prop::strings("mLayer")};
}

}  // namespace qm
