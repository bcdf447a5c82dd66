#pragma once
// What the farmer carries: a static front over the player data's backpack that tells the views when it
// changed. Taking products out is adding a negative amount.
#include <cstdint>

#include "core/item.h"
#include "engine/event.h"

namespace qm {

class Backpack {
 public:
  Backpack() = delete;

  // Raised after every change made here, once the change is saved.
  static Event<> OnUpdated;

  static std::int32_t Get(Item type);
  // Adds `value` (negative to take out; the count never goes below 0), saves, then raises OnUpdated.
  static void Add(Item type, std::int32_t value);
  // Deletes the entry of `type`, saves, raises OnUpdated; returns the count it held (0 without one).
  static std::int32_t Remove(Item type);
  // True when no kind is held above 0.
  static bool IsEmpty();
  // Raises OnUpdated only, for changes made directly on the player data.
  static void NotifyUpdated();
};

}  // namespace qm
