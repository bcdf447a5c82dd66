/*
 * Exercises Utility::SaveData and ReadData against real files in a temporary folder that the
 * fixture creates for each test and names to the application as its data and asset folders. The
 * tests save, spoil or move files, then read back and look at what is left on disk. The last one
 * goes further: a forked child saves numbered rounds without pause until it is killed, and the
 * parent checks every file. That check works because saveRound writes content from which the
 * round, and so the expected size, can be worked out.
 */
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "core/player_data.h"
#include "core/records.h"
#include "core/save/nrbf/dotnet_dictionary.h"
#include "core/save/save_inspector.h"
#include "core/utility.h"
#include "engine/app_paths.h"
#include "support/engine_fixture.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using IntMap = DotNetDictionary<int32_t, int32_t>;
using FocusMap = DotNetDictionary<int64_t, FocusData>;
using ::testing::HasSubstr;

class SaveServices : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Process id and test name together keep test processes running side by side out of each
    // other's folder. The remove_all below clears what an earlier run with the same id may have
    // left.
    root = fs::temp_directory_path() / ("qm-save-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "assets");
    fs::create_directories(root / "data");
    // Has to precede the first save or read of a test, since these find their folders through the
    // application paths.
    setAppPaths({root / "data", root / "assets"});
  }
  void TearDown() override {
    EngineTest::TearDown();
    fs::remove_all(root);
    // Resets the paths so that later code does not keep pointing at the deleted folder.
    setAppPaths({});
  }
  fs::path data() const { return root / "data"; }
  fs::path root;
};

IntMap intMap(std::initializer_list<std::pair<int32_t, int32_t>> pairs) {
  IntMap m;
  // Entries go in one by one in list order, which is the order the tests expect from pairs().
  for (auto [k, v] : pairs) m.set(k, v);
  return m;
}

TEST_F(SaveServices, ReadingWithoutFilesGivesDefaultsOrNone) {
  // The two kinds differ when there is no file: the JSON record comes back with default values, a
  // binary collection as no value.
  auto record = Utility::ReadData<PlayerData>(E_DataType::Json, "PlayerData");
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(*record, PlayerData{});
  EXPECT_FALSE(Utility::ReadData<IntMap>(E_DataType::Binary, "mBackpack").has_value());
  EXPECT_FALSE(Utility::IsFileExit("PlayerData", E_DataType::Json));
  EXPECT_FALSE(fs::exists(data() / "Data")) << "reading creates nothing";
}

TEST_F(SaveServices, SavesGoToThePrivateFolderAndTheDataFolderIsMadeWhenMissing) {
  PlayerData p;
  p.coin = 250;
  ASSERT_TRUE(Utility::SaveData(E_DataType::Json, p, "PlayerData").ok());
  ASSERT_TRUE(Utility::SaveData(E_DataType::Binary, intMap({{3, 7}}), "mBackpack").ok());
  EXPECT_TRUE(fs::exists(data() / "PlayerData.json"));
  EXPECT_TRUE(fs::exists(data() / "Data" / "mBackpack.bytes"));
  EXPECT_TRUE(Utility::IsFileExit("PlayerData", E_DataType::Json));
  EXPECT_EQ(Utility::ReadData<PlayerData>(E_DataType::Json, "PlayerData")->coin, 250);
  auto back = Utility::ReadData<IntMap>(E_DataType::Binary, "mBackpack");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->pairs(), (std::vector<std::pair<int32_t, int32_t>>{{3, 7}}));
}

