#pragma once
// The one owner of everything the player has earned or chosen: the player record and its seven keyed
// collections, with the product and translation tables read from the data tables. Loaded once by
// InitData; after that memory is authoritative and every change rewrites the whole save set at once.
//
// The operations are grouped by what they serve; each group lives in its own source file
// (player_data_mgr_<group>.cpp).
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/base_manager.h"
#include "core/dotnet/composite_format.h"
#include "core/dotnet/date_time.h"
#include "core/item.h"
#include "core/player_data.h"
#include "core/records.h"
#include "core/save/nrbf/dotnet_dictionary.h"
#include "core/statistic_period.h"
#include "core/tables/table_map.h"
#include "core/tables/table_rows.h"
#include "engine/status.h"

namespace qm {

class Font;
struct StoredRecordKeys;
namespace dotnet {
class CultureInfo;
}

// One recipe row of the cooking dialog, as its queue is saved.
struct CookQueueRow {
  Item dish = Item::Milk;
  std::int32_t CraftAmount = 0;
  float DurationRemain = 0.0f;
};

// A reward as one (amount, name) pair: a product name, "Coin", "Gem" or "EXP".
struct UniqueReward {
  std::int32_t amount = 0;
  OptionalString name;
  bool operator==(const UniqueReward&) const = default;
};

namespace detail {
inline dotnet::FormatArg toFormatArg(const dotnet::FormatArg& v) { return v; }
inline dotnet::FormatArg toFormatArg(std::nullptr_t) { return std::monostate{}; }
inline dotnet::FormatArg toFormatArg(bool v) { return v; }
inline dotnet::FormatArg toFormatArg(float v) { return v; }
inline dotnet::FormatArg toFormatArg(double v) { return v; }
inline dotnet::FormatArg toFormatArg(const dotnet::DateTime& v) { return v; }
inline dotnet::FormatArg toFormatArg(const char* v) { return v ? dotnet::FormatArg(std::string(v)) : std::monostate{}; }
inline dotnet::FormatArg toFormatArg(std::string_view v) { return std::string(v); }
inline dotnet::FormatArg toFormatArg(const std::string& v) { return v; }
inline dotnet::FormatArg toFormatArg(const OptionalString& v) { return v ? dotnet::FormatArg(*v) : std::monostate{}; }
template <std::integral I>
  requires(!std::same_as<I, bool>)
dotnet::FormatArg toFormatArg(I v) {
  if constexpr (sizeof(I) <= 4 && std::is_signed_v<I>) return static_cast<std::int32_t>(v);
  else return static_cast<std::int64_t>(v);
}
}  // namespace detail

class PlayerDataMgr : public BaseManager<PlayerDataMgr> {
 public:
  // ------------------------------------------------------------------------------------------------------
  // The data (player_data_mgr.cpp)
  // ------------------------------------------------------------------------------------------------------
  PlayerData playerData;
  DotNetDictionary<std::int32_t, std::int32_t> mBackpack;
  DotNetDictionary<std::int32_t, std::int32_t> mCookCompleted;
  DotNetDictionary<std::int32_t, std::int32_t> ShelvesPrice;
  DotNetDictionary<std::int32_t, CookData> CookDatas;
  DotNetDictionary<std::int32_t, WheelData> WheelDatas;
  DotNetDictionary<std::int64_t, FocusData> FocusDatas;
  DotNetDictionary<std::int32_t, RewardData> RewardDatas;
  TableMap<std::string, translateData> translateDatas;
  TableMap<std::string, translateData> translateDatas_CN;
  TableMap<std::string, translateData> translateDatas_TC;
  TableMap<std::string, translateData> translateDatas_EN;
  TableMap<std::string, productData> productDatas;

  static constexpr std::string_view DefaultGameLanguage = "简体中文";
  static constexpr std::int32_t SignInMakeUpGemCost = 2;
  static dotnet::DateTime SignInExtraPlaceholderDate() { return dotnet::DateTime::Of(1900, 1, 1); }

  // Loads tables, collections and the record, runs the migrations; true on the first run on this device
  // (no player record existed).
  bool InitData();
  // Writes PlayerData.json and the seven collections as one set: every file whose content changed lands,
  // or none does (see SaveStore). A failure is logged, reported to the player and returned.
  Status SaveData();
  // Gathers the saves of several changes into one: while a hold lives, SaveData only notes that a save is
  // due, and the last hold to end saves once, so that a move of goods between files lands as one set.
  class SaveHold {
   public:
    explicit SaveHold(PlayerDataMgr& mgr) : mgr_(mgr) { ++mgr_.saveHolds_; }
    ~SaveHold();
    SaveHold(const SaveHold&) = delete;
    SaveHold& operator=(const SaveHold&) = delete;

   private:
    PlayerDataMgr& mgr_;
  };
  [[nodiscard]] SaveHold HoldSaves() { return SaveHold(*this); }

  // Takes the product and translation tables from the table manager again (after a late table fallback).
  void ReloadExcelBinaryTables();

  PlayerData& GetPlayerData() { return playerData; }
  DotNetDictionary<std::int32_t, std::int32_t>& GetBackpack() { return mBackpack; }

