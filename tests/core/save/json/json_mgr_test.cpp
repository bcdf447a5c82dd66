// The Json back-end on disk: where it reads and writes, and what happens to a damaged file.
#include "core/save/json_mgr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/player_data.h"
#include "engine/app_paths.h"
#include "engine/atomic_file.h"
#include "engine/log.h"
#include "platform/test_temp_folder.h"
#include "support/faulty_save_files.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Runs the manager against a temporary folder holding a private data folder and an asset folder,
// both installed as the application's paths, with the log captured. A test puts files in place,
// loads or saves by a name without extension, then compares the returned status and path with what
// is really on disk. Loading looks in the asset folder first and then in the private one, while
// saving writes to the private one alone. The paths, the log sinks and the manager outlive a test,
// so set-up and tear-down must stay matched.
class JsonMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to be read before setAppPaths replaces it, or TearDown could not put the old paths back.
    previousPaths = appPaths();
    fs::create_directories(dataDir());
    fs::create_directories(assetsDir());
    setAppPaths({dataDir(), assetsDir()});
    logs = std::make_shared<log::CaptureSink>();
    log::addSink(logs);
  }
  void TearDown() override {
    log::removeSink(logs);
    setAppPaths(previousPaths);
    // The manager is one shared instance, so it is reset before another test uses it.
    ResetManagersForTests();
  }

  fs::path dataDir() const { return root / "data"; }
  fs::path assetsDir() const { return root / "assets"; }
  fs::path privateFile() const { return dataDir() / "PlayerData.json"; }
  fs::path assetFile() const { return assetsDir() / "PlayerData.json"; }

  // Returns void because ASSERT_TRUE can only be used in such a function.
  static void put(const fs::path& path, const std::string& text) { ASSERT_TRUE(writeFileAtomic(path, text).ok()); }
  // Differs from a default record only in the coins, so the coin value tells a test which file was
  // loaded.
  static std::string recordWithCoin(int32_t coin) {
    PlayerData record;
    record.coin = coin;
    return json::writeRecord(record);
  }
  std::vector<std::string> filesIn(const fs::path& dir) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so the names are sorted to make the lists
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  JsonMgr& mgr() { return JsonMgr::GetInstance(); }

  TempFolder root;
  AppPaths previousPaths;
  std::shared_ptr<log::CaptureSink> logs;
};

TEST_F(JsonMgrTest, NoFileAnywhereLoadsTheDefaultsAsMissing) {
  const auto loaded = mgr().LoadData<PlayerData>("PlayerData");
  EXPECT_EQ(loaded.status, JsonLoadStatus::Missing);
  EXPECT_EQ(loaded.data, PlayerData{});
  EXPECT_EQ(loaded.path, std::nullopt);
  EXPECT_EQ(mgr().GetResolvedJsonFilePath("PlayerData"), std::nullopt);
  EXPECT_TRUE(logs->records().empty()) << "a first run is not an error";
}

TEST_F(JsonMgrTest, SaveWritesTheCompactTextToThePrivateFolderAndLoadReadsItBack) {
  PlayerData record;
  record.coin = 321;
  record.language = "English";
  record.unlockedProducts = {"Cake"};
  ASSERT_TRUE(mgr().SaveData(record, "PlayerData").ok());

  EXPECT_EQ(readFile(privateFile()), json::writeRecord(record)) << "UTF-8 text, no byte-order mark";
  // Lists the whole folder, so a temporary file left behind by the save would show up here.
  EXPECT_EQ(filesIn(dataDir()), std::vector<std::string>{"PlayerData.json"});
  EXPECT_TRUE(filesIn(assetsDir()).empty()) << "saves never go to the asset folder";
  EXPECT_EQ(mgr().GetResolvedJsonFilePath("PlayerData"), privateFile());

  const auto loaded = mgr().LoadData<PlayerData>("PlayerData");
  EXPECT_EQ(loaded.status, JsonLoadStatus::Ok);
  EXPECT_EQ(loaded.path, privateFile());
  EXPECT_EQ(loaded.data, record);
}

