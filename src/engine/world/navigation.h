#pragma once
// Walking in the world. A NavigationSurface (one per scene, on any object) turns the scene's ground into a
// navigation mesh the first time an agent needs it: the tops of the solid colliders on the walkable layer
// are the ground, and the footprints of the solid colliders on the blocked layers are cut out of it.
//   {"type": "NavigationSurface", "walkableLayer": "Ground", "blockedLayers": ["Blocked"], "agentRadius": 0.4}
// A NavMeshAgent moves its object's WorldTransform along paths on that surface and turns it to face where
// it walks; it steps every frame.
//   {"type": "NavMeshAgent", "speed": 3.5, "stoppingDistance": 0, "angularSpeed": 720}
// The agent stands on the surface from the first time it is used (placed where its object stands); an
// object standing off the surface keeps its place and `isOnNavMesh` is false.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_ground.h"
#include "engine/nav/nav_mesh.h"
#include "engine/status.h"
#include "engine/world/vec3.h"

namespace qm {

class NavigationSurface : public Component {
 public:
  // The active surface of the current engine (the first when several are), or null.
  static NavigationSurface* main();

  // The mesh, built on first use from the colliders present then; null when the build failed (logged once
  // with the reason).
  std::shared_ptr<const nav::NavSurface> surface();
  const Status& status() const { return status_; }
  // Forgets the mesh, so the next use builds it again from the colliders present then.
  void rebuild();

  // The ground and obstacles the colliders of the world make now.
  nav::Ground groundFromColliders() const;

  nav::NavMeshSettings& settings() { return settings_; }

  void onEnable() override;
  void onDisable() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  std::string walkableLayer_ = "Ground";
  std::vector<std::string> blockedLayers_{"Blocked"};
  nav::NavMeshSettings settings_;
  std::shared_ptr<nav::NavMesh> mesh_;
  bool built_ = false;
  bool readBack_ = false;  // the mesh was read back from the mesh folder
  Status status_;
};

class NavMeshAgent : public Component {
 public:
  // Each of these stands the agent on the surface first (see above).
  bool setDestination(Vec3 target);
  Vec3 destination();
  bool pathPending();
  bool hasPath();
  float remainingDistance();
  bool isOnNavMesh();
  // Moves the agent and its object to `position` at once; true when it lies on the surface.
  bool warp(Vec3 position);
  void resetPath();
  Vec3 velocity();

  float speed() const { return speed_; }
  void setSpeed(float unitsPerSecond);
  float stoppingDistance() const { return stoppingDistance_; }
  void setStoppingDistance(float distance);
  float angularSpeed() const { return angularSpeed_; }
  void setAngularSpeed(float degreesPerSecond);

  // The plain agent underneath; null while there is no surface.
  nav::NavAgent* agent();

  void update() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  void place();
  std::optional<nav::NavAgent> agent_;
  std::weak_ptr<const nav::NavSurface> placedOn_;
  float speed_ = 3.5f;
  float stoppingDistance_ = 0;
  float angularSpeed_ = 720;
};

}  // namespace qm
