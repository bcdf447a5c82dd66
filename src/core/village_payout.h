#pragma once
// How the rewards of a focus period reach the village, for the focus reward screen and the lucky wheel:
// experience through the level dialog, products into the backpack through the farmer's pick at the
// production area where the order was placed. The village scene manager registers itself while it exists.
// Main thread only.
#include <cstdint>
#include <optional>

#include "core/current_instance.h"
#include "core/item.h"

namespace qm {

class VillagePayout : public CurrentInstance<VillagePayout> {
 public:
  virtual ~VillagePayout() = default;
  // The kind of the current product of the area the farmer last entered (it stays after leaving the area);
  // none before the farmer has entered any area.
  virtual std::optional<Item> CurrentAreaProductType() const = 0;
  // The farmer picks at the current area: `amount` of `item` goes into the backpack at once and
  // "+amount" floats over the farmer's head.
  virtual void OnFarmerPickItem(Item item, std::int32_t amount) = 0;
  // The farmer goes back to its idle animation.
  virtual void SetFarmerIdle() = 0;
  // A uniformly random whole number from `min` to `max` - 1 (`min` when `max` is not above it), added to the
  // player's experience at once with the level check; returns it.
  virtual std::int32_t GenerateExp(std::int32_t min, std::int32_t max) = 0;
};

}  // namespace qm
