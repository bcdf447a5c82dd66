/*
 * Forwards to the player data and raises the events after the write, skipping calls that moved or
 * added nothing.
 */
#include "village/cook_completed_tray.h"

#include "core/player_data_mgr.h"
#include "village/backpack.h"

namespace qm {

// Starts with one empty handler, so raising it with nobody listening is harmless.
Event<> CookCompletedTray::OnUpdated = [] {
  Event<> event;
  event.add([] {});
  return event;
}();

void CookCompletedTray::Add(Item type, std::int32_t amount) {
  if (amount == 0) return;
  PlayerDataMgr::GetInstance().AddCookCompleted(type, amount);
  OnUpdated();
}

std::int32_t CookCompletedTray::Get(Item type) { return PlayerDataMgr::GetInstance().GetCookCompletedAmount(type); }

// Hands on the map by reference; a change made through it raises no event.
DotNetDictionary<std::int32_t, std::int32_t>& CookCompletedTray::GetAll() {
  return PlayerDataMgr::GetInstance().GetCookCompleted();
}

std::int32_t CookCompletedTray::ClaimToBackpack(Item type, std::int32_t claimAmount) {
  const std::int32_t moved = PlayerDataMgr::GetInstance().ClaimCookCompletedToBackpack(type, claimAmount);
  // Both counts are already updated here, so a handler of either event can read backpack and tray
  // together.
  if (moved > 0) {
    Backpack::OnUpdated();
    OnUpdated();
  }
  return moved;
}

}  // namespace qm
