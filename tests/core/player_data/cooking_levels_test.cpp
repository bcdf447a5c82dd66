// The saved cooking queues, the level and experience, and the level-reward flags.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/item.h"
#include "core/player_data_mgr.h"
#include "core/player_data/record_writes.h"
#include "support/player_data_fixture.h"

namespace qm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// CookDatas is keyed by the integer value of an Item, which key() supplies. The base class counts
// saves: writes->take() returns the number since the last take and starts again from zero, so each
// check covers only the calls made after the one before it.
class CookingLevelsTest : public CountedSavesTest {
 protected:

  static std::int32_t key(Item item) { return static_cast<std::int32_t>(item); }

};

// ------------------------------------------------------------------------------------------------------
// Cooking queues
// ------------------------------------------------------------------------------------------------------

TEST_F(CookingLevelsTest, SavingTheQueuesReplacesThemInRowOrderAndTheFirstRowOfADishWins) {
  mgr().CookDatas.set(key(Item::Burger), CookData{2, 5.0f});  // a job no row holds any more

  const std::vector<CookQueueRow> rows = {
      {Item::Cake, 3, 10.5f}, {Item::Jam, 0, 1200.0f}, {Item::Cake, 9, 99.0f}, {Item::Salad, 1, 0.25f}};
  mgr().SaveCookData(rows);

  // ElementsAre also checks the order. The second Cake row (9, 99.0) is dropped instead of
  // overwriting the first, and Burger is gone because the old map is replaced, not merged.
  EXPECT_THAT(mgr().CookDatas.pairs(),
              ElementsAre(Pair(key(Item::Cake), CookData{3, 10.5f}), Pair(key(Item::Jam), CookData{0, 1200.0f}),
                          Pair(key(Item::Salad), CookData{1, 0.25f})));
  // The whole list costs one save, not one for each row.
  EXPECT_EQ(writes->take(), 1);

  EXPECT_TRUE(mgr().IsContainsCookData(Item::Jam));
  EXPECT_FALSE(mgr().IsContainsCookData(Item::Burger));
  ASSERT_NE(mgr().GetCookData(Item::Cake), nullptr);
  EXPECT_EQ(*mgr().GetCookData(Item::Cake), (CookData{3, 10.5f}));
  EXPECT_EQ(mgr().GetCookData(Item::Burger), nullptr);
}

TEST_F(CookingLevelsTest, SavingNoRowsClearsTheQueues) {
  mgr().CookDatas.set(key(Item::Cake), CookData{1, 2.0f});
  // An empty list is still a change that has to be saved; the restart below would otherwise bring
  // back whatever queues the file held.
  mgr().SaveCookData({});
  EXPECT_EQ(mgr().CookDatas.count(), 0);
  EXPECT_EQ(writes->take(), 1);
  restart().InitData();
  EXPECT_EQ(mgr().CookDatas.count(), 0);
}

TEST_F(CookingLevelsTest, QueuesSurviveARestartExactly) {
  const float remain = 0.1f + 1e-6f;  // not a round number: the float must come back bit for bit
  mgr().SaveCookData(std::vector<CookQueueRow>{{Item::Burger, 9, remain}, {Item::Bread, 2, 3000.0f}});
  const auto saved = mgr().CookDatas.pairs();

  PlayerDataMgr& next = restart();
  next.InitData();
  EXPECT_EQ(next.CookDatas.pairs(), saved);
  ASSERT_NE(next.GetCookData(Item::Burger), nullptr);
  // Plain equality is meant here, not a tolerance: a writer that rounds the float to a few digits
  // would fail.
  EXPECT_EQ(next.GetCookData(Item::Burger)->DurationRemain, remain);
}

// ------------------------------------------------------------------------------------------------------
// Level and experience
// ------------------------------------------------------------------------------------------------------

