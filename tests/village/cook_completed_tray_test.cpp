/*
 * Checks the tray of finished goods: adding units, and claiming them into the backpack. Both save
 * before they notify, and calls that move nothing neither save nor raise an event. The tests read
 * the event order from trace and the saves from writes, whose count starts again at each raise or
 * take().
 */
#include "village/cook_completed_tray.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "village/village_fixture.h"

namespace qm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

using CookCompletedTrayTest = VillageFacadeTest;

TEST_F(CookCompletedTrayTest, AddingNothingNeitherChangesNorNotifies) {
  CookCompletedTray::Add(Item::Cake, 0);
  EXPECT_FALSE(mgr().mCookCompleted.containsKey(static_cast<std::int32_t>(Item::Cake)));
  EXPECT_THAT(trace->raised, IsEmpty());
  EXPECT_EQ(writes->take(), 0);
}

TEST_F(CookCompletedTrayTest, AddingUnitsSavesThenNotifies) {
  CookCompletedTray::Add(Item::Cake, 1);
  CookCompletedTray::Add(Item::Jam, 2);
  CookCompletedTray::Add(Item::Cake, 1);
  EXPECT_EQ(CookCompletedTray::Get(Item::Cake), 2);
  // The second Cake raises the existing entry to 1 + 1 = 2 instead of adding another pair.
  EXPECT_THAT(CookCompletedTray::GetAll().pairs(),
              ElementsAre(Pair(static_cast<std::int32_t>(Item::Cake), 2), Pair(static_cast<std::int32_t>(Item::Jam), 2)));
  EXPECT_THAT(trace->raised, ElementsAre("CookCompletedTray", "CookCompletedTray", "CookCompletedTray"));
  EXPECT_THAT(trace->writesBefore, ElementsAre(1, 1, 1));
}

TEST_F(CookCompletedTrayTest, ClaimMovesWhatIsThereAndNotifiesBackpackThenTray) {
  CookCompletedTray::Add(Item::Cake, 3);
  trace->raised.clear();
  trace->writesBefore.clear();
  writes->take();

  // Asking for 5 with 3 in the tray moves 3, and the return value tells the caller how many. The
  // emptied tray entry is removed, not left at 0.
  EXPECT_EQ(CookCompletedTray::ClaimToBackpack(Item::Cake, 5), 3);

  EXPECT_EQ(Backpack::Get(Item::Cake), 3);
  EXPECT_FALSE(CookCompletedTray::GetAll().containsKey(static_cast<std::int32_t>(Item::Cake)));
  EXPECT_THAT(trace->raised, ElementsAre("Backpack", "CookCompletedTray"));
  ASSERT_EQ(trace->writesBefore.size(), 2u);
  // The number of rewrites is left open; what counts is that both sides are saved before a
  // Backpack listener runs.
  EXPECT_GE(trace->writesBefore[0], 1);
  EXPECT_EQ(trace->writesBefore[1], 0) << "every save happened before the first event";
  EXPECT_EQ(writes->take(), 0);
}

TEST_F(CookCompletedTrayTest, AClaimOfNothingChangesNothingAndStaysQuiet) {
  CookCompletedTray::Add(Item::Cake, 3);
  trace->raised.clear();
  writes->take();

  // A negative claim must not carry units back from the backpack, so the tray keeps its 3.
  for (const std::int32_t claim : {0, -1, -100}) {
    SCOPED_TRACE(claim);
    EXPECT_EQ(CookCompletedTray::ClaimToBackpack(Item::Cake, claim), 0);
  }
  EXPECT_EQ(CookCompletedTray::ClaimToBackpack(Item::Jam, 2), 0) << "no tray entry";

  EXPECT_EQ(CookCompletedTray::Get(Item::Cake), 3);
  EXPECT_EQ(Backpack::Get(Item::Cake), 0);
  // Not even an entry with 0 may appear, which Get alone could not show.
  EXPECT_FALSE(mgr().mBackpack.containsKey(static_cast<std::int32_t>(Item::Cake)));
  EXPECT_THAT(trace->raised, IsEmpty());
  EXPECT_EQ(writes->take(), 0);
}

}  // namespace
}  // namespace qm::test