TEST_F(JsonMgrTest, TheAssetFolderCopyTakesPrecedenceWhileSavesStillGoToThePrivateFolder) {
  put(assetFile(), recordWithCoin(777));
  put(privateFile(), recordWithCoin(5));

  EXPECT_EQ(mgr().GetResolvedJsonFilePath("PlayerData"), assetFile());
  auto loaded = mgr().LoadData<PlayerData>("PlayerData");
  EXPECT_EQ(loaded.status, JsonLoadStatus::Ok);
  EXPECT_EQ(loaded.path, assetFile());
  EXPECT_EQ(loaded.data.coin, 777);

  // Follows 900 through the round trip: it lands in the private file, the asset file keeps 777,
  // and the next load gives 777 again.
  loaded.data.coin = 900;
  ASSERT_TRUE(mgr().SaveData(loaded.data, "PlayerData").ok());
  EXPECT_EQ(readFile(privateFile()), recordWithCoin(900));
  EXPECT_EQ(readFile(assetFile()), recordWithCoin(777));
  EXPECT_EQ(mgr().LoadData<PlayerData>("PlayerData").data.coin, 777) << "the asset copy still wins";
}

TEST_F(JsonMgrTest, OnlyARegularFileInTheAssetFolderCounts) {
  put(privateFile(), recordWithCoin(5));
  // The path exists but is a folder, so a mere existence test would choose it; the search must ask
  // for a regular file and move on.
  fs::create_directories(assetFile());  // a folder of that name
  put(assetsDir() / "Other.json", recordWithCoin(1));
  EXPECT_EQ(mgr().GetResolvedJsonFilePath("PlayerData"), privateFile());
  EXPECT_EQ(mgr().LoadData<PlayerData>("PlayerData").data.coin, 5);
}

TEST_F(JsonMgrTest, TheFileNameChoosesTheFile) {
  put(privateFile(), recordWithCoin(5));
  // Backup gets a default record while PlayerData keeps its 5 coins, so a save under one name must
  // not touch the other.
  ASSERT_TRUE(mgr().SaveData(PlayerData{}, "Backup").ok());
  EXPECT_TRUE(fs::is_regular_file(dataDir() / "Backup.json"));
  EXPECT_EQ(mgr().LoadData<PlayerData>("PlayerData").data.coin, 5);
  EXPECT_EQ(mgr().LoadData<PlayerData>("Nothing").status, JsonLoadStatus::Missing);
}

TEST_F(JsonMgrTest, ADamagedPrivateFileIsSetAsideAndTheDefaultsLoad) {
  // Cut off after a complete coin member, so a reader that applied values as it went would leave
  // 12 coins in the record.
  const std::string damaged = "{\"coin\":12,\"gem\":";
  put(privateFile(), damaged);

  const auto loaded = mgr().LoadData<PlayerData>("PlayerData");
  EXPECT_EQ(loaded.status, JsonLoadStatus::Malformed);
  EXPECT_EQ(loaded.data, PlayerData{}) << "nothing of the damaged text is half-applied";
  EXPECT_NE(loaded.error.find("(at byte"), std::string::npos) << loaded.error;
  ASSERT_TRUE(loaded.setAsideAs.has_value());
  EXPECT_EQ(loaded.setAsideAs->parent_path(), dataDir());
  // Searching backwards from position 0 can only match at the start, so this checks the prefix and
  // leaves the rest of the name open.
  EXPECT_EQ(loaded.setAsideAs->filename().string().rfind("PlayerData.json.damaged-", 0), 0u);
  EXPECT_EQ(readFile(*loaded.setAsideAs), damaged) << "the player's data is kept, byte for byte";
  EXPECT_FALSE(fs::exists(privateFile()));
  EXPECT_EQ(logs->count(log::Level::Error, "[JsonMgr]"), 1u);

  // With the damaged file moved away the name leads nowhere again, and the next save creates a
  // fresh file instead of overwriting the player's old data.
  EXPECT_EQ(mgr().GetResolvedJsonFilePath("PlayerData"), std::nullopt);
  ASSERT_TRUE(mgr().SaveData(loaded.data, "PlayerData").ok());
  EXPECT_EQ(mgr().LoadData<PlayerData>("PlayerData").status, JsonLoadStatus::Ok);
}

