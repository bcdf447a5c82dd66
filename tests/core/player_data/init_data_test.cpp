// Loading the player's data at start-up: first run, later runs, a new week, and the migrations of old
// records, each checked on disk as the next run would find it.
#include <gmock/gmock.h>

#include <filesystem>
#include <string>

#include "core/player_data_mgr.h"
#include "core/save/json/json_writer.h"
#include "engine/atomic_file.h"
#include "support/player_data_fixture.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The record itself and one file under Data for each saved collection. The first run must create
// all of them, even those whose collection is still empty.
const char* const kSaveSet[] = {"PlayerData.json",        "Data/mBackpack.bytes",  "Data/mCookCompleted.bytes",
                                "Data/ShelvesPrice.bytes", "Data/CookDatas.bytes",  "Data/WheelDatas.bytes",
                                "Data/FocusDatas.bytes",   "Data/RewardDatas.bytes"};

// InitData has not been called when a test begins, so each test can first put a record on disk or
// set the device language and then watch what loading does with it.
class InitData : public PlayerDataTest {
 protected:
  // A missing file reads as empty text, so a substring check fails plainly instead of the read
  // stopping the test.
  std::string recordText() { return readFile(dataFile("PlayerData.json")).value_or(""); }
  // A record file as an older version of the app wrote it: the defaults with `edit` applied to the text.
  void writeRecord(const std::string& text) { ASSERT_TRUE(writeFileAtomic(dataFile("PlayerData.json"), text).ok()); }
  std::string defaultsText() { return json::writeRecord(PlayerData{}); }
  // Cuts from the member's opening quote to the end of its value and takes the comma after it too:
  // {"a":1,"b":2} without a is {"b":2}. The member must be present, have another one after it, and
  // hold a plain value with no comma or closing brace inside.
  static std::string without(std::string text, const std::string& member) {
    const auto at = text.find("\"" + member + "\":");
    const auto end = text.find_first_of(",}", text.find(':', at));
    text.erase(at, end - at + (text[end] == ',' ? 1 : 0));
    return text;
  }
  // Skips the name, its two quotes and the colon (size + 3), then replaces everything up to the
  // next comma or brace. The value goes in as raw JSON, so a string has to bring its own quotes,
  // as "\"English\"" does below.
  static std::string with(std::string text, const std::string& member, const std::string& value) {
    const auto at = text.find("\"" + member + "\":") + member.size() + 3;
    const auto end = text.find_first_of(",}", at);
    return text.replace(at, end - at, value);
  }
};

TEST_F(InitData, FirstRunCreatesTheWholeSaveSetWithTheDeviceLanguage) {
  // Has to come before InitData, which takes the language from the device during the first run.
  fake->setConfiguration({platform::LocaleList{*platform::Locale::forLanguageTag("zh-TW")}, std::nullopt});
  EXPECT_TRUE(mgr().InitData());

  PlayerData expected;
  expected.language = "繁體中文";
  // Comparing whole records shows that the language is the only member that differs from the
  // defaults.
  EXPECT_EQ(mgr().playerData, expected);
  EXPECT_EQ(mgr().RewardDatas.count(), 9) << "the sign-in week is drawn";
  EXPECT_GT(mgr().ShelvesPrice.count(), 0) << "the first shelf prices are set";
  for (const char* file : kSaveSet) EXPECT_TRUE(fs::exists(dataFile(file))) << file;
  EXPECT_TRUE(logs->contains("PlayerDataMgr-InitData"));
}

