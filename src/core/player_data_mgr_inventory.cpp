// What the village owns: backpack, shelf stock, the tray of finished dishes, shelf prices, the product
// catalogue, the unlock list and today's market and cooperative offers. Every change saves the whole
// player data at once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dotnet/culture_info.h"
#include "core/dotnet/date_time.h"
#include "core/player_data_mgr.h"
#include "core/saved_date_text.h"
#include "engine/log.h"

namespace qm {
namespace {

// A count as stored: never below 0, and held at the int32 ceiling instead of wrapping round to a
// negative value that would then read as empty.
std::int32_t storedCount(std::int64_t count) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t addCount(std::int32_t count, std::int32_t change) {
  return storedCount(static_cast<std::int64_t>(count) + change);
}

// Adds `value` to the entry of `type` (creating it) and stores the clamped sum.
std::int32_t addToEntry(DotNetDictionary<std::int32_t, std::int32_t>& map, Item type, std::int32_t value) {
  const auto key = static_cast<std::int32_t>(type);
  const std::int32_t* held = map.find(key);
  const std::int32_t count = held ? addCount(*held, value) : std::max(value, 0);
  map.set(key, count);
  return count;
}

std::int32_t countOf(const DotNetDictionary<std::int32_t, std::int32_t>& map, Item type) {
  const std::int32_t* held = map.find(static_cast<std::int32_t>(type));
  return held ? *held : 0;
}

// The slot of `type` in a per-kind array, or null (with a warning naming the operation) for a value
// that is no product kind, so a stray value never reaches past the end.
std::int32_t* kindSlot(std::vector<std::int32_t>& array, Item type, std::string_view operation) {
  const auto value = static_cast<std::int32_t>(type);
  if (value < 0 || static_cast<std::size_t>(value) >= array.size()) {
    log::warning("[PlayerDataMgr] " + std::string(operation) + ": no slot for Item value " + std::to_string(value));
    return nullptr;
  }
  return &array[static_cast<std::size_t>(value)];
}

// An offer array as stored: always one element per product kind; a longer one is cut, a shorter one
// padded with zeros (the same rule as reading the record).
std::vector<std::int32_t> perKind(const std::vector<std::int32_t>& values, std::string_view operation) {
  if (values.size() != static_cast<std::size_t>(kItemCount)) {
    log::warning("[PlayerDataMgr] " + std::string(operation) + ": " + std::to_string(values.size()) +
                 " values for " + std::to_string(kItemCount) + " product kinds");
  }
  std::vector<std::int32_t> out(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                      values.size(), std::size_t{kItemCount})));
  out.resize(kItemCount, 0);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Backpack
// ---------------------------------------------------------------------------------------------------------

std::int32_t PlayerDataMgr::AddBackpack(Item type, std::int32_t value) {
  log::info("selectedCount——AddBackpack" + std::to_string(value));
  const std::int32_t count = addToEntry(mBackpack, type, value);
  SaveData();
  return count;
}

std::int32_t PlayerDataMgr::RemoveBackpack(Item type) {
  const std::int32_t held = countOf(mBackpack, type);
  mBackpack.remove(static_cast<std::int32_t>(type));
  SaveData();  // also without an entry
  return held;
}

std::int32_t PlayerDataMgr::GetBackpack(Item type) const { return countOf(mBackpack, type); }

bool PlayerDataMgr::IsBackpackEmpty() const {
  for (const auto& entry : mBackpack) {
    if (entry.value > 0) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Shelf stock
// ---------------------------------------------------------------------------------------------------------

void PlayerDataMgr::AddStorage(Item type, std::int32_t value) {
  log::info("selectedCount——AddStorage" + std::to_string(value));
  std::int32_t* slot = kindSlot(playerData.mStorage, type, "AddStorage");
  if (!slot) return;
  *slot = addCount(*slot, value);
  SaveData();
}

std::int32_t PlayerDataMgr::RemoveStorage(Item type, std::int32_t value) {
  std::int32_t* slot = kindSlot(playerData.mStorage, type, "RemoveStorage");
  if (!slot) return 0;
  const std::int32_t taken = std::min(*slot, value);
  *slot = storedCount(static_cast<std::int64_t>(*slot) - value);
  SaveData();
  return taken;
}

// ---------------------------------------------------------------------------------------------------------
// Finished dishes
// ---------------------------------------------------------------------------------------------------------

std::int32_t PlayerDataMgr::AddCookCompleted(Item type, std::int32_t value) {
  const std::int32_t count = addToEntry(mCookCompleted, type, value);
  SaveData();
  return count;
}

std::int32_t PlayerDataMgr::GetCookCompletedAmount(Item type) const { return countOf(mCookCompleted, type); }

std::int32_t PlayerDataMgr::ClaimCookCompletedToBackpack(Item type, std::int32_t claimAmount) {
  const auto key = static_cast<std::int32_t>(type);
  std::int32_t* held = mCookCompleted.find(key);
  if (!held || claimAmount < 0) return 0;
  const std::int32_t amount = std::min(claimAmount, *held);
  if (amount <= 0) return 0;
  *held -= amount;
  if (*held <= 0) mCookCompleted.remove(key);  // a claim that empties the tray entry removes it
  AddBackpack(type, amount);
  SaveData();
  return amount;
}

// ---------------------------------------------------------------------------------------------------------
// Shelf prices
// ---------------------------------------------------------------------------------------------------------

void PlayerDataMgr::SetShelvesPrice(Item type, std::int32_t value) {
  ShelvesPrice.set(static_cast<std::int32_t>(type), value);
  SaveData();
}

std::int32_t PlayerDataMgr::GetShelvesPrice(Item type, std::int32_t defaultPrice) const {
  // A price of 0 counts as not set: the table's price, then the caller's, take over.
  if (const std::int32_t* stored = ShelvesPrice.find(static_cast<std::int32_t>(type)); stored && *stored > 0) {
    return *stored;
  }
  if (const productData* row = GetProductData(type); row && row->price > 0) return row->price;
  return defaultPrice;
}

void PlayerDataMgr::FirstTimeSetShelvesPrice() {
  const SaveHold hold = HoldSaves();  // one save for the whole list
  for (const auto& [key, row] : productDatas) {
    if (const std::optional<Item> kind = ParseItem(row.type)) {
      SetShelvesPrice(*kind, row.price);
    } else {
      log::warning("字符串 '" + row.type + "' 不是有效的 Item 枚举值。");
    }
  }
  SaveData();
}

// ---------------------------------------------------------------------------------------------------------
// Product catalogue
// ---------------------------------------------------------------------------------------------------------

const productData* PlayerDataMgr::GetProductData(Item item) const {
  const std::string name = ItemName(item);
  const productData* row = productDatas.find(name);
  if (!row) log::warning("GetProductData不包含" + name);
  return row;
}

std::vector<productData> PlayerDataMgr::GetProductDatasWithoutSupper() const {
  std::vector<productData> rows;
  for (const auto& [key, row] : productDatas) {
    if (!std::string_view(row.type).starts_with("Supper")) rows.push_back(row);
  }
  return rows;
}

// ---------------------------------------------------------------------------------------------------------
// Unlocks
// ---------------------------------------------------------------------------------------------------------

bool PlayerDataMgr::IsUnlocked(const std::string& name) const {
  const auto& list = playerData.unlockedProducts;
  return std::find(list.begin(), list.end(), name) != list.end();
}

void PlayerDataMgr::AddUnlocked(const std::string& name) {
  if (IsUnlocked(name)) {
    log::warning("AddUnlocked不应该已有啊" + name);
  } else {
    playerData.unlockedProducts.push_back(name);
  }
  SaveData();
}

// ---------------------------------------------------------------------------------------------------------
// Market and cooperative offers
// ---------------------------------------------------------------------------------------------------------

void PlayerDataMgr::SetMarketData(const std::vector<std::int32_t>& amounts, const std::vector<std::int32_t>& prices) {
  playerData.amounts = perKind(amounts, "SetMarketData amounts");
  playerData.prices = perKind(prices, "SetMarketData prices");
  StampMarketTime();
  SaveData();
}

void PlayerDataMgr::StampMarketTime() {
  // Its writer is remembered before the save, so the text on disk never has an older writer on record.
  playerData.marketTime = saved_dates::WriteInDeviceCulture(dotnet::DateTime::Now());
  saved_dates::RememberWriter(saved_dates::kMarketTimeKey, dotnet::CultureInfo::CurrentCulture());
}

std::optional<dotnet::DateTime> PlayerDataMgr::GetMarketTime() const {
  if (!playerData.marketTime) return std::nullopt;
  const std::optional<saved_dates::Reading> reading = saved_dates::ReadPastMoment(
      *playerData.marketTime, saved_dates::RememberedWriter(saved_dates::kMarketTimeKey));
  if (!reading) {
    log::warning("[Market] marketTime \"" + *playerData.marketTime +
                 "\" cannot be read in any known culture; the offers count as from another hour");
    return std::nullopt;
  }
  return reading->dates.front();
}

bool PlayerDataMgr::IsMarketDataEmpty() const {
  return std::all_of(playerData.amounts.begin(), playerData.amounts.end(), [](std::int32_t a) { return a < 1; });
}

void PlayerDataMgr::SetCooperativeData(const std::vector<std::int32_t>& amounts,
                                       const std::vector<std::int32_t>& prices) {
  playerData.cooperativeAmounts = perKind(amounts, "SetCooperativeData amounts");
  playerData.cooperativePrices = perKind(prices, "SetCooperativeData prices");
  StampMarketTime();
  SaveData();
}

bool PlayerDataMgr::IsCooperativeDataEmpty() const {
  for (const std::int32_t amount : playerData.cooperativeAmounts) {
    log::info("IsCooperativeDataEmpty" + std::to_string(amount));
    if (amount > 0) return false;
  }
  return true;
}

}  // namespace qm
