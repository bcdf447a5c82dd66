#include "core/player_data_mgr.h"

#include <string>
#include <utility>

#include "core/binary_data_mgr.h"
#include "core/saturated_sum.h"
#include "core/save/json/json_reader.h"
#include "core/save/json_mgr.h"
#include "core/save/save_store.h"
#include "core/utility.h"
#include "engine/atomic_file.h"
#include "engine/log.h"

namespace qm {
namespace {

constexpr const char* kRecordName = "PlayerData";

std::function<void()>& inventoryDialogRefresh() {
  static std::function<void()> refresh;
  return refresh;
}

// A collection as stored, or an empty one when there is none (or it was set aside as damaged).
template <class Map>
Map readCollection(const char* name, bool* absent = nullptr) {
  std::optional<Map> stored = Utility::ReadData<Map>(E_DataType::Binary, name);
  if (absent) *absent = !stored.has_value();
  return stored ? std::move(*stored) : Map{};
}

}  // namespace

// The member names of the record file as it was read, taken once before any migration saves: a later
// check must not find a key that an earlier migration has just written.
struct StoredRecordKeys {
  bool found = false;     // no resolvable file: the checks do nothing
  std::string readError;  // the file could not be read or parsed: each check reports it with its prefix
  json::ObjectKeys keys;

