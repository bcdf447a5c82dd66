// Focus records (one per finished period, keyed by its finish minute) and the pending-yield marker that
// carries an untaken reward over an app that was ended while the reward screen was up.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "core/dotnet/date_time.h"
#include "core/item.h"
#include "core/player_data_mgr.h"
#include "engine/log.h"

namespace qm {
namespace {

// The minute of a DateTime as its record key, yyyyMMddHHmm. Done here rather than through
// StaticUtility::DateTimeToLong because that one logs the finish time of a period, and probing for a free
// minute is not a period finishing.
std::int64_t minuteKey(const dotnet::DateTime& t) {
  return static_cast<std::int64_t>(t.Year()) * 100000000 + t.Month() * 1000000LL + t.Day() * 10000LL +
         t.Hour() * 100LL + t.Minute();
}

// The key of the minute after `key`; a key that is not a date (damaged data) steps by one so that the
// search still ends. None only at the very end of the key range.
std::optional<std::int64_t> nextMinuteKey(std::int64_t key) {
  if (auto when = PlayerDataMgr::ParseLongToDateTime(key)) {
    const std::int64_t next = minuteKey(when->AddMinutes(1));
    if (next > key) return next;  // at 9999-12-31 23:59 the calendar stops; fall through
  }
  if (key == std::numeric_limits<std::int64_t>::max()) return std::nullopt;
  return key + 1;
}

}  // namespace

std::int64_t PlayerDataMgr::AddFocusRecord(std::int64_t FinishedDate, std::int32_t FocusTime,
                                           const std::string& productType, std::int32_t productNormalNum,
                                           std::int32_t experience) {
  log::info("AddFocusRecord-FinishedDate" + std::to_string(FinishedDate));

  // One record per minute: a taken minute means the device clock went back. The earlier record stays and
  // this one moves to the next free minute, so both periods count in the statistics.
  std::int64_t key = FinishedDate;
  while (FocusDatas.containsKey(key)) {
    const auto next = nextMinuteKey(key);
    if (!next) {
      log::error("AddFocusRecord-FinishedDate" + std::to_string(FinishedDate) +
                 " has a record and no later minute is free; the new record is dropped");
      return FinishedDate;
    }
    key = *next;
  }
  if (key != FinishedDate) {
    log::warning("AddFocusRecord-FinishedDate" + std::to_string(FinishedDate) +
                 " already has a record (clock moved back?); the new record is stored under " +
                 std::to_string(key));
  }

  FocusData record;
  record.FinishedDate = key;
  record.FocusMinute = FocusTime;
  record.productType = productType;
  record.productNormalNum = productNormalNum;
  record.productBonusNum = 0;
  record.experience = experience;
  FocusDatas.add(key, std::move(record));
  SaveData();
  return key;
}

void PlayerDataMgr::AddFocusRecord_productBonusNum(std::int64_t FinishedDate, std::int32_t productBonusNum) {
  if (FocusData* record = FocusDatas.find(FinishedDate)) {
    record->productBonusNum = productBonusNum;
  } else {
    // A bonus without its record would be a record with no product or minutes; keep the data as it is.
    log::warning("AddFocusRecord_productBonusNum: no focus record under " + std::to_string(FinishedDate) +
                 "; bonus " + std::to_string(productBonusNum) + " not recorded");
  }
  SaveData();
}

void PlayerDataMgr::SetTempFoucusEndData(std::int32_t productType, std::int32_t productAmount) {
  playerData.focusItem = productType;
  playerData.focusNum = productAmount;
  SaveData();
}

void PlayerDataMgr::ResetTempFoucusEndData() {
  playerData.focusItem = -1;
  playerData.focusNum = 0;
  SaveData();
}

bool PlayerDataMgr::IsTempFoucusEndDataToPutBack() const { return playerData.focusNum != 0; }

void PlayerDataMgr::TransferTempFoucusEndDataToBack() {
  // The products and the cleared marker land as one save: an app ended in between must neither lose them
  // nor deliver them again at the next start.
  const SaveHold hold = HoldSaves();
  const std::int32_t item = playerData.focusItem;
  const std::int32_t amount = playerData.focusNum;
  log::warning(ItemName(static_cast<Item>(item)) + "=TransferTempFoucusEndDataToBack有异常退出导致专注物品数量未转入背包=" +
               std::to_string(amount));
  if (IsValidItem(item)) {
    AddBackpack(static_cast<Item>(item), amount);
  } else {
    // A damaged record names no product: there is nothing to deliver, but the marker must not come back
    // at every start.
    log::error("TransferTempFoucusEndDataToBack: focusItem " + std::to_string(item) +
               " is not a product; pending amount " + std::to_string(amount) + " dropped");
  }
  ResetTempFoucusEndData();
}

}  // namespace qm
