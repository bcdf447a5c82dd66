#pragma once
// Scene-object singletons: the object registers itself when it is created; a later one replaces it.
#include "engine/component.h"
#include "engine/ref.h"

namespace qm {

template <class T>
class SingletonMono : public Component {
 public:
  // None before the object exists and after it was destroyed.
  static T* GetInstance() { return instance.get(); }

 protected:
  // Subclasses that react to creation call this first.
  void awake() override { instance = Ref<T>(static_cast<T*>(this)); }
  static inline Ref<T> instance;
};

}  // namespace qm