  // Who refreshes the backpack dialog after loading; without one (no dialog in the scene) nothing is told.
  static void SetInventoryDialogRefresh(std::function<void()> refresh);

  // Currencies
  void ChangeCoin(std::int32_t change);
  void AddCoin(std::int32_t v);
  void AddGem(std::int32_t v);
  bool RemoveGemOK(std::int32_t v);
  void SetPrivacyPolicyAccepted();

  // Volumes, 0..1 (player_data_mgr_audio.cpp); each stores one and saves.
  void SetGameMusic(float value);
  void SetFoucusMusic(float value);
  void SetGameSound(float value);

  // Migrations of a loaded record; the key checks look at the stored text as it was read, not at the
  // loaded record nor at what an earlier migration saved.
  void ApplyLegacyAudioVolumeIfKeysWereAbsentInJson(const StoredRecordKeys& stored);
  void ApplyFollowSystemLanguageDefaultIfKeyAbsent(const StoredRecordKeys& stored);
  void ApplyLegacyPrivacyPolicyAcceptedIfKeyAbsent(const StoredRecordKeys& stored);
  void NormalizePlayerLanguageField();
  void ApplyPlayerDataVersionMigrations();

  // ------------------------------------------------------------------------------------------------------
  // Language (player_data_mgr_language.cpp)
  // ------------------------------------------------------------------------------------------------------
  std::string GetTranslation(std::string_view original) const;
  std::string GetTranslation(const char* original) const;  // null gives ""
  std::string GetTranslation(const std::string& original) const { return GetTranslation(std::string_view(original)); }
  std::string GetTranslation(const OptionalString& original) const;  // none gives ""
  // The translation used as a composite format string; "[FORMAT_ERR:" + original + "]" when it is
  // malformed or names a missing argument.
  std::string GetTranslationFormatted(std::string_view original, std::span<const dotnet::FormatArg> args) const;
  template <class A, class... Rest>
  std::string GetTranslation(std::string_view original, A&& first, Rest&&... rest) const {
    const dotnet::FormatArg args[] = {detail::toFormatArg(std::forward<A>(first)),
                                      detail::toFormatArg(std::forward<Rest>(rest))...};
    return GetTranslationFormatted(original, args);
  }

  std::string GetLanguage() const;
  bool ShouldFollowSystemLanguage() const { return playerData.followSystemLanguage; }
  static std::string NormalizeLanguage(const OptionalString& language);
  void SetLanguage(const std::string& language, bool userChosen);
  void ApplySystemLanguageAsDefault();
  std::string GetFontAdress() const;
  void ApplyDefaultTmpFontAsset();
  std::shared_ptr<Font> GetCurrentLanguageFont();

  static std::string ResolveLanguageFromDevice();
  static bool TryParseLanguageFromBcp47Tag(const std::string& tag, std::string& language);
  static bool TryGetLanguageFromCurrentUICulture(std::string& language);
  static std::string GetLanguageFromSystemLanguage(int systemLanguage);  // a platform::SystemLanguage value
  static std::string GetDeviceLanguageTagForLog();

  // ------------------------------------------------------------------------------------------------------
  // Inventory, shelves, catalogue, unlocks, market (player_data_mgr_inventory.cpp)
  // ------------------------------------------------------------------------------------------------------
  std::int32_t AddBackpack(Item type, std::int32_t value);
  std::int32_t RemoveBackpack(Item type);
  std::int32_t GetBackpack(Item type) const;
  bool IsBackpackEmpty() const;
  void AddStorage(Item type, std::int32_t value);
  std::int32_t RemoveStorage(Item type, std::int32_t value);
  std::vector<std::int32_t>& GetStorage() { return playerData.mStorage; }
  std::int32_t AddCookCompleted(Item type, std::int32_t value);
  std::int32_t GetCookCompletedAmount(Item type) const;
  DotNetDictionary<std::int32_t, std::int32_t>& GetCookCompleted() { return mCookCompleted; }
  std::int32_t ClaimCookCompletedToBackpack(Item type, std::int32_t claimAmount);
  void SetShelvesPrice(Item type, std::int32_t value);
  std::int32_t GetShelvesPrice(Item type, std::int32_t defaultPrice) const;
  void FirstTimeSetShelvesPrice();
  const productData* GetProductData(Item item) const;
  std::vector<productData> GetProductDatasWithoutSupper() const;
  bool IsUnlocked(const std::string& name) const;
  void AddUnlocked(const std::string& name);
  void SetMarketData(const std::vector<std::int32_t>& amounts, const std::vector<std::int32_t>& prices);
  bool IsMarketDataEmpty() const;
  // When the market or cooperative offer was last written, read with the culture that wrote it; none when
  // no offer was written yet or the text cannot be read (logged): the offers then count as stale.
  std::optional<dotnet::DateTime> GetMarketTime() const;
  void SetCooperativeData(const std::vector<std::int32_t>& amounts, const std::vector<std::int32_t>& prices);
  bool IsCooperativeDataEmpty() const;

