#pragma once
// Keeps one UI input-event object for the whole run: the first one created is kept across scene changes,
// any later one destroys itself.
//   {"type":"PersistentEventSystem"}
#include "engine/component.h"
#include "engine/ref.h"

namespace qm {

class GameObject;

class PersistentEventSystem : public Component {
 public:
  void awake() override;
  // The kept object, or none.
  static GameObject* Kept();

 private:
  static inline Ref<GameObject> kept_;
};

}  // namespace qm
