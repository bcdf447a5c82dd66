/*
 * Checks that storage never hands out more than it holds, ignores values that are no item, and
 * writes the player record once before each change event.
 */
#include "village/storage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "village/village_fixture.h"

namespace qm::test {
namespace {

using ::testing::ElementsAre;

using StorageTest = VillageFacadeTest;

TEST_F(StorageTest, RemoveTakesWhatIsThereAndLogsTheRequest) {
  Storage::Add(Item::Eggs, 4);
  EXPECT_TRUE(logs->contains("selectedCount——Storage.Add4"));

  // Ten are asked for and four are there: the result is the amount taken, while the log names the
  // amount requested.
  EXPECT_EQ(Storage::Remove(Item::Eggs, 10), 4);
  EXPECT_EQ(Storage::Get(Item::Eggs), 0);
  EXPECT_TRUE(logs->contains("Eggs_Storage.Remove_10"));
  EXPECT_THAT(trace->raised, ElementsAre("Storage", "Storage"));
  EXPECT_THAT(trace->writesBefore, ElementsAre(1, 1));
}

TEST_F(StorageTest, IsEmptyWhenNoKindIsStockedAboveZero) {
  EXPECT_TRUE(Storage::IsEmpty());
  Storage::Add(Item::KaleCarrots, 1);
  EXPECT_FALSE(Storage::IsEmpty());
  // 1 - 3 would be -2, but the stock stops at zero.
  Storage::Add(Item::KaleCarrots, -3);
  EXPECT_TRUE(Storage::IsEmpty());
  EXPECT_EQ(Storage::Get(Item::KaleCarrots), 0);
}

TEST_F(StorageTest, AValueThatIsNoProductKindReadsZeroAndStoresNothing) {
  const auto stray = static_cast<Item>(kItemCount);
  EXPECT_EQ(Storage::Get(stray), 0);
  Storage::Add(stray, 5);
  EXPECT_EQ(Storage::Remove(stray, 5), 0);
  EXPECT_TRUE(Storage::IsEmpty());
  EXPECT_EQ(mgr().GetStorage().size(), static_cast<std::size_t>(kItemCount));
  // One warning at least for each of Get, Add and Remove.
  EXPECT_GE(logs->count(log::Level::Warning, "Item value 29"), 3u);
}

}  // namespace
}  // namespace qm::test
