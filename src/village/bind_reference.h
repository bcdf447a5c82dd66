#pragma once
// Fills a field from a template's "@path" property. The village's rows and dialogs may be used before they
// wake (a copy made under a hidden parent wakes only when shown), so they bind their references on first
// use as well as in awake; a field that is already set is left alone.
#include <string_view>
#include <type_traits>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace qm {

template <class T>
void bindReference(const Component& owner, std::string_view property, Ref<T>& field) {
  if (field) return;
  GameObject* target = owner.reference(property);
  if (!target) return;
  if constexpr (std::is_same_v<T, GameObject>) field = Ref<GameObject>(target);
  else field = Ref<T>(target->getComponent<T>());
}

}  // namespace qm
