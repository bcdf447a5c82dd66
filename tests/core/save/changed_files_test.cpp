// A save writes only the files whose content changed, so a first start writes each file of the set once
// and a later start that changes nothing writes nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/faulty_save_files.h"
#include "support/player_data_fixture.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

const char* const kSaveSet[] = {"PlayerData.json",        "Data/mBackpack.bytes",  "Data/mCookCompleted.bytes",
                                "Data/ShelvesPrice.bytes", "Data/CookDatas.bytes",  "Data/WheelDatas.bytes",
                                "Data/FocusDatas.bytes",   "Data/RewardDatas.bytes"};

using ChangedFiles = PlayerDataTest;

TEST_F(ChangedFiles, AFirstStartWritesEachFileOfTheSetOnceAndALaterStartNothing) {
  {
    FaultySaveFiles faults;
    EXPECT_TRUE(mgr().InitData());
    for (const char* file : kSaveSet) EXPECT_EQ(faults.writesOf(dataFile(file)), 1) << file;
  }
  FaultySaveFiles faults;
  EXPECT_FALSE(restart().InitData());
  EXPECT_EQ(faults.writes(), 0);
}

TEST_F(ChangedFiles, ASaveWritesOnlyWhatChanged) {
  mgr().InitData();
  FaultySaveFiles faults;
  mgr().AddBackpack(Item::Milk, 2);
  EXPECT_EQ(faults.writes(), 1);
  EXPECT_EQ(faults.writesOf(dataFile("Data/mBackpack.bytes")), 1);
  mgr().SaveData();
  EXPECT_EQ(faults.writes(), 1) << "nothing changed";
  mgr().ChangeCoin(5);
  EXPECT_EQ(faults.writes(), 2);
  EXPECT_EQ(faults.writesOf(dataFile("PlayerData.json")), 1);

  // A file changed behind the app's back no longer holds what the app knows: it is written again.
  fs::remove(dataFile("Data/mBackpack.bytes"));
  mgr().SaveData();
  EXPECT_EQ(faults.writesOf(dataFile("Data/mBackpack.bytes")), 2);
  restart().InitData();
  EXPECT_EQ(mgr().GetBackpack(Item::Milk), 2);
  EXPECT_EQ(mgr().playerData.coin, 105);
}

}  // namespace
}  // namespace qm::test
