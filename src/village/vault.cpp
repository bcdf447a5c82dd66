#include "village/vault.h"

#include "core/player_data_mgr.h"

namespace qm {

// Starts with one empty handler, so raising it with nobody listening is harmless.
Event<> Vault::OnExpChanged = [] {
  Event<> event;
  event.add([] {});
  return event;
}();

std::int32_t Vault::EXP() { return PlayerDataMgr::GetInstance().GetPlayerData().experience; }

void Vault::SetEXP(std::int32_t /*value*/) { OnExpChanged(); }

}  // namespace qm
