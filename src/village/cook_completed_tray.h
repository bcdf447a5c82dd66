#pragma once
// The tray of finished dishes waiting to be collected: a static front over the player data's tray that
// tells the views when it changed.
#include <cstdint>

#include "core/item.h"
#include "core/save/nrbf/dotnet_dictionary.h"
#include "engine/event.h"

namespace qm {

class CookCompletedTray {
 public:
  CookCompletedTray() = delete;

  // Raised after every change made here, once the change is saved.
  static Event<> OnUpdated;

  // Adds `amount` finished dishes, saves and raises OnUpdated; an amount of 0 does nothing at all.
  static void Add(Item type, std::int32_t amount);
  static std::int32_t Get(Item type);
  // Item value to count, in the map's order.
  static DotNetDictionary<std::int32_t, std::int32_t>& GetAll();
  // Moves up to `claimAmount` dishes into the backpack. When something moved, raises Backpack.OnUpdated
  // and then OnUpdated. Returns the amount moved.
  static std::int32_t ClaimToBackpack(Item type, std::int32_t claimAmount);
};

}  // namespace qm