TEST_F(SaveServices, AnAssetFolderRecordWinsOverThePrivateOne) {
  PlayerData shipped;
  shipped.gem = 99;
  ASSERT_TRUE(Utility::SaveData(E_DataType::Json, shipped, "PlayerData").ok());
  // SaveData writes to the private folder, so the shipped record is saved there first and then
  // moved. The second save creates the private file afresh, and both exist when the record is
  // read.
  fs::rename(data() / "PlayerData.json", root / "assets" / "PlayerData.json");
  PlayerData own;
  own.gem = 1;
  ASSERT_TRUE(Utility::SaveData(E_DataType::Json, own, "PlayerData").ok());
  EXPECT_EQ(Utility::ReadData<PlayerData>(E_DataType::Json, "PlayerData")->gem, 99);
  EXPECT_TRUE(fs::exists(data() / "PlayerData.json")) << "saves still go to the private folder";
}

TEST_F(SaveServices, ASmallerMapSavedOverALargerFileReadsBackOnlyTheNewEntries) {
  IntMap big;
  // Goes from 29 entries to one under the same name, so bytes of the longer file left behind the
  // shorter one would show up here.
  for (int i = 0; i < 29; ++i) big.set(i, i * 10);
  ASSERT_TRUE(Utility::SaveData(E_DataType::Binary, big, "ShelvesPrice").ok());
  ASSERT_TRUE(Utility::SaveData(E_DataType::Binary, intMap({{5, 1}}), "ShelvesPrice").ok());
  auto back = Utility::ReadData<IntMap>(E_DataType::Binary, "ShelvesPrice");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->pairs(), (std::vector<std::pair<int32_t, int32_t>>{{5, 1}}));
}

TEST_F(SaveServices, ADamagedCollectionIsSetAsideAndReadsAsNone) {
  fs::create_directories(data() / "Data");
  // The length is given because the text starts with a zero byte and would otherwise end up empty.
  // Four bytes cannot even hold the 17-byte stream header.
  ASSERT_TRUE(writeFileAtomic(data() / "Data" / "FocusDatas.bytes", std::string("\x00\x01\x00\x00", 4)).ok());
  EXPECT_FALSE(Utility::ReadData<FocusMap>(E_DataType::Binary, "FocusDatas").has_value());
  EXPECT_FALSE(fs::exists(data() / "Data" / "FocusDatas.bytes"));
  bool keptAside = false;
  for (auto& e : fs::directory_iterator(data() / "Data"))
    keptAside |= e.path().filename().string().rfind("FocusDatas.bytes.damaged-", 0) == 0;
  EXPECT_TRUE(keptAside);
  EXPECT_TRUE(logs->contains("FocusDatas.bytes"));
}

TEST_F(SaveServices, AFileOfAnotherCollectionTypeReadsAsNoneAndIsKeptAside) {
  // A well-formed file with int keys and int values, stored under the name of the focus records:
  // it is the type that does not fit, not the bytes.
  ASSERT_TRUE(Utility::SaveData(E_DataType::Binary, intMap({{1, 2}}), "FocusDatas").ok());
  // Read before ReadData, which moves the file away.
  const std::string stored = readFile(data() / "Data" / "FocusDatas.bytes").value_or("");
  EXPECT_FALSE(Utility::ReadData<FocusMap>(E_DataType::Binary, "FocusDatas").has_value());
  EXPECT_FALSE(fs::exists(data() / "Data" / "FocusDatas.bytes")) << "the next save may write a sound file";
  // Stays empty when no copy is found, which the comparison below also counts as a failure.
  std::optional<std::string> kept;
  for (auto& e : fs::directory_iterator(data() / "Data"))
    if (e.path().filename().string().starts_with("FocusDatas.bytes.damaged-")) kept = readFile(e.path());
  EXPECT_EQ(kept, stored);
}

TEST_F(SaveServices, AFailedSaveKeepsTheOldFileAndIsReportedAndLogged) {
  ASSERT_TRUE(Utility::SaveData(E_DataType::Binary, intMap({{1, 1}}), "mBackpack").ok());
  // The target path taken by a folder: the rename cannot replace it, as a full disk cannot be written.
  fs::create_directories(data() / "PlayerData.json");
  Status s = Utility::SaveData(E_DataType::Json, PlayerData{}, "PlayerData");
  EXPECT_FALSE(s.ok());
  EXPECT_TRUE(logs->contains("PlayerData"));
  // The failed save of one file must leave the other as it was.
  EXPECT_EQ(Utility::ReadData<IntMap>(E_DataType::Binary, "mBackpack")->count(), 1);
}

