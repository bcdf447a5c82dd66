/*
 * Settles in awake which object holds the shared slot: a newcomer that finds another live holder
 * destroys its own object, otherwise it takes the slot and survives scene changes.
 */
#include "ui/persistent_event_system.h"

#include "engine/object.h"

namespace qm {

void PersistentEventSystem::awake() {
  GameObject* self = &gameObject();
  // Comparing with self lets the holder pass awake again without destroying itself.
  if (GameObject* existing = kept_.get(); existing && existing != self) {
    destroy(self);
    return;
  }
  kept_ = Ref<GameObject>(self);
  self->dontDestroyOnLoad();
}

GameObject* PersistentEventSystem::Kept() { return kept_.get(); }

}  // namespace qm
