// The lucky-wheel history: one record per payout, keyed 0, 1, 2 ... in order of addition. It only grows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/dotnet/date_format.h"
#include "core/dotnet/date_time.h"
#include "core/player_data_mgr.h"
#include "engine/log.h"

namespace qm {

void PlayerDataMgr::AddWheelData(Item productType, std::int32_t productAmount, std::int32_t multiple) {
  const std::int32_t key = WheelDatas.count();
  if (WheelDatas.containsKey(key)) {
    log::error("AddWheelData-Key重复？" + std::to_string(key));
    return;
  }
  WheelData record;
  // Written for display in the history, in the device's own date form; never parsed back.
  record.time = dotnet::ToString(dotnet::DateTime::Now());
  record.itemType = ItemName(productType);
  record.itemNum = productAmount;
  record.multiple = multiple;
  WheelDatas.add(key, std::move(record));
  SaveData();
}

std::vector<WheelData> PlayerDataMgr::GetWheelDatas() const {
  std::vector<WheelData> records;
  records.reserve(static_cast<std::size_t>(WheelDatas.count()));
  for (const auto& entry : WheelDatas) records.push_back(entry.value);
  return records;
}

}  // namespace qm