TEST_F(SaveServices, KindsWithoutABackEndFailLoudly) {
  // A kind nobody handles must give an error on saving and no value on reading, so a caller cannot
  // take it for success.
  Status s = Utility::SaveData(E_DataType::Xml, PlayerData{}, "PlayerData");
  EXPECT_FALSE(s.ok());
  EXPECT_THAT(s.message(), HasSubstr("no back-end"));
  EXPECT_FALSE(Utility::ReadData<PlayerData>(E_DataType::Text, "PlayerData").has_value());
}

// The save set of round n: every file's content says which round wrote it.
void saveRound(int n) {
  PlayerData p;
  p.coin = n;
  // Repeats the coin number as text, so a record mixed from two rounds contradicts itself.
  p.marketTime = "round " + std::to_string(n);
  (void)Utility::SaveData(E_DataType::Json, p, "PlayerData");
  IntMap backpack;
  // Each value is n and the count follows from it: round 30 writes 1 + 30 % 29 = 2 entries, both
  // 30. Adding 1 keeps the map from being empty, which the reader relies on.
  for (int i = 0; i < 1 + n % 29; ++i) backpack.set(i, n);
  (void)Utility::SaveData(E_DataType::Binary, backpack, "mBackpack");
  FocusMap focus;
  for (int i = 0; i < 1 + n % 200; ++i) {
    FocusData f;
    f.FinishedDate = 202612230000 + i;
    f.FocusMinute = n;
    f.productType = "Milk";
    focus.set(f.FinishedDate, f);
  }
  (void)Utility::SaveData(E_DataType::Binary, focus, "FocusDatas");
}

// A process saving in a loop is killed at random moments: afterwards every file reads back whole, as the
// check of the save tool sees it, and each holds one round's complete content.
TEST_F(SaveServices, SavesKilledAtRandomMomentsLeaveOnlyWholeFiles) {
  // Puts all three files in place before the first fork, so they exist even if a child dies before
  // finishing a save.
  saveRound(0);
  // The fixed seed repeats the same delays on each run; where in a save the kill lands still
  // depends on scheduling.
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop, so it cannot return into the test runner and run the
      // remaining tests a second time.
      for (int n = 1;; ++n) saveRound(n);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(500, 30000)(rng)));
    ::kill(child, SIGKILL);
    // Waiting for the child's end means nothing is still writing when the checks begin, and leaves
    // no zombie behind.
    int status = 0;
    ::waitpid(child, &status, 0);

    // Comes before the reads because ReadData moves a damaged file aside, and the damage would
    // then be gone from this check.
    for (const auto& r : checkSaveFolder(data()))
      ASSERT_NE(r.state, SaveFileReport::State::Damaged) << "round " << round << ": " << r.file << ": " << r.problem;
    auto p = Utility::ReadData<PlayerData>(E_DataType::Json, "PlayerData");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->marketTime, "round " + std::to_string(p->coin));
    auto backpack = Utility::ReadData<IntMap>(E_DataType::Binary, "mBackpack");
    ASSERT_TRUE(backpack.has_value());
    // Any entry would do, since all hold the same round. For n = 57 the count must be 1 + 57 % 29
    // = 29.
    int n = backpack->pairs().front().second;
    EXPECT_EQ(backpack->count(), 1 + n % 29);
    auto focus = Utility::ReadData<FocusMap>(E_DataType::Binary, "FocusDatas");
    ASSERT_TRUE(focus.has_value());
    // The same check with FocusMinute as the round: 405 calls for 1 + 405 % 200 = 6 records.
    EXPECT_EQ(focus->count(), 1 + focus->pairs().front().second.FocusMinute % 200);
  }
}

}  // namespace
}  // namespace qm::test
