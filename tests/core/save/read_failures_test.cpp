// A save file that exists but was not read is never overwritten: a file that could not be read at all
// stays untouched and its saves are refused for the run; a damaged one, or one of another type, is moved
// aside before anything is saved over it. Each run here loads the player data and the to-do list, as a
// start does, then changes and saves every file.
#include <gmock/gmock.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "core/save/save_inspector.h"
#include "core/save_notices.h"
#include "engine/atomic_file.h"
#include "support/faulty_save_files.h"
#include "support/player_data_fixture.h"
#include "todo/todo_data_mgr.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// SetUp leaves a full save set on disk, a test then spoils one file, and runAndChangeEverything
// plays the next start. The spoiling has to come before that call, since the load inside it is
// what must notice the fault.
class ReadFailures : public PlayerDataTest {
 protected:
  void SetUp() override {
    PlayerDataTest::SetUp();
    // Cleared here and again at the end of SetUp: the tests expect exactly one notice, so none may
    // be left from an earlier test or from this preparation.
    ClearPendingSaveNotices();
    // A player with 300 focus records, goods and to-dos.
    mgr().InitData();
    TodoDataMgr::GetInstance().InitData();
    for (int i = 0; i < 300; ++i) {
      // Distinct keys 100 apart, the last being 202512040700, so the key 202601071000 added later
      // is new and really changes the file.
      const std::int64_t key = 202512010800 + i * 100;
      mgr().FocusDatas.set(key, FocusData{key, 25, "Milk", 2, 0, 30});
    }
    mgr().AddBackpack(Item::Milk, 12);
    TodoDataMgr::GetInstance().AddTodoData("write the report");
    ClearPendingSaveNotices();
  }
  void TearDown() override {
    ClearPendingSaveNotices();
    PlayerDataTest::TearDown();
  }

  // A new run: both managers load, then every file of the save set changes and is saved.
  void runAndChangeEverything() {
    // Both loads come before the first change, so the changes are made to what was loaded, or to
    // the fresh data standing in for an unread file.
    restart().InitData();
    TodoDataMgr::GetInstance().InitData();
    mgr().AddCoin(5);
    mgr().FocusDatas.set(202601071000, FocusData{202601071000, 25, "Eggs", 1, 0, 30});
    mgr().mCookCompleted.set(static_cast<std::int32_t>(Item::Cake), 1);
    mgr().CookDatas.set(static_cast<std::int32_t>(Item::Bread), CookData{1, 5.0f});
    mgr().WheelDatas.set(0, WheelData{"1/7/2026 10:30:00 AM", "Milk", 3, 2});
    mgr().RewardDatas.set(99, RewardData{});
    mgr().ShelvesPrice.set(0, 1);
    mgr().AddBackpack(Item::Eggs, 1);
    TodoDataMgr::GetInstance().AddTodoData("a second item");
  }

  // A missing file gives a marker instead of an error, so a file that was moved away fails the
  // comparison with its earlier bytes.
  std::string bytesOf(const std::string& file) { return readFile(dataFile(file)).value_or("<missing>"); }
  std::optional<fs::path> copyOf(const std::string& file) {
    const fs::path original = dataFile(file);
    for (const auto& entry : fs::directory_iterator(original.parent_path())) {
      // The rest of the name after ".damaged-" is left open. With several copies, whichever the
      // folder lists first is returned.
      if (entry.path().filename().string().starts_with(original.filename().string() + ".damaged-")) return entry.path();
    }
    return std::nullopt;
  }
};

// Two ways to an unread file that must stay in place: reading it fails, or it is damaged and the
// move aside fails.
enum class Fault { ReadFails, DamagedAndMoveFails };