TEST_F(InitData, SecondRunReadsEverythingBackUnchanged) {
  mgr().InitData();
  mgr().ChangeCoin(55);
  mgr().AddGem(3);
  mgr().playerData.level = 4;
  mgr().playerData.marketTime = "1/7/2026 10:30:00 AM";
  mgr().mBackpack.set(static_cast<int32_t>(Item::Milk), 6);
  mgr().mCookCompleted.set(static_cast<int32_t>(Item::Cake), 2);
  mgr().CookDatas.set(static_cast<int32_t>(Item::Bread), CookData{3, 12.5f});
  mgr().WheelDatas.set(0, WheelData{"1/7/2026 10:30:00 AM", "Milk", 3, 2});
  mgr().FocusDatas.set(202601071030, FocusData{202601071030, 25, "Milk", 1, 0, 40});
  // The level, the market time and the map entries above were set directly, which saves nothing,
  // so this call is what puts them on disk.
  mgr().SaveData();
  // A copy by value, because restart() replaces the manager that mgr() refers to.
  const PlayerDataMgr before = mgr();
  const std::string savedText = recordText();

  PlayerDataMgr& next = restart();
  EXPECT_FALSE(next.InitData());
  EXPECT_EQ(next.playerData, before.playerData);
  EXPECT_EQ(next.mBackpack.pairs(), before.mBackpack.pairs());
  EXPECT_EQ(next.mCookCompleted.pairs(), before.mCookCompleted.pairs());
  EXPECT_EQ(next.ShelvesPrice.pairs(), before.ShelvesPrice.pairs()) << "prices are not set again";
  EXPECT_EQ(next.CookDatas.pairs(), before.CookDatas.pairs());
  EXPECT_EQ(next.WheelDatas.pairs(), before.WheelDatas.pairs());
  EXPECT_EQ(next.FocusDatas.pairs(), before.FocusDatas.pairs());
  EXPECT_EQ(next.RewardDatas.pairs(), before.RewardDatas.pairs()) << "the week is not drawn again";
  // The text is the same to the byte, so a second start on a current record migrates nothing and
  // alters nothing.
  EXPECT_EQ(recordText(), savedText);
}

TEST_F(InitData, ANewWeekRedrawsTheCalendarAndKeepsTheRest) {
  mgr().InitData();
  mgr().AddCoin(900);
  mgr().AddBackpack(Item::Eggs, 4);
  mgr().AddCookCompleted(Item::Jam, 2);
  mgr().SetShelvesPrice(Item::Eggs, 77);
  mgr().Up1Level();
  const PlayerDataMgr before = mgr();

  // The first run was on Wednesday 7 January, in the week of Monday the 5th; Monday the 12th
  // begins the next one, which is what sets off the new draw.
  clockPtr->setLocal(2026, 1, 12, 8, 0, 0);  // the next Monday
  PlayerDataMgr& next = restart();
  EXPECT_FALSE(next.InitData());
  EXPECT_EQ(next.playerData.coin, before.playerData.coin);
  EXPECT_EQ(next.playerData.gem, before.playerData.gem);
  EXPECT_EQ(next.playerData.level, before.playerData.level);
  EXPECT_EQ(next.mBackpack.pairs(), before.mBackpack.pairs());
  EXPECT_EQ(next.mCookCompleted.pairs(), before.mCookCompleted.pairs());
  EXPECT_EQ(next.ShelvesPrice.pairs(), before.ShelvesPrice.pairs());
  ASSERT_EQ(next.RewardDatas.count(), 9);
  // The number of entries is 9 in both weeks, so only their contents can show that the calendar
  // was drawn again.
  EXPECT_NE(next.RewardDatas.pairs(), before.RewardDatas.pairs());
  dotnet::DateTime monday;
  ASSERT_TRUE(next.TryGetStoredSignInWeekMonday(monday));
  EXPECT_EQ(monday, dotnet::DateTime::Of(2026, 1, 12));
  EXPECT_EQ(restart().RewardDatas.count(), 0) << "(a fresh manager holds nothing before InitData)";
}

TEST_F(InitData, ARecordWithoutTheConsentKeyCountsAsAcceptedAndIsRewritten) {
  writeRecord(without(defaultsText(), "privacyPolicyAccepted"));
  // False means that a record already existed. The rewritten text checked below comes from
  // InitData itself, as nothing else here saves.
  EXPECT_FALSE(mgr().InitData());
  EXPECT_TRUE(mgr().playerData.privacyPolicyAccepted);
  EXPECT_THAT(recordText(), HasSubstr("\"privacyPolicyAccepted\":true"));
}

