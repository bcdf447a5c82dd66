#pragma once
// The shelf stock, the products on sale: a static front over the player data's per-kind counts that
// tells the views when it changed.
#include <cstdint>

#include "core/item.h"
#include "engine/event.h"

namespace qm {

class Storage {
 public:
  Storage() = delete;

  // Raised after every change made here, once the change is saved.
  static Event<> OnUpdated;

  // The stock of `type`; 0 (with a warning) for a value that is no product kind.
  static std::int32_t Get(Item type);
  // Adds `value` (the stock never goes below 0), saves, then raises OnUpdated.
  static void Add(Item type, std::int32_t value);
  // Takes up to `value` off the shelf, saves, raises OnUpdated; returns the amount really taken.
  static std::int32_t Remove(Item type, std::int32_t value);
  // True when no kind is stocked above 0.
  static bool IsEmpty();
};

}  // namespace qm