TEST_F(JsonMgrTest, AWrongTypedMemberCountsAsDamage) {
  // Sound JSON with a string where a number belongs: it is treated like broken text, set aside
  // included.
  put(privateFile(), "{\"coin\":\"lots\"}");
  const auto loaded = mgr().LoadData<PlayerData>("PlayerData");
  EXPECT_EQ(loaded.status, JsonLoadStatus::Malformed);
  EXPECT_NE(loaded.error.find("member \"coin\""), std::string::npos) << loaded.error;
  EXPECT_TRUE(loaded.setAsideAs.has_value());
}

TEST_F(JsonMgrTest, ADamagedAssetCopyIsNeverMovedAndThePrivateFileIsLeftAlone) {
  put(assetFile(), "not json");
  put(privateFile(), recordWithCoin(5));

  const auto loaded = mgr().LoadData<PlayerData>("PlayerData");
  EXPECT_EQ(loaded.status, JsonLoadStatus::Malformed);
  EXPECT_EQ(loaded.path, assetFile());
  // There is no falling back: although the private file is readable and holds 5 coins, a damaged
  // asset copy yields the defaults.
  EXPECT_EQ(loaded.data, PlayerData{});
  EXPECT_EQ(loaded.setAsideAs, std::nullopt);
  EXPECT_EQ(readFile(assetFile()), "not json");
  // Nothing may be added beside the asset copy either, such as a set-aside file.
  EXPECT_EQ(filesIn(assetsDir()), std::vector<std::string>{"PlayerData.json"});
  EXPECT_EQ(readFile(privateFile()), recordWithCoin(5));
  EXPECT_TRUE(logs->contains("read-only asset folder"));
}

// A read error says nothing about the content: the file stays as it is, and so does every later save.
TEST_F(JsonMgrTest, AnUnreadablePrivateFileIsLeftUntouchedAndNotSavedOver) {
  put(privateFile(), recordWithCoin(5));
  FaultySaveFiles faults;
  // EACCES is the error whose system text, "Permission denied", is expected in the message below.
  faults.failRead(privateFile(), EACCES);
  const auto loaded = mgr().LoadData<PlayerData>("PlayerData");
  EXPECT_EQ(loaded.status, JsonLoadStatus::Unreadable);
  EXPECT_THAT(loaded.error, ::testing::HasSubstr("Permission denied"));
  EXPECT_EQ(loaded.setAsideAs, std::nullopt);
  // The load gave defaults without knowing the content, so saving them now would destroy a record
  // that may be perfectly good.
  EXPECT_FALSE(mgr().SaveData(PlayerData{}, "PlayerData").ok());
  EXPECT_EQ(readFile(privateFile()), recordWithCoin(5));
}

TEST_F(JsonMgrTest, ARecordFarLargerThanARecordCanBeIsNotReadWhole) {
  // About two megabytes of padding in an unknown member. The text is valid JSON and unknown
  // members are skipped, so only a limit on the size can make it Malformed.
  put(privateFile(), "{\"coin\":5,\"pad\":\"" + std::string(std::size_t{2} << 20, 'x') + "\"}");
  const auto loaded = mgr().LoadData<PlayerData>("PlayerData");
  EXPECT_EQ(loaded.status, JsonLoadStatus::Malformed);
  EXPECT_EQ(loaded.data, PlayerData{});
}

TEST_F(JsonMgrTest, AFailedSaveIsReportedAndLogged) {
  // A plain file takes the folder's place, so no file can be created below it. Unlike withdrawn
  // permissions, this also stops a privileged user.
  fs::remove_all(dataDir());
  put(dataDir(), "a file where the folder should be");
  const Status status = mgr().SaveData(PlayerData{}, "PlayerData");
  EXPECT_FALSE(status.ok());
  EXPECT_FALSE(status.message().empty());
  EXPECT_EQ(logs->count(log::Level::Error, "[Save] cannot save"), 1u);
  // The failed save must not clear the obstacle out of its way.
  EXPECT_EQ(readFile(dataDir()), "a file where the folder should be");
}

}  // namespace
}  // namespace qm::test
