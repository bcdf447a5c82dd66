// Focus records and the pending yield: what the reward screen saves, what a clock moved back does to the
// one-record-per-minute key, and how an untaken reward reaches the backpack at the next start.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/item.h"
#include "core/player_data_mgr.h"
#include "core/statistic_period.h"
#include "engine/log.h"
#include "support/player_data_fixture.h"

namespace qm::test {
namespace {

class FocusRecords : public LoadedPlayerDataTest {
 protected:
  std::int32_t backpack(Item item) {
    const std::int32_t* n = mgr().mBackpack.find(static_cast<std::int32_t>(item));
    return n ? *n : 0;
  }
  // The record under `key`; a missing one fails the test and reads as an empty record.
  const FocusData& recordAt(std::int64_t key) {
    static const FocusData kMissing;
    const FocusData* d = mgr().FocusDatas.find(key);
    if (!d) ADD_FAILURE() << "no focus record under " << key;
    return d ? *d : kMissing;
  }
  std::vector<std::int64_t> focusKeys() {
    std::vector<std::int64_t> keys;
    for (const auto& e : mgr().FocusDatas) keys.push_back(e.key);
    return keys;
  }
};

FocusData record(std::int64_t key, std::int32_t minutes, const char* product, std::int32_t normal,
                 std::int32_t bonus, std::int32_t exp) {
  FocusData d;
  d.FinishedDate = key;
  d.FocusMinute = minutes;
  d.productType = product;
  d.productNormalNum = normal;
  d.productBonusNum = bonus;
  d.experience = exp;
  return d;
}

TEST_F(FocusRecords, AddStoresAFullRecordWithoutBonusUnderItsKey) {
  EXPECT_EQ(mgr().AddFocusRecord(202601071030, 75, "Carrot", 3, 99), 202601071030);

  EXPECT_TRUE(hasLine(log::Level::Info, "AddFocusRecord-FinishedDate202601071030"));
  ASSERT_EQ(mgr().FocusDatas.count(), 1);
  EXPECT_EQ(recordAt(202601071030), record(202601071030, 75, "Carrot", 3, 0, 99));
  EXPECT_EQ(logs->count(log::Level::Warning, "AddFocusRecord"), 0u);
}

TEST_F(FocusRecords, RecordsAndBonusesSurviveARestartInTheirOrder) {
  // Added out of time order: the stored order is the order of addition, and it must come back as such.
  mgr().AddFocusRecord(202601071030, 75, "Carrot", 3, 99);
  mgr().AddFocusRecord(202601050900, 25, "Milk", 1, 30);
  mgr().AddFocusRecord_productBonusNum(202601071030, 6);
  const auto before = mgr().FocusDatas.pairs();

  restart().InitData();

  EXPECT_EQ(mgr().FocusDatas.pairs(), before);
  EXPECT_EQ(recordAt(202601071030).productBonusNum, 6);
  EXPECT_EQ(focusKeys(), (std::vector<std::int64_t>{202601071030, 202601050900}));
}

TEST_F(FocusRecords, ASecondRecordOfTheSameMinuteMovesToTheNextFreeMinute) {
  mgr().AddFocusRecord(202601071030, 25, "Carrot", 1, 40);
  mgr().AddFocusRecord(202601071031, 50, "Milk", 2, 60);  // the next minute is taken too

  // The clock went back: the reward screen asks for 10:30 once more.
  const std::int64_t used = mgr().AddFocusRecord(202601071030, 75, "Eggs", 3, 80);

  EXPECT_EQ(used, 202601071032);
  EXPECT_EQ(recordAt(202601071030), record(202601071030, 25, "Carrot", 1, 0, 40))
      << "the first record is kept as it was";
  EXPECT_EQ(recordAt(202601071031), record(202601071031, 50, "Milk", 2, 0, 60));
  EXPECT_EQ(recordAt(202601071032), record(202601071032, 75, "Eggs", 3, 0, 80))
      << "the moved record carries its own key as FinishedDate";
  ASSERT_EQ(logs->count(log::Level::Warning, "202601071030"), 1u);
  EXPECT_EQ(logs->count(log::Level::Warning, "202601071032"), 1u) << "the warning names both keys";

  // The returned key is the one the bonus goes to.
  mgr().AddFocusRecord_productBonusNum(used, 6);
  EXPECT_EQ(recordAt(202601071032).productBonusNum, 6);
  EXPECT_EQ(recordAt(202601071030).productBonusNum, 0);

  const auto stats = mgr().GetStatisticsByProductType(StatisticPeriod::Day);
  EXPECT_EQ(stats.size(), 3u) << "all three periods count";
  ASSERT_NE(stats.find("Eggs"), nullptr);
  EXPECT_EQ(stats.find("Eggs")->FocusMinute, 75);
}

TEST_F(FocusRecords, TheNextFreeMinuteFollowsTheCalendar) {
  struct Case {
    std::int64_t taken;
    std::int64_t expected;
  };
  const Case cases[] = {
      {202601071059, 202601071100},  // hour
      {202601072359, 202601080000},  // day
      {202601312359, 202602010000},  // month
      {202602282359, 202603010000},  // February of a common year
      {202802282359, 202802290000},  // leap day
      {202612312359, 202701010000},  // year
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taken);
    mgr().FocusDatas.clear();
    mgr().AddFocusRecord(c.taken, 25, "Carrot", 1, 30);
    EXPECT_EQ(mgr().AddFocusRecord(c.taken, 50, "Milk", 2, 60), c.expected);
    EXPECT_EQ(recordAt(c.expected).FinishedDate, c.expected);
    EXPECT_EQ(mgr().FocusDatas.count(), 2);
  }
}

TEST_F(FocusRecords, BonusReplacesTheOldValueAndIsSaved) {
  mgr().AddFocusRecord(202601071030, 75, "Carrot", 3, 99);
  mgr().AddFocusRecord_productBonusNum(202601071030, 3);
  mgr().AddFocusRecord_productBonusNum(202601071030, 6);

  restart().InitData();
  EXPECT_EQ(recordAt(202601071030), record(202601071030, 75, "Carrot", 3, 6, 99));
}

TEST_F(FocusRecords, BonusForAMissingRecordChangesNothing) {
  mgr().AddFocusRecord(202601071030, 75, "Carrot", 3, 99);
  const auto before = mgr().FocusDatas.pairs();

  mgr().AddFocusRecord_productBonusNum(202601071031, 3);

  EXPECT_EQ(mgr().FocusDatas.pairs(), before) << "no half record is created";
  EXPECT_EQ(logs->count(log::Level::Warning, "202601071031"), 1u);
  restart().InitData();
  EXPECT_EQ(mgr().FocusDatas.pairs(), before);
}

TEST_F(FocusRecords, PendingYieldIsSetAndClearedAndSaved) {
  EXPECT_FALSE(mgr().IsTempFoucusEndDataToPutBack());

  mgr().SetTempFoucusEndData(static_cast<std::int32_t>(Item::Carrot), 3);
  EXPECT_TRUE(mgr().IsTempFoucusEndDataToPutBack());
  restart().InitData();
  EXPECT_EQ(mgr().playerData.focusItem, static_cast<std::int32_t>(Item::Carrot));
  EXPECT_EQ(mgr().playerData.focusNum, 3);

  mgr().ResetTempFoucusEndData();
  EXPECT_FALSE(mgr().IsTempFoucusEndDataToPutBack());
  restart().InitData();
  EXPECT_EQ(mgr().playerData.focusItem, -1);
  EXPECT_EQ(mgr().playerData.focusNum, 0);
}

TEST_F(FocusRecords, OnlyANonZeroAmountIsPending) {
  // The amount decides, not the product: a product with amount 0 is nothing to deliver.
  mgr().playerData.focusItem = static_cast<std::int32_t>(Item::Milk);
  mgr().playerData.focusNum = 0;
  EXPECT_FALSE(mgr().IsTempFoucusEndDataToPutBack());
  mgr().playerData.focusItem = -1;
  mgr().playerData.focusNum = 2;
  EXPECT_TRUE(mgr().IsTempFoucusEndDataToPutBack());
}

// The app was ended while the reward screen was up: the next start credits the plain reward once.
TEST_F(FocusRecords, AnInterruptedRewardIsDeliveredOnceAtTheNextStart) {
  // What the reward screen saves before the user touches anything.
  mgr().SetTempFoucusEndData(static_cast<std::int32_t>(Item::Carrot), 3);
  mgr().AddFocusRecord(202601071030, 75, "Carrot", 3, 99);
  const std::int32_t carrotsBefore = backpack(Item::Carrot);

  restart().InitData();
  logs->clear();
  ASSERT_TRUE(mgr().IsTempFoucusEndDataToPutBack());
  mgr().TransferTempFoucusEndDataToBack();

  EXPECT_TRUE(hasLine(log::Level::Warning, "Carrot=TransferTempFoucusEndDataToBack有异常退出导致专注物品数量未转入背包=3"));
  EXPECT_EQ(backpack(Item::Carrot), carrotsBefore + 3);
  EXPECT_FALSE(mgr().IsTempFoucusEndDataToPutBack());
  EXPECT_EQ(mgr().playerData.focusItem, -1);
  EXPECT_EQ(recordAt(202601071030).productBonusNum, 0) << "the record keeps bonus 0";

  restart().InitData();
  EXPECT_FALSE(mgr().IsTempFoucusEndDataToPutBack()) << "nothing is delivered a second time";
  EXPECT_EQ(backpack(Item::Carrot), carrotsBefore + 3);
}

TEST_F(FocusRecords, APendingYieldWithoutAValidProductIsDroppedNotDelivered) {
  for (const std::int32_t damaged : {-1, kItemCount, 1000}) {
    SCOPED_TRACE(damaged);
    const auto backpackBefore = mgr().mBackpack.pairs();
    mgr().playerData.focusItem = damaged;
    mgr().playerData.focusNum = 4;
    logs->clear();

    mgr().TransferTempFoucusEndDataToBack();

    EXPECT_EQ(mgr().mBackpack.pairs(), backpackBefore);
    EXPECT_FALSE(mgr().IsTempFoucusEndDataToPutBack());
    EXPECT_EQ(mgr().playerData.focusItem, -1);
    EXPECT_TRUE(hasLine(log::Level::Warning, std::to_string(damaged) +
                                                 "=TransferTempFoucusEndDataToBack有异常退出导致专注物品数量未转入背包=4"));
    EXPECT_EQ(logs->count(log::Level::Error, std::to_string(damaged)), 1u);
  }
  restart().InitData();
  EXPECT_FALSE(mgr().IsTempFoucusEndDataToPutBack()) << "the reset was saved";
}

}  // namespace
}  // namespace qm::test