  static StoredRecordKeys read() {
    StoredRecordKeys stored;
    const std::optional<std::filesystem::path> path = JsonMgr::GetInstance().GetResolvedJsonFilePath(kRecordName);
    if (!path) return stored;
    stored.found = true;
    const std::optional<std::string> text = readFile(*path, JsonMgr::kMaxRecordBytes);
    if (!text) {
      stored.readError = "cannot read " + path->string();
      return stored;
    }
    stored.keys = json::readObjectKeys(*text);
    if (stored.keys.shape == json::ObjectKeys::Shape::Invalid) stored.readError = stored.keys.error;
    return stored;
  }
};

namespace {

// Runs `apply` with the stored member names. A record that was not found, or whose top level is not an
// object, is left alone; one that could not be read or parsed is reported with `prefix`.
template <class Apply>
void withStoredKeys(const StoredRecordKeys& stored, const char* prefix, Apply&& apply) {
  if (!stored.found) return;
  if (!stored.readError.empty()) {
    log::warning(std::string(prefix) + stored.readError);
    return;
  }
  if (!stored.keys.isObject()) return;
  apply(stored.keys);
}

}  // namespace

void PlayerDataMgr::SetInventoryDialogRefresh(std::function<void()> refresh) {
  inventoryDialogRefresh() = std::move(refresh);
}

void PlayerDataMgr::FileTranslationRows() {
  translateDatas_CN.clear();
  translateDatas_TC.clear();
  translateDatas_EN.clear();
  // Three walks, so that of several rows with the same text the last one wins in each map.
  for (const auto& [key, row] : translateDatas) translateDatas_CN.set(row.简体中文, row);
  for (const auto& [key, row] : translateDatas) translateDatas_TC.set(row.繁體中文, row);
  for (const auto& [key, row] : translateDatas) translateDatas_EN.set(row.English, row);
}

// A table that is missing leaves its maps as they are; the reload after a late fallback reports its counts.
void PlayerDataMgr::TakeTablesFromTableManager(bool reportCounts) {
  BinaryDataMgr& tables = BinaryDataMgr::GetInstance();
  if (const auto products = tables.GetTable<productDataContainer>()) {
    productDatas = products->dataDic;
    if (reportCounts) log::info("PlayerDataMgr productDatas reloaded: " + std::to_string(productDatas.size()));
  }
  const auto translations = tables.GetTable<translateDataContainer>();
  if (!translations) return;
  translateDatas = translations->dataDic;
  FileTranslationRows();
  if (reportCounts) log::info("PlayerDataMgr translateDatas reloaded: " + std::to_string(translateDatas.size()));
}

void PlayerDataMgr::ReloadExcelBinaryTables() { TakeTablesFromTableManager(true); }

bool PlayerDataMgr::InitData() {
  log::info("PlayerDataMgr-InitData");
  // The migrations, the first week and the first prices each save: what they change is saved once, at
  // the end, and a start cut off before it leaves the files as they were.
  const SaveHold hold = HoldSaves();
  BinaryDataMgr& tables = BinaryDataMgr::GetInstance();
  // A late table fallback hands the replaced tables over to us.
  tables.SetPlayerTablesRefreshed([] { PlayerDataMgr::GetInstance().ReloadExcelBinaryTables(); });

  TakeTablesFromTableManager(false);
  log::info("PlayerDataMgr-productDatas-" + std::to_string(productDatas.size()));

  // Decided before anything below writes a file.
  const bool firstRun = !Utility::IsFileExit(kRecordName, E_DataType::Json);

  CookDatas = readCollection<decltype(CookDatas)>("CookDatas");
  log::info("CookDatas.Count" + std::to_string(CookDatas.count()));
  WheelDatas = readCollection<decltype(WheelDatas)>("WheelDatas");
  log::info("WheelDatas.Count" + std::to_string(WheelDatas.count()));
  FocusDatas = readCollection<decltype(FocusDatas)>("FocusDatas");

  bool rewardsAbsent = false;
  RewardDatas = readCollection<decltype(RewardDatas)>("RewardDatas", &rewardsAbsent);
  const bool generateWeek = rewardsAbsent || NeedNewWeek();

  mBackpack = readCollection<decltype(mBackpack)>("mBackpack");
  log::info("mBackpack.Count" + std::to_string(mBackpack.count()));
  mCookCompleted = readCollection<decltype(mCookCompleted)>("mCookCompleted");
  log::info("mCookCompleted.Count" + std::to_string(mCookCompleted.count()));

  bool pricesAbsent = false;
  ShelvesPrice = readCollection<decltype(ShelvesPrice)>("ShelvesPrice", &pricesAbsent);
  log::info("ShelvesPrice.Count" + std::to_string(ShelvesPrice.count()));

  if (const auto& refresh = inventoryDialogRefresh()) refresh();

  playerData = PlayerData{};
  bool loaded = false;
  if (!firstRun) {
    JsonLoadResult<PlayerData> stored = JsonMgr::GetInstance().LoadData<PlayerData>(kRecordName);
    loaded = stored.ok();
    if (loaded) playerData = std::move(stored.data);
  }
  if (loaded) {
    const StoredRecordKeys storedKeys = StoredRecordKeys::read();
    ApplyLegacyAudioVolumeIfKeysWereAbsentInJson(storedKeys);
    ApplyFollowSystemLanguageDefaultIfKeyAbsent(storedKeys);
    ApplyLegacyPrivacyPolicyAcceptedIfKeyAbsent(storedKeys);
    NormalizePlayerLanguageField();
    ApplyPlayerDataVersionMigrations();
    if (playerData.followSystemLanguage) ApplySystemLanguageAsDefault();
    for (std::size_t i = 0; i < playerData.amounts.size(); ++i) {
      log::info(std::to_string(i) + "-playerData.amounts" + std::to_string(playerData.amounts[i]));
    }
  } else {
    // No record, or a damaged one that was set aside: start from the defaults, which this save writes.
    ApplySystemLanguageAsDefault();
  }

  // Only now, with everything loaded, so that these saves write the loaded data.
  if (generateWeek) GenerateNewWeekRewards();
  if (pricesAbsent) FirstTimeSetShelvesPrice();
  return firstRun;
}

PlayerDataMgr::SaveHold::~SaveHold() {
  if (--mgr_.saveHolds_ == 0 && std::exchange(mgr_.saveDue_, false)) mgr_.SaveData();
}

Status PlayerDataMgr::SaveData() {
  if (saveHolds_ > 0) {
    saveDue_ = true;
    return Status::success();
  }
  const JsonMgr& json = JsonMgr::GetInstance();
  const BinaryDataMgr& binary = BinaryDataMgr::GetInstance();
  // One set: a change that moves goods between files lands in all of them or in none.
  return SaveStore::GetInstance().commit({
      json.Encode(playerData, kRecordName),
      binary.Encode(mBackpack, "mBackpack"),
      binary.Encode(mCookCompleted, "mCookCompleted"),
      binary.Encode(ShelvesPrice, "ShelvesPrice"),
      binary.Encode(CookDatas, "CookDatas"),
      binary.Encode(WheelDatas, "WheelDatas"),
      binary.Encode(FocusDatas, "FocusDatas"),
      binary.Encode(RewardDatas, "RewardDatas"),
  });
}

// ---------------------------------------------------------------------------------------------------------
// Currencies
// ---------------------------------------------------------------------------------------------------------

void PlayerDataMgr::ChangeCoin(std::int32_t change) {
  playerData.coin = saturatedSum(playerData.coin, change);  // may go below 0: callers check affordability
  SaveData();
}

void PlayerDataMgr::AddCoin(std::int32_t v) {
  playerData.coin = saturatedSum(playerData.coin, v);
  SaveData();
}

void PlayerDataMgr::AddGem(std::int32_t v) {
  playerData.gem = saturatedSum(playerData.gem, v);
  SaveData();
}

bool PlayerDataMgr::RemoveGemOK(std::int32_t v) {
  if (playerData.gem < v) return false;
  playerData.gem = saturatedSum(playerData.gem, -static_cast<std::int64_t>(v));
  SaveData();
  return true;
}

void PlayerDataMgr::SetPrivacyPolicyAccepted() {
  if (playerData.privacyPolicyAccepted) return;
  playerData.privacyPolicyAccepted = true;
  SaveData();
}

// ---------------------------------------------------------------------------------------------------------
// Migrations of a loaded record
// ---------------------------------------------------------------------------------------------------------

void PlayerDataMgr::ApplyLegacyAudioVolumeIfKeysWereAbsentInJson(const StoredRecordKeys& stored) {
  withStoredKeys(stored, "ApplyLegacyAudioVolumeIfKeysWereAbsentInJson: ", [this](const json::ObjectKeys& keys) {
    bool changed = false;
    for (auto [key, volume] : {std::pair{"gameMusic", &playerData.gameMusic},
                               std::pair{"focusMusic", &playerData.focusMusic},
                               std::pair{"gameSound", &playerData.gameSound}}) {
      if (!keys.has(key) && *volume <= 0.0f) {
        *volume = 0.5f;
        changed = true;
      }
    }
    if (changed) SaveData();
  });
}

void PlayerDataMgr::ApplyFollowSystemLanguageDefaultIfKeyAbsent(const StoredRecordKeys& stored) {
  withStoredKeys(stored, "ApplyFollowSystemLanguageDefaultIfKeyAbsent: ", [this](const json::ObjectKeys& keys) {
    if (keys.has("followSystemLanguage")) return;
    playerData.followSystemLanguage = true;
    SaveData();
  });
}

void PlayerDataMgr::ApplyLegacyPrivacyPolicyAcceptedIfKeyAbsent(const StoredRecordKeys& stored) {
  // Records from before the consent gate count as accepted.
  withStoredKeys(stored, "ApplyLegacyPrivacyPolicyAcceptedIfKeyAbsent: ", [this](const json::ObjectKeys& keys) {
    if (keys.has("privacyPolicyAccepted")) return;
    playerData.privacyPolicyAccepted = true;
    SaveData();
  });
}

void PlayerDataMgr::NormalizePlayerLanguageField() {
  const std::string normalized = NormalizeLanguage(playerData.language);
  if (playerData.language && *playerData.language == normalized) return;
  playerData.language = normalized;
  SaveData();
}

void PlayerDataMgr::ApplyPlayerDataVersionMigrations() {
  if (playerData.dataVersion > 1) return;
  if (playerData.gameMusic <= 0.0f) playerData.gameMusic = 0.5f;
  playerData.dataVersion = 2;
  SaveData();
}

}  // namespace qm
