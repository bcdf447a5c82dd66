#pragma once
// The saved player record: currencies, level, settings, today's market and cooperative offers, level
// reward flags, the pending focus yield, ad counters and the unlock list. Saved as "PlayerData.json", one
// member per field, named as the field and in this order, so the declaration order here is the file's.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/item.h"
#include "core/save/json/record_fields.h"

namespace qm {

// One claim flag per row of the level table.
inline constexpr std::size_t kLevelRewardSlots = 20;

struct PlayerData {
  int32_t coin = 100;
  int32_t gem = 10;
  int32_t level = 1;
  int32_t experience = 0;
  std::optional<std::string> language = std::string("简体中文");
  bool followSystemLanguage = true;
  bool privacyPolicyAccepted = false;
  int32_t dataVersion = 2;
  float focusMusic = 0.5f;
  float gameSound = 0.5f;
  float gameMusic = 0.5f;
  int32_t isMember = -1;      // reserved: kept, no behaviour
  int32_t todoDeleteDays = 0;  // reserved: kept, no behaviour
  std::vector<int32_t> mStorage = std::vector<int32_t>(kItemCount, 0);  // shelf stock by Item value
  std::optional<std::string> marketTime;  // not set until the first market offer
  std::vector<int32_t> prices = std::vector<int32_t>(kItemCount, 0);
  std::vector<int32_t> amounts = std::vector<int32_t>(kItemCount, 0);
  std::vector<int32_t> cooperativePrices = std::vector<int32_t>(kItemCount, 0);
  std::vector<int32_t> cooperativeAmounts = std::vector<int32_t>(kItemCount, 0);
  std::vector<int32_t> levelIsReceived = std::vector<int32_t>(kLevelRewardSlots, 0);
  int32_t focusItem = -1;  // Item value of a yield not yet in the backpack, -1 for none
  int32_t focusNum = 0;
  std::optional<std::string> AdvTime = std::string();
  int32_t WatchAdvCount_Gem = 0;
  int32_t WatchAdvCount_Coin = 0;
  std::vector<std::string> unlockedProducts;  // asset names of unlocked product kinds

  bool operator==(const PlayerData&) const = default;
};

}  // namespace qm

template <>
struct qm::json::RecordFields<qm::PlayerData> {
  using P = qm::PlayerData;
  static constexpr std::size_t kItems = static_cast<std::size_t>(qm::kItemCount);
  static constexpr auto fields = std::to_array<Field<P>>({
      {"coin", &P::coin},
      {"gem", &P::gem},
      {"level", &P::level},
      {"experience", &P::experience},
      {"language", &P::language},
      {"followSystemLanguage", &P::followSystemLanguage},
      {"privacyPolicyAccepted", &P::privacyPolicyAccepted},
      {"dataVersion", &P::dataVersion},
      {"focusMusic", &P::focusMusic},
      {"gameSound", &P::gameSound},
      {"gameMusic", &P::gameMusic},
      {"isMember", &P::isMember},
      {"todoDeleteDays", &P::todoDeleteDays},
      {"mStorage", &P::mStorage, kItems},
      {"marketTime", &P::marketTime},
      {"prices", &P::prices, kItems},
      {"amounts", &P::amounts, kItems},
      {"cooperativePrices", &P::cooperativePrices, kItems},
      {"cooperativeAmounts", &P::cooperativeAmounts, kItems},
      {"levelIsReceived", &P::levelIsReceived, qm::kLevelRewardSlots},
      {"focusItem", &P::focusItem},
      {"focusNum", &P::focusNum},
      {"AdvTime", &P::AdvTime},
      {"WatchAdvCount_Gem", &P::WatchAdvCount_Gem},
      {"WatchAdvCount_Coin", &P::WatchAdvCount_Coin},
      {"unlockedProducts", &P::unlockedProducts},
  });
};
