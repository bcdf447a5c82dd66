/*
 * Passes reads and changes of the shelf stock through to the player data, which holds the counts;
 * nothing is cached here. Add and Remove raise OnUpdated after the change, so a listener calling
 * Get sees the new count.
 */
#include "village/storage.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/player_data_mgr.h"
#include "engine/log.h"

namespace qm {

// Starts with one empty handler, so raising it with nobody listening is harmless.
Event<> Storage::OnUpdated = [] {
  Event<> event;
  event.add([] {});
  return event;
}();

std::int32_t Storage::Get(Item type) {
  const std::vector<std::int32_t>& stock = PlayerDataMgr::GetInstance().GetStorage();
  const auto value = static_cast<std::int32_t>(type);
  // The upper bound is the size of the stock itself, so a kind beyond it reads as 0.
  if (value < 0 || static_cast<std::size_t>(value) >= stock.size()) {
    log::warning("[Storage] Get: no slot for Item value " + std::to_string(value));
    return 0;
  }
  return stock[static_cast<std::size_t>(value)];
}

void Storage::Add(Item type, std::int32_t value) {
  log::info("selectedCount——Storage.Add" + std::to_string(value));
  PlayerDataMgr::GetInstance().AddStorage(type, value);
  OnUpdated();
}

std::int32_t Storage::Remove(Item type, std::int32_t value) {
  const std::int32_t taken = PlayerDataMgr::GetInstance().RemoveStorage(type, value);
  // Logs the amount asked for, not the amount taken: asking for 5 with 3 in stock logs 5 and
  // returns 3.
  log::info(ItemName(type) + "_Storage.Remove_" + std::to_string(value));
  OnUpdated();
  return taken;
}

bool Storage::IsEmpty() {
  const std::vector<std::int32_t>& stock = PlayerDataMgr::GetInstance().GetStorage();
  return std::all_of(stock.begin(), stock.end(), [](std::int32_t count) { return count < 1; });
}

}  // namespace qm