// The follow-the-device migration saves before the consent check runs; the check still decides from
// the keys the record held when it was read.
TEST_F(InitData, ARecordFromBeforeBothKeysCountsAsAccepted) {
  // Written by hand instead of taken from the defaults, so that it has neither key, nor a
  // dataVersion. Coin 250 differs from the default 100 and shows that the old values are kept.
  writeRecord("{\"coin\":250,\"gem\":3,\"language\":\"Chinese\"}");
  EXPECT_FALSE(mgr().InitData());
  EXPECT_TRUE(mgr().playerData.privacyPolicyAccepted);
  EXPECT_TRUE(mgr().playerData.followSystemLanguage);
  EXPECT_EQ(mgr().playerData.coin, 250);
  EXPECT_THAT(recordText(), HasSubstr("\"privacyPolicyAccepted\":true"));
}

TEST_F(InitData, ARecordWithoutTheFollowKeyFollowsTheDevice) {
  // The stored "English" disagrees with the zh-CN device set below, so the change to 简体中文 can only
  // come from following the device.
  std::string text = with(without(defaultsText(), "followSystemLanguage"), "language", "\"English\"");
  writeRecord(text);
  fake->setConfiguration({platform::LocaleList{*platform::Locale::forLanguageTag("zh-CN")}, std::nullopt});
  mgr().InitData();
  EXPECT_TRUE(mgr().playerData.followSystemLanguage);
  EXPECT_EQ(mgr().playerData.language, "简体中文");
  EXPECT_THAT(recordText(), HasSubstr("\"followSystemLanguage\":true"));
}

struct VersionCase {
  int dataVersion;
  // Raw JSON text pasted into the record, not a parsed number.
  const char* gameMusic;
  float expectedMusic;
};

class VersionMigration : public InitData, public ::testing::WithParamInterface<VersionCase> {};

// Below version 2, music at 0 or less is raised to 0.5 and a positive volume is kept (0.25 stays).
// From version 2 on, 0 is the player's own setting and stays silent.
TEST_P(VersionMigration, OldRecordsGetAudibleMusic) {
  const VersionCase c = GetParam();
  writeRecord(with(with(defaultsText(), "dataVersion", std::to_string(c.dataVersion)), "gameMusic", c.gameMusic));
  mgr().InitData();
  EXPECT_EQ(mgr().playerData.gameMusic, c.expectedMusic);
  // The version is raised to 2 but not lowered: 0 and 1 become 2, while 3 stays 3.
  EXPECT_EQ(mgr().playerData.dataVersion, std::max(2, c.dataVersion));
  EXPECT_EQ(restart().InitData(), false);
  EXPECT_EQ(mgr().playerData.gameMusic, c.expectedMusic) << "the migration was saved";
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionMigration,
                         ::testing::Values(VersionCase{1, "0", 0.5f}, VersionCase{0, "-1", 0.5f},
                                           VersionCase{1, "0.25", 0.25f}, VersionCase{2, "0", 0.0f},
                                           VersionCase{3, "0", 0.0f}));

TEST_F(InitData, StoredLanguageAliasesAreNormalizedAndSaved) {
  for (auto [stored, expected] : {std::pair{"Chinese", "简体中文"}, std::pair{"ChineseTraditional", "繁體中文"},
                                  std::pair{" 繁體 ", "繁體中文"}, std::pair{"English", "English"}}) {
    PlayerData old;
    old.language = stored;
    // With following on, the device language would replace the stored one and hide the alias
    // handling tested here.
    old.followSystemLanguage = false;
    writeRecord(json::writeRecord(old));
    restart().InitData();
    EXPECT_EQ(mgr().playerData.language, expected) << stored;
    EXPECT_EQ(restart().InitData(), false);
    EXPECT_EQ(mgr().playerData.language, expected) << stored << " was saved";
  }
}

TEST_F(InitData, AnExtraMemberLoadsAndIsDroppedAtTheNextSave) {
  std::string text = defaultsText();
  // Goes in just before the closing brace. The array with a nested object and a null shows that an
  // unknown member is skipped whatever its shape.
  text.insert(text.size() - 1, ",\"retired\":[1,2,{\"x\":null}]");
  writeRecord(text);
  EXPECT_FALSE(mgr().InitData());
  EXPECT_EQ(mgr().playerData.coin, 100);
  // Any save will do: the file is written from the members the record knows, so the extra one is
  // lost.
  mgr().AddCoin(1);
  EXPECT_THAT(recordText(), ::testing::Not(HasSubstr("retired")));
}

