/*
 * Numbers layer names on demand and casts rays against the colliders of the current engine's
 * world. The names sit in one process-wide table behind a mutex, and a name's index there is both
 * its layer number and its bit in a LayerMask. raycast walks the world's registry once and keeps
 * the closest hit so far.
 */
#include "engine/world/physics.h"

#include <mutex>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/world/colliders.h"
#include "engine/world/world.h"

namespace qm {

namespace {

struct LayerNames {
  std::mutex mutex;
  std::vector<std::string> names{"Default"};
  bool warned = false;
};

LayerNames& layerNames() {
  static LayerNames n;
  return n;
}

}  // namespace

int PhysicsLayers::layerOf(std::string_view name) {
  LayerNames& n = layerNames();
  std::lock_guard lock(n.mutex);
  for (size_t i = 0; i < n.names.size(); ++i)
    if (n.names[i] == name) return static_cast<int>(i);
  if (n.names.size() >= kMaxLayers) {
    if (!std::exchange(n.warned, true))
      log::warning("[Physics] no room for the layer \"" + std::string(name) + "\": all 32 layers are named");
    return -1;
  }
  // Names are only ever appended, so a number handed out stays valid.
  n.names.emplace_back(name);
  return static_cast<int>(n.names.size() - 1);
}

std::string PhysicsLayers::nameOf(int layer) {
  LayerNames& n = layerNames();
  std::lock_guard lock(n.mutex);
  return layer >= 0 && static_cast<size_t>(layer) < n.names.size() ? n.names[static_cast<size_t>(layer)]
                                                                   : std::string{};
}

LayerMask LayerMask::of(std::initializer_list<std::string_view> names) {
  LayerMask mask;
  // An unknown name is registered here; one that gets -1 adds no bit. With "Default" at 0 and a
  // new name at 1, the bits are 1 | 2 = 3.
  for (auto name : names) mask = mask | layer(PhysicsLayers::layerOf(name));
  return mask;
}

bool Physics::raycast(const Ray& ray, RaycastHit& hit, LayerMask mask, float maxDistance, TriggerQuery triggers) {
  Engine* e = Engine::current();
  World* world = e ? e->findExtension<World>() : nullptr;
  if (!world) return false;
  bool found = false;
  float nearest = maxDistance;
  for (Collider* c : world->colliders()) {
    if (!mask.contains(c->layer())) continue;
    if (c->isTrigger() && triggers == TriggerQuery::Ignore) continue;
    // Both limits are inclusive: with hits at 7, 4 and 4, the second 4 wins. `hit` is left
    // untouched when nothing is met.
    if (auto d = c->intersect(ray); d && *d <= nearest) {
      nearest = *d;
      hit = RaycastHit{ray.at(*d), *d, c, &c->gameObject()};
      found = true;
    }
  }
  return found;
}

}  // namespace qm
