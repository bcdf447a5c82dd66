/*
 * Ties a component's enable state to its callbacks and keeps its message handlers and named object
 * references. Routine calls pass through to the current engine's runner with this component as
 * owner. enableDelivered_ pairs each onEnable with one onDisable, and the engine's destroy code
 * reads and clears the same flag.
 */
#include "engine/component.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/object.h"

namespace qm {

const std::string& Component::objectName() const { return owner_->name(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The new value is already stored, so an inactive or not yet awoken component changes state
  // without a callback.
  if (destroyed_ || !owner_ || !owner_->activeInHierarchy() || !awoken_) return;
  if (on && !enableDelivered_) {
    // Flipped before the callback, so a setEnabled(false) made inside onEnable still delivers the
    // matching onDisable.
    enableDelivered_ = true;
    onEnable();
  } else if (!on && enableDelivered_) {
    enableDelivered_ = false;
    onDisable();
  }
}

RoutineHandle Component::startRoutine(Routine routine) {
  return Engine::require().routines().start(this, std::move(routine));
}

void Component::stopRoutine(const RoutineHandle& handle) {
  // A handle to another component's routine is ignored.
  if (handle.state() && handle.state()->ownerRaw == this) Engine::require().routines().stop(handle.state());
}

void Component::stopAllRoutines() { Engine::require().routines().stopOwnedBy(this); }

void Component::onMessage(const std::string& method, MessageHandler handler) {
  messageHandlers_[method] = std::move(handler);
}

bool Component::receiveMessage(const std::string& method, const std::string& text) {
  auto it = messageHandlers_.find(method);
  if (it == messageHandlers_.end() || destroyed_) return false;
  auto handler = it->second;  // the handler may replace itself
  handler(text);
  return true;
}

GameObject* Component::reference(std::string_view property) const {
  for (const auto& [name, target] : references_)
    if (name == property) return target.get();
  return nullptr;
}

std::string Component::listReferenceName(std::string_view property, size_t index) {
  return std::string(property) + "[" + std::to_string(index) + "]";
}

std::vector<GameObject*> Component::references(std::string_view property) const {
  std::vector<GameObject*> out;
  for (size_t i = 0;; ++i) {
    const std::string name = listReferenceName(property, i);
    auto it = std::find_if(references_.begin(), references_.end(), [&](const auto& r) { return r.first == name; });
    // The first missing index ends the list: with [0] and [2] held, only [0] is returned.
    if (it == references_.end()) return out;
    out.push_back(it->second.get());
  }
}

void Component::setReference(const std::string& property, GameObject* target) {
  for (auto& [name, held] : references_)
    if (name == property) {
      // Replacing in place keeps one entry per name.
      held = Ref<GameObject>(target);
      return;
    }
  references_.emplace_back(property, Ref<GameObject>(target));
}

}  // namespace qm