struct UnreadCase {
  const char* name;
  const char* file;
  Fault fault;
  // The errno of the injected failure; its system text must turn up in the notice.
  int err;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of raw
// bytes.
void PrintTo(const UnreadCase& c, std::ostream* os) { *os << c.name; }

class UnreadFiles : public ReadFailures, public ::testing::WithParamInterface<UnreadCase> {};

TEST_P(UnreadFiles, StayUntouchedAndTheirSavesAreRefusedAndReported) {
  const UnreadCase& c = GetParam();
  // Stays in scope to the end of the test, so the second restart below runs under it as well.
  FaultySaveFiles faults;
  if (c.fault == Fault::ReadFails) {
    faults.failRead(dataFile(c.file), c.err);
  } else {
    fs::resize_file(dataFile(c.file), fs::file_size(dataFile(c.file)) / 2);
    faults.failRenameFrom(dataFile(c.file), c.err);
  }
  // Taken after the cut, so in a damaged case the halved file is what must survive.
  const std::string before = bytesOf(c.file);

  runAndChangeEverything();

  EXPECT_TRUE(bytesOf(c.file) == before) << "never overwritten";
  EXPECT_FALSE(copyOf(c.file).has_value()) << "nothing moved aside";
  EXPECT_GE(logs->count(log::Level::Error, c.file), 1u);
  const std::vector<SaveNotice> notices = TakePendingSaveNotices();
  // Exactly one, so the files without a fault must raise no notice.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].kind, SaveNotice::Kind::SavesRefused);
  EXPECT_EQ(notices[0].data, c.file);
  EXPECT_THAT(notices[0].reason, HasSubstr(std::strerror(c.err)));
  // A failed read must not be reported as a file without content.
  EXPECT_THAT(notices[0].reason, ::testing::Not(HasSubstr("empty")));
  // The other files were saved.
  EXPECT_EQ(restart().InitData(), false);
  // 105 is the starting 100 plus the 5 from AddCoin, so that save went through. When the record
  // itself is the refused file, the 5 coins cannot have reached it.
  if (std::string(c.file) != "PlayerData.json") EXPECT_EQ(mgr().playerData.coin, 105);
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadFiles,
    ::testing::Values(UnreadCase{"FocusRecordsEIO", "Data/FocusDatas.bytes", Fault::ReadFails, EIO},
                      UnreadCase{"BackpackEACCES", "Data/mBackpack.bytes", Fault::ReadFails, EACCES},
                      UnreadCase{"TodoItemsEIO", "Data/TodoDatas.bytes", Fault::ReadFails, EIO},
                      UnreadCase{"RecordEIO", "PlayerData.json", Fault::ReadFails, EIO},
                      UnreadCase{"RecordEACCES", "PlayerData.json", Fault::ReadFails, EACCES},
                      UnreadCase{"DamagedFocusRecordsStuck", "Data/FocusDatas.bytes", Fault::DamagedAndMoveFails,
                                 EACCES},
                      UnreadCase{"DamagedRecordStuck", "PlayerData.json", Fault::DamagedAndMoveFails, EROFS}),
    [](const auto& info) { return std::string(info.param.name); });

struct DamageCase {
  const char* name;
  const char* file;
  const char* from;  // the first occurrence is replaced
  const char* to;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedFiles : public ReadFailures, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFiles, AreKeptAsideBeforeTheirDataStartsAfresh) {
  const DamageCase& c = GetParam();
  std::string damaged = bytesOf(c.file);
  const auto at = damaged.find(c.from);
  // Without this, a pattern missing from the file would leave it undamaged and the case would test
  // nothing.
  ASSERT_NE(at, std::string::npos);
  damaged.replace(at, std::strlen(c.from), c.to);
  ASSERT_TRUE(writeFileAtomic(dataFile(c.file), damaged).ok());

  runAndChangeEverything();

  const std::optional<fs::path> copy = copyOf(c.file);
  ASSERT_TRUE(copy.has_value()) << "the damaged file is kept";
  // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files.
  EXPECT_TRUE(readFile(*copy) == damaged) << "the copy holds the file as it was";
  const std::vector<SaveNotice> notices = TakePendingSaveNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].kind, SaveNotice::Kind::SetAside);
  EXPECT_EQ(notices[0].data, c.file);
  EXPECT_EQ(notices[0].copy, copy);
  // Covers the file that was set aside too: a sound one must now stand in its place.
  for (const auto& report : checkSaveFolder(root)) EXPECT_EQ(report.state, SaveFileReport::State::Ok) << report.file;
}

// The replacements in the binary files keep the length, so length prefixes still fit and only the
// name is wrong. Dropping ,"gem" leaves a second colon right after the previous value, which is no
// longer JSON.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFiles,
    ::testing::Values(DamageCase{"CollectionTypeName", "Data/FocusDatas.bytes", "Generic", "generic"},
                      DamageCase{"CollectionLibraryName", "Data/FocusDatas.bytes", "mscorlib", "mscorlic"},
                      DamageCase{"TodoTypeName", "Data/TodoDatas.bytes", "Generic", "generic"},
                      DamageCase{"RecordBroken", "PlayerData.json", ",\"gem\"", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm::test
