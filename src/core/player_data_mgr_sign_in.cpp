// The weekly sign-in calendar: nine slots for the current week (seven weekdays and two extra slots that
// open once the weekdays before them are claimed), drawn when the player data is loaded in a new week,
// claimed on their own day or later in the same week for gems.
//
// Slot dates are kept as text in the device culture's general form, because that is how the calendar has
// always been saved. The culture that wrote them is remembered beside the save and they are read back
// with it (saved_date_text.h), so a device whose culture changed still knows its week; days are compared
// as dates, never as texts.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dotnet/culture_info.h"
#include "core/dotnet/date_format.h"
#include "core/dotnet/math.h"
#include "core/player_data_mgr.h"
#include "core/random.h"
#include "core/saved_date_text.h"
#include "engine/log.h"

namespace qm {

namespace {

constexpr std::int32_t kFirstExtraKey = 5;
constexpr std::int32_t kSecondExtraKey = 9;
constexpr std::int32_t kSlotCount = 9;
constexpr std::int32_t kDaysInWeek = 7;

// Per key 1..9: days after Monday, or -1 for an extra slot (dated with the placeholder), and the label key.
struct SlotLayout {
  std::int32_t daysAfterMonday;
  std::string_view labelKey;
};
constexpr std::array<SlotLayout, kSlotCount> kSlots = {{
    {0, "周一"},
    {1, "周二"},
    {2, "周三"},
    {3, "周四"},
    {-1, "额外奖励"},
    {4, "周五"},
    {5, "周六"},
    {6, "周日"},
    {-1, "额外奖励"},
}};

// Keys of the seven weekday slots, Monday to Sunday.
constexpr std::array<std::int32_t, kDaysInWeek> kWeekdayKeys = {1, 2, 3, 4, 6, 7, 8};

const SlotLayout* layoutOf(std::int32_t key) {
  if (key < 1 || key > kSlotCount) return nullptr;
  return &kSlots[static_cast<std::size_t>(key - 1)];
}

bool isExtraKey(std::int32_t key) { return key == kFirstExtraKey || key == kSecondExtraKey; }

dotnet::DateTime today() { return dotnet::DateTime::Now().Date(); }

// The calendar's weekday dates as their writer reads them, slot 1 first; none when no culture reads
// slot 1. They fit when they are the seven days of the week that starts on slot 1's date, a Monday.
std::optional<saved_dates::Reading> readCalendar(const DotNetDictionary<std::int32_t, RewardData>& slots) {
  std::vector<std::string> texts;
  std::vector<std::int32_t> daysAfterMonday;
  for (const std::int32_t key : kWeekdayKeys) {
    const RewardData* slot = slots.find(key);
    if (!slot || !slot->claimDate) {
      if (key == 1) return std::nullopt;
      continue;
    }
    texts.push_back(*slot->claimDate);
    daysAfterMonday.push_back(layoutOf(key)->daysAfterMonday);
  }
  auto fits = [&daysAfterMonday](std::span<const std::optional<dotnet::DateTime>> dates) {
    const std::optional<dotnet::DateTime>& monday = dates.front();
    if (!monday || monday->GetDayOfWeek() != dotnet::DayOfWeek::Monday) return false;
    for (std::size_t i = 0; i < dates.size(); ++i)
      if (!dates[i] || dates[i]->Date() != monday->Date().AddDays(daysAfterMonday[i])) return false;
    return true;
  };
  return saved_dates::ReadTexts(texts, saved_dates::RememberedWriter(saved_dates::kSignInCalendarKey), fits);
}

// "1, 3" for the claimed slots, or "none".
std::string claimedKeys(const DotNetDictionary<std::int32_t, RewardData>& slots) {
  std::string keys;
  for (std::int32_t key = 1; key <= kSlotCount; ++key) {
    const RewardData* slot = slots.find(key);
    if (!slot || !slot->isClaimed) continue;
    if (!keys.empty()) keys += ", ";
    keys += std::to_string(key);
  }
  return keys.empty() ? "none" : keys;
}

}  // namespace

bool PlayerDataMgr::NeedNewWeek() {
  const std::int32_t count = RewardDatas.count();
  if (count != kSlotCount) {
    log::warning("RewardDatas 数量不是 9，重建本周签到。count=" + std::to_string(count));
    return true;
  }
  const RewardData* monday = RewardDatas.find(1);
  if (!monday) return true;
  const std::optional<saved_dates::Reading> reading = readCalendar(RewardDatas);
  signInDatesCulture_ = reading ? reading->culture : nullptr;
  if (!reading) {
    log::warning("[SignIn] the stored calendar's dates cannot be read in any known culture (slot 1: \"" +
                 monday->claimDate.value_or("") + "\"); the week is drawn anew, claimed slots given up: " +
                 claimedKeys(RewardDatas));
    return true;
  }
  const dotnet::CultureInfo* remembered = saved_dates::RememberedWriter(saved_dates::kSignInCalendarKey);
  if (!remembered || remembered->Name() != reading->culture->Name()) {
    log::info("[SignIn] the stored calendar's dates read as written in " + saved_dates::CultureLabel(*reading->culture));
    saved_dates::RememberWriter(saved_dates::kSignInCalendarKey, *reading->culture);
  }
  return reading->dates.front()->Date() != GetStartOfWeek(dotnet::DateTime::Now());
}

void PlayerDataMgr::GenerateNewWeekRewards() {
  const dotnet::DateTime monday = GetStartOfWeek(dotnet::DateTime::Now());
  RewardDatas.clear();
  for (std::int32_t key = 1; key <= kSlotCount; ++key) {
    const SlotLayout& layout = *layoutOf(key);
    const dotnet::DateTime date =
        layout.daysAfterMonday < 0 ? SignInExtraPlaceholderDate() : monday.AddDays(layout.daysAfterMonday);
    RewardData slot;
    slot.dayIndex = key;
    slot.claimDate = saved_dates::WriteInDeviceCulture(date);
    slot.isClaimed = false;
    GenerateDailyReward(slot, key);
    RewardDatas.add(key, std::move(slot));
  }
  // Remembered before the save, so that the texts on disk never have an older writer on record.
  const dotnet::CultureInfo& writer = dotnet::CultureInfo::CurrentCulture();
  saved_dates::RememberWriter(saved_dates::kSignInCalendarKey, writer);
  signInDatesCulture_ = &writer;
  SaveData();
}

const dotnet::CultureInfo* PlayerDataMgr::SignInDatesCulture() const {
  if (!signInDatesCulture_) {
    const std::optional<saved_dates::Reading> reading = readCalendar(RewardDatas);
    signInDatesCulture_ = reading ? reading->culture : nullptr;
  }
  return *signInDatesCulture_;
}

std::optional<dotnet::DateTime> PlayerDataMgr::SignInSlotDate(const RewardData& reward) const {
  const dotnet::CultureInfo* culture = SignInDatesCulture();
  if (!culture || !reward.claimDate) return std::nullopt;
  const std::optional<dotnet::DateTime> parsed = dotnet::ParseDateTime(*reward.claimDate, *culture);
  if (!parsed) return std::nullopt;
  return parsed->Date();
}

void PlayerDataMgr::GenerateDailyReward(RewardData& reward, std::int32_t day) {
  // Single precision on purpose: the amounts must come out as they always have (e.g. 1.4f * 100).
  const float factor = 1.0f + 0.2f * static_cast<float>(day - 1);
  reward.itemType.reset();
  reward.itemNum = 0;
  reward.CoinNum = 0;
  reward.GemNum = 0;
  reward.ExpNum = 0;

  const std::int32_t r = Random::Shared().Range(0, 100);
  if (r >= 40 && r < 70) {
    const std::vector<productData> products = GetProductDatasWithoutSupper();
    if (!products.empty()) {
      const std::int32_t pick = Random::Shared().Range(0, static_cast<std::int32_t>(products.size()));
      reward.itemType = products[static_cast<std::size_t>(pick)].type;
      reward.itemNum = day;
      return;
    }
    // Without a product table a product slot would be empty; coins keep the slot worth claiming.
    log::warning("[SignIn] GenerateDailyReward: no products to draw from, day " + std::to_string(day) +
                 " gives coins");
    reward.CoinNum = dotnet::RoundToInt(100.0f * factor);
  } else if (r < 40) {
    reward.CoinNum = dotnet::RoundToInt(100.0f * factor);
  } else if (r < 90) {
    reward.ExpNum = dotnet::RoundToInt(200.0f * factor);
  } else {
    reward.GemNum = dotnet::RoundToInt(10.0f * factor);
  }
}

std::vector<RewardData*> PlayerDataMgr::GetRewardDatas() {
  std::vector<RewardData*> slots;
  slots.reserve(kSlotCount);
  for (std::int32_t key = 1; key <= kSlotCount; ++key) {
    if (RewardData* slot = RewardDatas.find(key)) slots.push_back(slot);
  }
  return slots;
}

bool PlayerDataMgr::CanClaimReward(const RewardData* reward) const {
  if (!reward || reward->isClaimed) return false;
  if (isExtraKey(reward->dayIndex)) return CanClaimExtraSignInReward(reward);
  return SignInSlotDate(*reward) == today();
}

bool PlayerDataMgr::CanClaimExtraSignInReward(const RewardData* reward) const {
  if (!reward || !IsTodayInStoredSignInWeek()) return false;
  if (reward->dayIndex == kSecondExtraKey) return AreMondayThroughSundaySlotsClaimed();
  if (reward->dayIndex == kFirstExtraKey) return AreSignInKeysClaimed(1, 4);
  return false;
}

bool PlayerDataMgr::CanMakeUpSignInEligible(const RewardData* reward) const {
  if (!reward || reward->isClaimed || isExtraKey(reward->dayIndex)) return false;
  dotnet::DateTime monday;
  if (!TryGetStoredSignInWeekMonday(monday)) return false;
  const std::optional<dotnet::DateTime> date = SignInSlotDate(*reward);
  if (!date) return false;
  const dotnet::DateTime now = today();
  return *date < now && *date >= monday && *date <= monday.AddDays(kDaysInWeek - 1) &&
         IsTodayInStoredSignInWeek();
}

bool PlayerDataMgr::CanMakeUpSignInAndAfford(const RewardData* reward) const {
  return CanMakeUpSignInEligible(reward) && playerData.gem >= SignInMakeUpGemCost;
}

bool PlayerDataMgr::ClaimReward(RewardData* reward) {
  if (!CanClaimReward(reward)) return false;
  GiveRewardToPlayer(reward);
  return true;
}

bool PlayerDataMgr::ClaimRewardWithMakeUpGem(RewardData* reward) {
  if (!CanMakeUpSignInEligible(reward)) return false;
  if (!RemoveGemOK(SignInMakeUpGemCost)) return false;
  GiveRewardToPlayer(reward);
  return true;
}

void PlayerDataMgr::GiveRewardToPlayer(RewardData* reward) {
  if (!reward) return;
  reward->isClaimed = true;
  // Each credit saves, and the claimed flag goes with it; a slot that credits nothing still saves the flag.
  bool saved = false;
  if (reward->CoinNum > 0) {
    AddCoin(reward->CoinNum);
    log::info("获得金币: " + std::to_string(reward->CoinNum));
    saved = true;
  }
  if (reward->GemNum > 0) {
    AddGem(reward->GemNum);
    log::info("获得宝石: " + std::to_string(reward->GemNum));
    saved = true;
  }
  if (reward->ExpNum > 0) {
    AddEXP(reward->ExpNum);
    log::info("获得经验: " + std::to_string(reward->ExpNum));
    saved = true;
  }
  if (reward->itemType && reward->itemNum > 0) {
    if (const std::optional<Item> item = ParseItem(*reward->itemType)) {
      AddBackpack(*item, reward->itemNum);
      log::info("获得物品: " + *reward->itemType + " x " + std::to_string(reward->itemNum));
      saved = true;
    } else {
      log::warning("[SignIn] GiveRewardToPlayer: \"" + *reward->itemType + "\" is no product kind, " +
                   std::to_string(reward->itemNum) + " not added");
    }
  }
  if (!saved) SaveData();
}

bool PlayerDataMgr::TryGetStoredSignInWeekMonday(dotnet::DateTime& monday) const {
  const RewardData* first = RewardDatas.find(1);
  if (!first) return false;
  const std::optional<dotnet::DateTime> date = SignInSlotDate(*first);
  if (!date) return false;
  monday = *date;
  return true;
}

bool PlayerDataMgr::IsTodayInStoredSignInWeek() const {
  dotnet::DateTime monday;
  if (!TryGetStoredSignInWeekMonday(monday)) return false;
  const dotnet::DateTime now = today();
  return now >= monday && now <= monday.AddDays(kDaysInWeek - 1);
}

bool PlayerDataMgr::AreSignInKeysClaimed(std::int32_t firstKey, std::int32_t lastKey) const {
  for (std::int32_t key = firstKey; key <= lastKey; ++key) {
    const RewardData* slot = RewardDatas.find(key);
    if (!slot || !slot->isClaimed) return false;
  }
  return true;
}

bool PlayerDataMgr::AreMondayThroughSundaySlotsClaimed() const {
  for (const std::int32_t key : kWeekdayKeys) {
    const RewardData* slot = RewardDatas.find(key);
    if (!slot || !slot->isClaimed) return false;
  }
  return true;
}

bool PlayerDataMgr::IsTodayReward(const RewardData* reward) const {
  if (!reward || isExtraKey(reward->dayIndex)) return false;
  return SignInSlotDate(*reward) == today();
}

std::string PlayerDataMgr::GetSignInSlotLabel(const RewardData* reward) const {
  if (!reward) return std::string();
  const SlotLayout* layout = layoutOf(reward->dayIndex);
  if (!layout) return std::string();
  return GetTranslation(layout->labelKey);
}

UniqueReward PlayerDataMgr::GetUniqueReward(const RewardData* reward) const {
  if (!reward) return UniqueReward{};
  UniqueReward result;
  int positives = 0;
  if (reward->itemNum > 0) {
    result = UniqueReward{reward->itemNum, reward->itemType};
    ++positives;
  }
  if (reward->CoinNum > 0) {
    result = UniqueReward{reward->CoinNum, std::string("Coin")};
    ++positives;
  }
  if (reward->GemNum > 0) {
    result = UniqueReward{reward->GemNum, std::string("Gem")};
    ++positives;
  }
  if (reward->ExpNum > 0) {
    result = UniqueReward{reward->ExpNum, std::string("EXP")};
    ++positives;
  }
  if (positives != 1) {
    log::warning("GetUniqueReward不止唯一一个？" + std::to_string(positives));
    return UniqueReward{};
  }
  return result;
}

std::string PlayerDataMgr::GetSignInMakeUpConfirmMessage(const RewardData* reward) const {
  if (!reward) return std::string();
  const UniqueReward pair = GetUniqueReward(reward);
  const std::string amount = "*" + std::to_string(pair.amount);
  const std::string rewardText = pair.name && !pair.name->empty() ? GetTranslation(*pair.name) + amount : amount;
  return GetTranslation("是否花费2晶石补领取{0}的{1}奖励？", GetSignInSlotLabel(reward), rewardText);
}

}  // namespace qm
