#pragma once
// The farmer: the figure the user walks around by tapping the ground. A touch that begins on the interface
// does not walk it, and for a quarter second after such a touch the ground does not answer either. It runs
// while the backpack is empty and walks, with the bag on its back, once it carries something. Picking at an
// area stands it still for two seconds with the picking animation; the products go into the backpack at
// once. One scene instance.
//   {"type":"Farmer", "animator":"@Figure", "attachedPoint":"@AttachedPoint", "bag":"@Figure/Bag",
//    "movePoint":"@/Marker", "runSpeed":4.5, "walkSpeed":3, "mLayer":["Ground"]}
// The object carries a NavMeshAgent (the walking) and a PhysicsBody (what the areas' zones feel).
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "core/item.h"
#include "core/singleton_mono.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/world/physics.h"
#include "engine/world/vec3.h"

namespace qm {

class Animator;
class NavMeshAgent;

class Farmer : public SingletonMono<Farmer> {
 public:
  static constexpr const char* kTag = "[Farmer]";
  // Seconds a touch on the interface keeps the ground from answering.
  static constexpr float kUiCooldown = 0.25f;
  static constexpr double kPickSeconds = 2;
  static constexpr int kRequestedFrameRate = 120;

  Ref<Animator> animator;
  Ref<GameObject> attachedPoint;
  Ref<GameObject> bag;
  Ref<GameObject> movePoint;
  float runSpeed = 4.5f;
  float walkSpeed = 3;
  Ref<NavMeshAgent> mAgent;
  LayerMask mLayer;
  Vec3 mPreviousPosition;
  bool mIsAction = false;
  Vec3 destination;
  RoutineHandle mPickingRoutine;
  float touchCooldown = 0;

  GameObject* AttachedPoint() const { return attachedPoint.get(); }

  // Picks at `location` (the routine runs once however often this is called while it does) and adds
  // `value` of `type` to the backpack at once.
  void Pick(Vec3 location, Item type, std::int32_t value);
  // The working animation, facing `location` when one is given; no wait.
  void SetPicking(std::optional<Vec3> location);
  void SetIdle();
  // Stops walking and hides the destination marker.
  void Stop();
  // The horizontal distance moved during the last physics step.
  float speed() const { return speed_; }

  void awake() override;
  void start() override;
  void update() override;
  void fixedUpdate() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  Routine PickingRoutine(Vec3 location);
  void TurnTowards(Vec3 location);
  void Bind();
  bool bound_ = false;
  float speed_ = 0;
  unsigned long pressesSeen_ = 0;
};

}  // namespace qm