  // ------------------------------------------------------------------------------------------------------
  // Cooking queues (player_data_mgr_cooking.cpp), levels (player_data_mgr_levels.cpp)
  // ------------------------------------------------------------------------------------------------------
  void SaveCookData(std::span<const CookQueueRow> processTempates);
  bool IsContainsCookData(Item product) const;
  const CookData* GetCookData(Item product) const;

  void Up1Level();
  void SetEXP(std::int32_t value);
  void AddEXP(std::int32_t value);
  void SetLevelRewardIsOKReceived(std::int32_t level, bool flag);
  bool GetLevelRewardIsOKReceived(std::int32_t level) const;

  // ------------------------------------------------------------------------------------------------------
  // Focus records and the pending yield (player_data_mgr_focus.cpp)
  // ------------------------------------------------------------------------------------------------------
  // Returns the key the record was stored under: FinishedDate, or when a record of that minute already
  // exists (the clock was moved back) the next later free minute, so the first record is kept.
  std::int64_t AddFocusRecord(std::int64_t FinishedDate, std::int32_t FocusTime, const std::string& productType,
                              std::int32_t productNormalNum, std::int32_t experience);
  void AddFocusRecord_productBonusNum(std::int64_t FinishedDate, std::int32_t productBonusNum);
  void SetTempFoucusEndData(std::int32_t productType, std::int32_t productAmount);
  void ResetTempFoucusEndData();
  bool IsTempFoucusEndDataToPutBack() const;
  void TransferTempFoucusEndDataToBack();

  // ------------------------------------------------------------------------------------------------------
  // Statistics (player_data_mgr_statistics.cpp)
  // ------------------------------------------------------------------------------------------------------
  static std::optional<dotnet::DateTime> ParseLongToDateTime(std::int64_t dateTimeLong);
  static dotnet::DateTime GetStartOfWeek(const dotnet::DateTime& date);
  std::vector<FocusData> GetDataInRange(const dotnet::DateTime& startDate, const dotnet::DateTime& endDate) const;
  // Product kind name to its aggregate, in the order of each kind's first record.
  TableMap<std::string, FocusData> GetStatisticsByProductType(StatisticPeriod period) const;

  // ------------------------------------------------------------------------------------------------------
  // Weekly sign-in (player_data_mgr_sign_in.cpp)
  // ------------------------------------------------------------------------------------------------------
  bool NeedNewWeek();
  void GenerateNewWeekRewards();
  void GenerateDailyReward(RewardData& reward, std::int32_t day);
  std::vector<RewardData*> GetRewardDatas();
  bool CanClaimReward(const RewardData* reward) const;
  bool CanClaimExtraSignInReward(const RewardData* reward) const;
  bool CanMakeUpSignInEligible(const RewardData* reward) const;
  bool CanMakeUpSignInAndAfford(const RewardData* reward) const;
  bool ClaimReward(RewardData* reward);
  bool ClaimRewardWithMakeUpGem(RewardData* reward);
  void GiveRewardToPlayer(RewardData* reward);
  bool TryGetStoredSignInWeekMonday(dotnet::DateTime& monday) const;
  bool IsTodayInStoredSignInWeek() const;
  bool AreSignInKeysClaimed(std::int32_t firstKey, std::int32_t lastKey) const;
  bool AreMondayThroughSundaySlotsClaimed() const;
  bool IsTodayReward(const RewardData* reward) const;
  std::string GetSignInSlotLabel(const RewardData* reward) const;
  UniqueReward GetUniqueReward(const RewardData* reward) const;
  std::string GetSignInMakeUpConfirmMessage(const RewardData* reward) const;

  // ------------------------------------------------------------------------------------------------------
  // Daily ad counts (player_data_mgr_ads.cpp), lucky-wheel history (player_data_mgr_wheel.cpp)
  // ------------------------------------------------------------------------------------------------------
  void SetTodayWatchAdvData(std::int32_t WatchAdvCount_Gem, std::int32_t WatchAdvCount_Coin);
  bool IsWatchAdvDataToday() const;
  void GetWatchAdvData_GemAndCoin(std::int32_t& gem, std::int32_t& coin) const;

  void AddWheelData(Item productType, std::int32_t productAmount, std::int32_t multiple);
  std::vector<WheelData> GetWheelDatas() const;
  // The payout time of record `key`, read with the culture that wrote it; none when there is no such record
  // or its time cannot be read (logged).
  std::optional<dotnet::DateTime> GetWheelRecordTime(std::int32_t key) const;

 private:
  friend class BaseManager<PlayerDataMgr>;
  PlayerDataMgr() = default;

  void TakeTablesFromTableManager(bool reportCounts);
  void StampMarketTime();

  // The culture that wrote the sign-in calendar's dates, found when the calendar is loaded or drawn; none
  // when no culture reads them. A slot's date is read with it, time dropped.
  const dotnet::CultureInfo* SignInDatesCulture() const;
  std::optional<dotnet::DateTime> SignInSlotDate(const RewardData& reward) const;
  mutable std::optional<const dotnet::CultureInfo*> signInDatesCulture_;
  void FileTranslationRows();
  std::shared_ptr<Font> cachedFont_;
  int saveHolds_ = 0;
  bool saveDue_ = false;
};

}  // namespace qm
