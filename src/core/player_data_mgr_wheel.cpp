// The lucky-wheel history: one record per payout, keyed 0, 1, 2 ... in order of addition. It only grows.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/dotnet/culture_info.h"
#include "core/dotnet/date_time.h"
#include "core/player_data_mgr.h"
#include "core/saved_date_text.h"
#include "engine/log.h"

namespace qm {

void PlayerDataMgr::AddWheelData(Item productType, std::int32_t productAmount, std::int32_t multiple) {
  const std::int32_t key = WheelDatas.count();
  if (WheelDatas.containsKey(key)) {
    log::error("AddWheelData-Key重复？" + std::to_string(key));
    return;
  }
  WheelData record;
  // In the device's own date form, as the history has always been written; its writer is remembered
  // (before the save) so the time reads back after a change of the device culture.
  record.time = saved_dates::WriteInDeviceCulture(dotnet::DateTime::Now());
  saved_dates::RememberWriter(saved_dates::kWheelRecordsKey, dotnet::CultureInfo::CurrentCulture(), key);
  record.itemType = ItemName(productType);
  record.itemNum = productAmount;
  record.multiple = multiple;
  WheelDatas.add(key, std::move(record));
  SaveData();
}

std::optional<dotnet::DateTime> PlayerDataMgr::GetWheelRecordTime(std::int32_t key) const {
  const WheelData* record = WheelDatas.find(key);
  if (!record || !record->time) return std::nullopt;
  const std::optional<saved_dates::Reading> reading =
      saved_dates::ReadPastMoment(*record->time, saved_dates::RememberedWriter(saved_dates::kWheelRecordsKey, key));
  if (!reading) {
    log::warning("[Wheel] the time of record " + std::to_string(key) + " \"" + *record->time +
                 "\" cannot be read in any known culture");
    return std::nullopt;
  }
  return reading->dates.front();
}

std::vector<WheelData> PlayerDataMgr::GetWheelDatas() const {
  std::vector<WheelData> records;
  records.reserve(static_cast<std::size_t>(WheelDatas.count()));
  for (const auto& entry : WheelDatas) records.push_back(entry.value);
  return records;
}

}  // namespace qm