TEST_F(CookingLevelsTest, LevelAndExperienceChangeAndSaveOnceEach) {
  // The totals below build on these starting values, so the test stops here if they differ.
  ASSERT_EQ(mgr().playerData.level, 1);
  ASSERT_EQ(mgr().playerData.experience, 0);

  mgr().Up1Level();
  EXPECT_EQ(mgr().playerData.level, 2);
  EXPECT_EQ(writes->take(), 1);

  mgr().AddEXP(90);
  mgr().AddEXP(25);
  EXPECT_EQ(mgr().playerData.experience, 115);
  // Two AddEXP calls make two saves, since changes are not gathered up: 90 + 25 = 115.
  EXPECT_EQ(writes->take(), 2);

  mgr().SetEXP(15);
  EXPECT_EQ(mgr().playerData.experience, 15);
  EXPECT_EQ(writes->take(), 1);

  mgr().AddEXP(-20);
  EXPECT_EQ(mgr().playerData.experience, -5) << "experience is a plain counter";

  // Starts one below the limit, so adding 10 would overflow a 32-bit integer; the sum stops at the
  // maximum instead.
  mgr().SetEXP(std::numeric_limits<std::int32_t>::max() - 1);
  mgr().AddEXP(10);
  EXPECT_EQ(mgr().playerData.experience, std::numeric_limits<std::int32_t>::max()) << "held, not wrapped";

  mgr().SetEXP(42);
  PlayerDataMgr& next = restart();
  next.InitData();
  // Still 2, from Up1Level alone: experience at its maximum did not raise the level.
  EXPECT_EQ(next.playerData.level, 2);
  EXPECT_EQ(next.playerData.experience, 42);
}

// ------------------------------------------------------------------------------------------------------
// Level-reward flags
// ------------------------------------------------------------------------------------------------------

TEST_F(CookingLevelsTest, RewardFlagsAreOneOrZeroPerTableEntry) {
  // 0 and 19 are the first and last valid indexes, as 20 is refused in the next test; 7 stands for
  // the middle.
  for (const std::int32_t level : {0, 7, 19}) {
    SCOPED_TRACE(level);
    EXPECT_FALSE(mgr().GetLevelRewardIsOKReceived(level));
    mgr().SetLevelRewardIsOKReceived(level, true);
    EXPECT_TRUE(mgr().GetLevelRewardIsOKReceived(level));
    EXPECT_EQ(mgr().playerData.levelIsReceived[static_cast<std::size_t>(level)], 1);
    EXPECT_EQ(writes->take(), 1);
  }
  mgr().SetLevelRewardIsOKReceived(7, false);
  EXPECT_EQ(mgr().playerData.levelIsReceived[7], 0);
  EXPECT_FALSE(mgr().GetLevelRewardIsOKReceived(7));
  EXPECT_EQ(writes->take(), 1);

  // Written straight into the record, past the setter, to show how a value other than 0 or 1 is
  // read. It is put back to 0 two lines on, because the whole vector is compared below.
  mgr().playerData.levelIsReceived[3] = 5;  // any value but 0 reads as set
  EXPECT_TRUE(mgr().GetLevelRewardIsOKReceived(3));
  mgr().playerData.levelIsReceived[3] = 0;

  // What should be left: 0 and 19 set, 7 set and then cleared, 3 restored.
  std::vector<std::int32_t> expected(kLevelRewardSlots, 0);
  expected[0] = 1;
  expected[19] = 1;
  EXPECT_EQ(mgr().playerData.levelIsReceived, expected);

  PlayerDataMgr& next = restart();
  next.InitData();
  EXPECT_EQ(next.playerData.levelIsReceived, expected);
  EXPECT_TRUE(next.GetLevelRewardIsOKReceived(19));
}

TEST_F(CookingLevelsTest, AnIndexOutsideTheFlagsIsWarnedAndChangesNothing) {
  const std::vector<std::int32_t> before = mgr().playerData.levelIsReceived;
  // One below the range, the first index past it, and the far end of the type.
  for (const std::int32_t level : {-1, 20, std::numeric_limits<std::int32_t>::max()}) {
    SCOPED_TRACE(level);
    logs->clear();
    mgr().SetLevelRewardIsOKReceived(level, true);
    EXPECT_FALSE(mgr().GetLevelRewardIsOKReceived(level));
    // Two warnings for each index: one from the setter and one from the getter, which answers
    // false.
    EXPECT_EQ(logs->count(log::Level::Warning, "level index " + std::to_string(level)), 2u);
  }
  EXPECT_EQ(mgr().playerData.levelIsReceived, before);
  EXPECT_EQ(writes->take(), 0);
}

}  // namespace
}  // namespace qm::test
