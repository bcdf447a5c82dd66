/*
 * Keeps the registries that components join and leave, and ties the world to the engine's loop
 * through two hooks. Removing a collider or body also ends its contacts, which tells the trigger
 * listeners before remove returns.
 */
#include "engine/world/world.h"
#include "engine/world/ground_layer.h"
#include "engine/world/navigation.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/template.h"
#include "engine/world/animator.h"
#include "engine/world/colliders.h"
#include "engine/world/depth_of_field.h"
#include "engine/world/triggers.h"
#include "engine/world/world_sprite.h"
#include "engine/world/world_transform.h"

namespace qm {

namespace {
template <class T>
void erase(std::vector<T*>& list, const T* item) {
  std::erase(list, item);
}
}  // namespace

World::World(Engine& engine) : ground_(std::make_unique<GroundLayer>()) {
  // Both hooks hold a bare `this`, so the world must outlive their last call.
  engine.addFixedStepHook([this] { fixedStep(); });
  engine.addLateFrameHook([this] { lateFrame(); });
}

// Defined here because destroying the unique_ptr needs the complete GroundLayer.
World::~World() = default;

World& World::current() { return Engine::require().extension<World>(); }

void World::remove(WorldCamera* c) { erase(cameras_, c); }

void World::remove(Collider* c) {
  // Unregistered before the exits go out: fixedStep looks pairs up in the registries before an
  // enter, so this zone cannot be entered again. The null body matches no contact by itself.
  erase(colliders_, c);
  endContacts(c, nullptr);
}

void World::remove(PhysicsBody* b) {
  erase(bodies_, b);
  endContacts(nullptr, b);
}

void World::remove(WorldSprite* s) { erase(sprites_, s); }

void drawWorld(Renderer& renderer) {
  Engine* e = Engine::current();
  if (World* w = e ? e->findExtension<World>() : nullptr) w->draw(renderer);
}

void registerWorldComponents() {
  ComponentTypes::add<WorldTransform>("WorldTransform");
  ComponentTypes::add<WorldCamera>("WorldCamera");
  ComponentTypes::add<BoxCollider>("BoxCollider");
  ComponentTypes::add<CircleCollider>("CircleCollider");
  ComponentTypes::add<PolygonCollider>("PolygonCollider");
  ComponentTypes::add<PhysicsBody>("PhysicsBody");
  ComponentTypes::add<WorldSprite>("WorldSprite");
  ComponentTypes::add<Animator>("Animator");
  ComponentTypes::add<DepthOfField>("DepthOfField");
  ComponentTypes::add<NavigationSurface>("NavigationSurface");
  ComponentTypes::add<NavMeshAgent>("NavMeshAgent");
}

}  // namespace qm
