// A save that changes several files lands whole or not at all. A process ended between any two steps of
// such a save leaves, once the next start has run, either the whole old set or the whole new one, and no
// journal or temporary copy behind.
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "core/save/save_inspector.h"
#include "core/save/save_journal.h"
#include "core/save_notices.h"
#include "support/faulty_save_files.h"
#include "support/player_data_fixture.h"
#include "todo/todo_data_mgr.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using State = std::pair<int, int>;

struct MoveCase {
  const char* name;
  std::function<void()> setUp;  // the old set, saved
  std::function<void()> move;   // one change that saves two files
  std::function<State()> read;  // after a start
  State before, after;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

PlayerDataMgr& player() { return PlayerDataMgr::GetInstance(); }
TodoDataMgr& todos() { return TodoDataMgr::GetInstance(); }

const MoveCase kMoves[] = {
    {"DishesFromTheTrayIntoTheBackpack",
     [] {
       player().AddCookCompleted(Item::Cake, 5);
       player().AddBackpack(Item::Cake, 1);
     },
     [] { player().ClaimCookCompletedToBackpack(Item::Cake, 2); },
     [] { return State{player().GetCookCompletedAmount(Item::Cake), player().GetBackpack(Item::Cake)}; }, {5, 1},
     {3, 3}},
    {"AToDoTickedOff", [] { todos().AddTodoData("water the plants"); },
     [] { todos().ChangeTodoData_ToggleFinish(10001); },
     [] { return State{todos().GetTodoData(10001)->isFinished, todos().GetTodayCount()}; }, {-1, 0}, {1, 1}},
    // The start after an app ended with the reward screen up: delivered once, never twice.
    {"APendingFocusYieldIntoTheBackpack",
     [] {
       player().SetTempFoucusEndData(static_cast<std::int32_t>(Item::Carrot), 3);
       player().AddBackpack(Item::Carrot, 1);
     },
     [] { player().TransferTempFoucusEndDataToBack(); },
     [] { return State{player().playerData.focusNum, player().GetBackpack(Item::Carrot)}; }, {3, 1}, {0, 4}},
};

class SaveSets : public PlayerDataTest, public ::testing::WithParamInterface<MoveCase> {
 protected:
  void start() {
    ResetManagersForTests();
    player().InitData();
    todos().InitData();
  }
  // What a start leaves besides the save files.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
      const std::string name = e.path().filename().string();
      if (name.find(".tmp-") != std::string::npos || name == kSaveJournalName) found.push_back(name);
    }
    return found;
  }
  void restoreFolder(const fs::path& from) {
    fs::remove_all(root);
    fs::copy(from, root, fs::copy_options::recursive);
  }
};

TEST_P(SaveSets, AProcessEndedAtAnyStepLeavesTheOldSetOrTheNewOne) {
  const MoveCase& c = GetParam();
  start();
  c.setUp();
  const fs::path oldSet = root.string() + "-old";
  fs::remove_all(oldSet);
  fs::copy(root, oldSet, fs::copy_options::recursive);

  constexpr int kFinished = 3;
  bool sawOld = false, sawNew = false;
  for (int steps = 0;; ++steps) {
    ASSERT_LT(steps, 100) << "the move never finished";
    restoreFolder(oldSet);
    start();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FaultySaveFiles faults;
      faults.endProcessAfter(steps);
      c.move();
      ::_exit(kFinished);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));

    start();
    const State state = c.read();
    EXPECT_TRUE(state == c.before || state == c.after)
        << "ended after " << steps << " steps: " << state.first << ", " << state.second;
    sawOld |= state == c.before;
    sawNew |= state == c.after;
    EXPECT_THAT(leftovers(), ::testing::IsEmpty()) << "ended after " << steps << " steps";
    for (const auto& report : checkSaveFolder(root)) EXPECT_NE(report.state, SaveFileReport::State::Damaged);
    if (WEXITSTATUS(status) == kFinished) break;
  }
  EXPECT_TRUE(sawOld && sawNew);
  fs::remove_all(oldSet);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveSets, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

// A rename that fails once the journal stands cannot be taken back; the set is completed by the next save,
// or by the next start when the app ends first.
class FailedRename : public PlayerDataTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FailedRename, LeavesASetTheNextSaveOrStartCompletes) {
  const bool byTheNextStart = GetParam();
  mgr().InitData();
  mgr().AddCookCompleted(Item::Cake, 5);
  ClearPendingSaveNotices();
  {
    FaultySaveFiles faults;
    faults.failRenameTo(dataFile("Data/mCookCompleted.bytes"), EIO);
    mgr().ClaimCookCompletedToBackpack(Item::Cake, 2);
    EXPECT_TRUE(fs::exists(dataFile(std::string(kSaveJournalName))));
  }
  const std::vector<SaveNotice> notices = TakePendingSaveNotices();
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices[0].kind, SaveNotice::Kind::SaveFailed);
  EXPECT_EQ(notices[0].data, "Data/mCookCompleted.bytes");
  EXPECT_EQ(notices[0].reason, std::strerror(EIO));

  if (!byTheNextStart) EXPECT_TRUE(mgr().SaveData().ok());
  restart().InitData();
  EXPECT_EQ(mgr().GetCookCompletedAmount(Item::Cake), 3);
  EXPECT_EQ(mgr().GetBackpack(Item::Cake), 2);
  EXPECT_FALSE(fs::exists(dataFile(std::string(kSaveJournalName))));
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedRename, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ByTheNextStart" : "ByTheNextSave"; });

// The journal is the only file that tells a start what to rename: one that is not whole, or that names
// anything but a temporary copy beside a save file inside the data folder, renames nothing.
TEST(SaveJournal, OnlyAWholeJournalOfTemporariesBesideTheirFilesIsRead) {
  const std::vector<JournalEntry> entries = {{"Data/.mBackpack.bytes.tmp-1-0", "Data/mBackpack.bytes"},
                                             {".PlayerData.json.tmp-1-1", "PlayerData.json"}};
  const std::string good = encodeJournal(entries);
  std::string error;
  EXPECT_EQ(decodeJournal(good, error), entries);

  for (const std::string& bad : {
           good.substr(0, good.size() - 1),                     // cut short
           good.substr(0, good.find("end")) + "end 3\n",        // a file missing
           good + "extra\n",                                    // something after the end
           std::string("quillmere save journal 1\n.x.tmp-1\t../x\nend 1\n"),                   // outside
           std::string("quillmere save journal 1\n/tmp/.x.tmp-1\t/tmp/x\nend 1\n"),            // absolute
           std::string("quillmere save journal 1\nData/.x.tmp-1\tx\nend 1\n"),                 // not beside
           std::string("quillmere save journal 1\nData/.y.bytes.tmp-1\tData/x.bytes\nend 1\n"),  // another's
           std::string("some other file\nend 0\n"),
       }) {
    EXPECT_EQ(decodeJournal(bad, error), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace qm::test
