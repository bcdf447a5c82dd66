#include "engine/world/triggers.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/world/colliders.h"
#include "engine/world/world.h"
#include "engine/world/world_transform.h"

namespace qm {

void PhysicsBody::onEnable() { World::current().add(this); }
void PhysicsBody::onDisable() { World::current().remove(this); }

bool World::inContact(const Collider& zone, const PhysicsBody& body) const {
  return std::any_of(contacts_.begin(), contacts_.end(),
                     [&](const Contact& c) { return c.zone == &zone && c.body == &body; });
}

void World::deliver(const Contact& c, bool entered) {
  // Held weakly: a listener may destroy either side, or the other listeners.
  Ref<Collider> zone(c.zone);
  Ref<PhysicsBody> body(c.body);
  std::vector<Ref<Component>> listeners;
  for (GameObject* o : {&c.zone->gameObject(), &c.body->gameObject()})
    for (const auto& comp : o->components())
      if (dynamic_cast<TriggerListener*>(comp.get())) listeners.emplace_back(comp.get());
  for (auto& l : listeners) {
    if (!zone || !body) return;
    Component* comp = l.get();
    // An object on its way out hears nothing more.
    if (!comp || !comp->isActiveAndEnabled() || comp->gameObject().destroyPending()) continue;
    TriggerContact contact{*zone, *body};
    auto* listener = dynamic_cast<TriggerListener*>(comp);
    entered ? listener->onTriggerEnter(contact) : listener->onTriggerExit(contact);
  }
  if (!zone || !body) return;
  TriggerContact contact{*zone, *body};
  entered ? zone->entered(contact) : zone->exited(contact);
}

void World::endContacts(const Collider* zone, const PhysicsBody* body) {
  std::vector<Contact> ended;
  std::erase_if(contacts_, [&](const Contact& c) {
    bool ends = (zone && c.zone == zone) || (body && c.body == body);
    if (ends) ended.push_back(c);
    return ends;
  });
  for (const auto& c : ended) deliver(c, false);
}

void World::fixedStep() {
  // Decided first for every pair, then told: a listener that moves or disables things acts on the next step.
  std::vector<Contact> entering, leaving;
  for (Collider* zone : colliders_) {
    if (!zone->isTrigger()) continue;
    for (PhysicsBody* body : bodies_) {
      bool inside = zone->contains(WorldTransform::positionOf(body->gameObject()));
      bool was = inContact(*zone, *body);
      if (inside && !was) entering.push_back({zone, body});
      if (!inside && was) leaving.push_back({zone, body});
    }
  }
  for (const auto& c : leaving) {
    auto before = contacts_.size();
    std::erase_if(contacts_, [&](const Contact& k) { return k.zone == c.zone && k.body == c.body; });
    if (contacts_.size() != before) deliver(c, false);
  }
  for (const auto& c : entering) {
    // A listener told earlier in this step may have disabled one side; its registration would be gone.
    if (std::find(colliders_.begin(), colliders_.end(), c.zone) == colliders_.end()) continue;
    if (std::find(bodies_.begin(), bodies_.end(), c.body) == bodies_.end()) continue;
    if (inContact(*c.zone, *c.body)) continue;
    contacts_.push_back(c);
    deliver(c, true);
  }
}

}  // namespace qm
