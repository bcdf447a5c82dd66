// The saved cooking queues: one job per dish, rewritten whole from the dialog's recipe rows.
#include <cstdint>
#include <span>

#include "core/player_data_mgr.h"

namespace qm {

void PlayerDataMgr::SaveCookData(std::span<const CookQueueRow> processTempates) {
  CookDatas.clear();
  for (const CookQueueRow& row : processTempates) {
    // add() refuses a dish already present, so when a dish has several rows the first one wins.
    CookDatas.add(static_cast<std::int32_t>(row.dish), CookData{row.CraftAmount, row.DurationRemain});
  }
  SaveData();
}

bool PlayerDataMgr::IsContainsCookData(Item product) const {
  return CookDatas.containsKey(static_cast<std::int32_t>(product));
}

const CookData* PlayerDataMgr::GetCookData(Item product) const {
  return CookDatas.find(static_cast<std::int32_t>(product));
}

}  // namespace qm