TEST_F(InitData, ADamagedRecordIsSetAsideAndTheAppStartsFromDefaults) {
  // Cut off after a key, so it cannot be parsed. Coin must then be 100 and not 12: nothing read
  // before the break is kept.
  writeRecord("{\"coin\":12,\"gem\":");
  EXPECT_FALSE(mgr().InitData()) << "a record existed";
  EXPECT_EQ(mgr().playerData.coin, 100);
  EXPECT_TRUE(fs::exists(dataFile("PlayerData.json"))) << "a sound record is written at once";
  bool setAside = false;
  for (const auto& entry : fs::directory_iterator(root)) {
    // Looks for a file whose name begins with the record's name but is longer, so the suffix
    // itself is left open.
    setAside |= entry.path().filename().string().starts_with("PlayerData.json") &&
                entry.path().filename() != "PlayerData.json";
  }
  EXPECT_TRUE(setAside) << "the damaged file is kept beside it";
}

TEST_F(InitData, AReloadOfTheTablesLogsBothCounts) {
  mgr().InitData();
  // Removes the lines of the first load, so both counts must come from the reload.
  logs->clear();
  mgr().ReloadExcelBinaryTables();
  EXPECT_TRUE(hasLine(log::Level::Info,
                      "PlayerDataMgr productDatas reloaded: " + std::to_string(mgr().productDatas.size())));
  EXPECT_TRUE(hasLine(log::Level::Info,
                      "PlayerDataMgr translateDatas reloaded: " + std::to_string(mgr().translateDatas.size())));
  EXPECT_GT(mgr().translateDatas.size(), 0u);
}

TEST_F(InitData, GemsAreTakenOnlyWhenEnoughAreHeld) {
  mgr().InitData();
  mgr().playerData.gem = 4;
  // Puts the 4 gems on disk before the text is taken; otherwise the file would not match the
  // record and the comparison below would mean less.
  mgr().SaveData();
  const std::string before = recordText();
  EXPECT_FALSE(mgr().RemoveGemOK(5));
  EXPECT_EQ(mgr().playerData.gem, 4);
  EXPECT_EQ(recordText(), before) << "nothing saved";

  // The exact amount is enough: 5 held less 5 leaves 0. RemoveGemOK saves by itself, as the
  // restart shows.
  mgr().playerData.gem = 5;
  EXPECT_TRUE(mgr().RemoveGemOK(5));
  EXPECT_EQ(mgr().playerData.gem, 0);
  EXPECT_EQ(restart().InitData(), false);
  EXPECT_EQ(mgr().playerData.gem, 0);
}

TEST_F(InitData, CoinsMayGoNegative) {
  mgr().InitData();
  mgr().ChangeCoin(-300);
  // 100 - 300 = -200, with no floor at zero.
  EXPECT_EQ(mgr().playerData.coin, -200);
  restart().InitData();
  EXPECT_EQ(mgr().playerData.coin, -200);

  // A counter held at its bound rather than wrapping round to the other sign.
  mgr().AddCoin(INT32_MAX);
  EXPECT_EQ(mgr().playerData.coin, INT32_MAX - 200);
  mgr().AddCoin(500);
  EXPECT_EQ(mgr().playerData.coin, INT32_MAX);
  // The first call gives INT32_MAX + INT32_MIN = -1, still in range; the second would go below the
  // lowest value and is held there.
  mgr().ChangeCoin(INT32_MIN);
  mgr().ChangeCoin(INT32_MIN);
  EXPECT_EQ(mgr().playerData.coin, INT32_MIN);
  mgr().AddGem(INT32_MAX);
  EXPECT_EQ(mgr().playerData.gem, INT32_MAX);
}

TEST_F(InitData, ConsentIsSavedOnce) {
  mgr().InitData();
  mgr().SetPrivacyPolicyAccepted();
  EXPECT_TRUE(mgr().playerData.privacyPolicyAccepted);
  restart().InitData();
  EXPECT_TRUE(mgr().playerData.privacyPolicyAccepted);
}

}  // namespace
}  // namespace qm::test
