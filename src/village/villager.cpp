/*
 * Sends a character walking between random points and hides it while it waits. After an arrival
 * update counts the wait down; at zero SetOff shows the character, moves the agent to one point
 * and gives it another as goal, and the next arrival starts a new wait.
 */
#include "village/villager.h"

#include <nlohmann/json.hpp>

#include "core/random.h"
#include "engine/time.h"
#include "engine/world/navigation.h"
#include "engine/world/world_transform.h"
#include "village/bind_reference.h"

namespace qm {

float Villager::DrawWaitingTime() const { return Random::Shared().Range(minWaitTime, maxWaitTime); }

void Villager::awake() {
  bindReference(*this, "character", character);
  for (GameObject* p : references("randomPoints"))
    if (p) randomPoints.emplace_back(p);
  mAgent = Ref<NavMeshAgent>(gameObject().getComponent<NavMeshAgent>());
  if (character) character->setActive(false);
  mWaitingTime = DrawWaitingTime();
}

void Villager::update() {
  // Off the navigation mesh the countdown stands still too.
  if (!mAgent || !mAgent->isOnNavMesh()) return;
  // A path still being computed does not count as arrived, since its remaining distance means
  // nothing yet.
  const bool arrived = !mAgent->pathPending() && mAgent->remainingDistance() <= mAgent->stoppingDistance();
  if (!arrived) {
    // Redrawn in each walking frame, so the countdown begins with a full, fresh wait on arrival.
    mWaitingTime = DrawWaitingTime();
    return;
  }
  if (character) character->setActive(false);
  mWaitingTime -= static_cast<float>(Time::deltaTime());
  if (mWaitingTime <= 0) SetOff();
}

void Villager::SetOff() {
  // Start and goal must differ, so with fewer than two points the character stays hidden.
  if (randomPoints.size() < 2) return;
  if (character) character->setActive(true);
  const int count = static_cast<int>(randomPoints.size());
  const int from = Random::Shared().Range(0, count);
  // Any point but the first: a draw among the others.
  int to = Random::Shared().Range(0, count - 1);
  // With 4 points and from = 1 the draw gives 0 to 2: 0 stays 0, while 1 and 2 become 2 and 3, so
  // 1 itself cannot come up.
  if (to >= from) ++to;
  GameObject* start = randomPoints[from].get();
  GameObject* goal = randomPoints[to].get();
  if (!start || !goal) return;
  // The warp comes before setDestination so that the path is planned from the new starting point.
  mAgent->warp(WorldTransform::positionOf(*start));
  if (auto* t = gameObject().getComponent<WorldTransform>(); t && start->getComponent<WorldTransform>())
    t->setYaw(start->getComponent<WorldTransform>()->yaw());
  mAgent->setDestination(WorldTransform::positionOf(*goal));
}

void Villager::load(const nlohmann::json& props) {
  if (props.contains("minWaitTime")) minWaitTime = props["minWaitTime"].get<float>();
  if (props.contains("maxWaitTime")) maxWaitTime = props["maxWaitTime"].get<float>();
}

PropertyList Villager::declaredProperties() {
  return {prop::number("minWaitTime"), prop::number("maxWaitTime"), prop::object("character"),
          prop::objects("randomPoints")};
}

}  // namespace qm
