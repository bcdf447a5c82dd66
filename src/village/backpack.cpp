/*
 * Passes each call to the player data and raises OnUpdated after the write, so a listener that
 * calls Get sees the new count.
 */
#include "village/backpack.h"

#include <string>

#include "core/player_data_mgr.h"
#include "engine/log.h"

namespace qm {

// Starts with one empty handler, so raising it with nobody listening is harmless.
Event<> Backpack::OnUpdated = [] {
  Event<> event;
  event.add([] {});
  return event;
}();

std::int32_t Backpack::Get(Item type) { return PlayerDataMgr::GetInstance().GetBackpack(type); }

void Backpack::Add(Item type, std::int32_t value) {
  log::info("selectedCount——Backpack.Add" + std::to_string(value));
  PlayerDataMgr::GetInstance().AddBackpack(type, value);
  OnUpdated();
}

std::int32_t Backpack::Remove(Item type) {
  const std::int32_t removed = PlayerDataMgr::GetInstance().RemoveBackpack(type);
  // Raised even when there was no entry and the result is 0; listeners must cope with an update
  // that changed nothing.
  OnUpdated();
  return removed;
}

bool Backpack::IsEmpty() { return PlayerDataMgr::GetInstance().IsBackpackEmpty(); }

void Backpack::NotifyUpdated() { OnUpdated(); }

}  // namespace qm
