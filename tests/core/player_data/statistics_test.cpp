// The statistics over focus records: record keys back to dates, Monday weeks, inclusive date ranges,
// the period boundaries and the sums per product kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/dotnet/date_time.h"
#include "core/item.h"
#include "core/player_data_mgr.h"
#include "core/statistic_period.h"
#include "support/player_data_fixture.h"

namespace qm::test {
namespace {

using dotnet::DateTime;

class FocusStatistics : public PlayerDataTest {
 protected:
  void SetUp() override {
    PlayerDataTest::SetUp();
    mgr().InitData();
  }

  // Straight into the map: these tests are about reading records, not about saving them.
  void put(std::int64_t key, OptionalString product, std::int32_t minutes = 25, std::int32_t normal = 1,
           std::int32_t bonus = 0, std::int32_t exp = 30) {
    FocusData d;
    d.FinishedDate = key;
    d.FocusMinute = minutes;
    d.productType = std::move(product);
    d.productNormalNum = normal;
    d.productBonusNum = bonus;
    d.experience = exp;
    ASSERT_TRUE(mgr().FocusDatas.add(key, d));
  }

  std::vector<std::string> kinds(StatisticPeriod period) {
    std::vector<std::string> out;
    for (const auto& [name, sum] : mgr().GetStatisticsByProductType(period)) out.push_back(name);
    return out;
  }
};

TEST(FocusKeyToDate, ParsesTwelveDigitsExactly) {
  struct Case {
    std::int64_t key;
    std::optional<DateTime> expected;
  };
  const Case cases[] = {
      {202601071030, DateTime::Of(2026, 1, 7, 10, 30)},
      {202802292359, DateTime::Of(2028, 2, 29, 23, 59)},
      {101010000, DateTime::Of(1, 1, 1, 0, 0)},  // nine digits, padded to 000101010000
      {202613011000, std::nullopt},              // month 13
      {202602291000, std::nullopt},              // 29 February of a common year
      {202601072400, std::nullopt},              // hour 24
      {202601071060, std::nullopt},              // minute 60
      {2026010710301, std::nullopt},             // thirteen digits
      {0, std::nullopt},                         // year 0
      {-202601071030, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(PlayerDataMgr::ParseLongToDateTime(c.key), c.expected);
  }
}

TEST(FocusWeekStart, IsTheMondayOfTheWeekAtMidnight) {
  struct Case {
    DateTime date;
    DateTime monday;
  };
  const Case cases[] = {
      {DateTime::Of(2026, 1, 5, 0, 0), DateTime::Of(2026, 1, 5)},    // a Monday is its own start
      {DateTime::Of(2026, 1, 5, 23, 59), DateTime::Of(2026, 1, 5)},  // time of day dropped
      {DateTime::Of(2026, 1, 7, 10, 30), DateTime::Of(2026, 1, 5)},  // Wednesday
      {DateTime::Of(2026, 1, 10, 12, 0), DateTime::Of(2026, 1, 5)},  // Saturday
      {DateTime::Of(2026, 1, 11, 23, 59), DateTime::Of(2026, 1, 5)}, // Sunday ends the week, not starts it
      {DateTime::Of(2026, 1, 1, 8, 0), DateTime::Of(2025, 12, 29)},  // across the year
      {DateTime::Of(2028, 3, 1, 8, 0), DateTime::Of(2028, 2, 28)},   // across a leap day
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date.Ticks());
    EXPECT_EQ(PlayerDataMgr::GetStartOfWeek(c.date), c.monday);
  }
}

TEST_F(FocusStatistics, RangeComparesCalendarDatesWithBothEndsIncluded) {
  put(202601070800, "Milk");
  put(202601042359, "Eggs");   // the day before the start
  put(202601050000, "Pork");   // the first minute of the start day, before the start's time of day
  put(202601072359, "Mango");  // the last minute of the end day, after the end's time of day
  put(202601080000, "Kale");   // the day after the end
  put(100, "Rice");            // not a date: left out, not fatal

  const auto got = mgr().GetDataInRange(DateTime::Of(2026, 1, 5, 12, 0), DateTime::Of(2026, 1, 7, 0, 0));

  std::vector<std::int64_t> keys;
  for (const FocusData& d : got) keys.push_back(d.FinishedDate);
  EXPECT_EQ(keys, (std::vector<std::int64_t>{202601070800, 202601050000, 202601072359})) << "in the map's order";
}

struct PeriodCase {
  const char* name;
  DateTime now;
  StatisticPeriod period;
  std::vector<std::int64_t> inside;
  std::vector<std::int64_t> outside;
};

TEST_F(FocusStatistics, EachPeriodCoversItsDates) {
  const PeriodCase cases[] = {
      // Day reaches to the end of tomorrow, so a record from a clock set ahead still counts today.
      {"Day", DateTime::Of(2026, 1, 7, 10, 30), StatisticPeriod::Day,
       {202601070000, 202601071030, 202601082359}, {202601062359, 202601090000}},
      {"Week on a Wednesday", DateTime::Of(2026, 1, 7, 10, 30), StatisticPeriod::Week,
       {202601050000, 202601112359}, {202601042359, 202601120000}},
      {"Week on a Sunday", DateTime::Of(2026, 1, 11, 22, 0), StatisticPeriod::Week,
       {202601050000, 202601112359}, {202601042359, 202601120000}},
      {"Week on a Monday", DateTime::Of(2026, 1, 12, 0, 5), StatisticPeriod::Week,
       {202601120000, 202601182359}, {202601112359, 202601190000}},
      {"Month, February of a leap year", DateTime::Of(2028, 2, 10, 9, 0), StatisticPeriod::Month,
       {202802010000, 202802290000, 202802292359}, {202801312359, 202803010000}},
      {"Month, February of a common year", DateTime::Of(2026, 2, 28, 23, 0), StatisticPeriod::Month,
       {202602010000, 202602282359}, {202601312359, 202603010000}},
      {"Month with 31 days", DateTime::Of(2026, 1, 7, 10, 30), StatisticPeriod::Month,
       {202601010000, 202601312359}, {202512312359, 202602010000}},
      {"Year", DateTime::Of(2026, 6, 15, 12, 0), StatisticPeriod::Year,
       {202601010000, 202612310000, 202612312359}, {202512312359, 202701010000}},
      {"Any other period is today only", DateTime::Of(2026, 1, 7, 10, 30), static_cast<StatisticPeriod>(7),
       {202601070000, 202601072359}, {202601062359, 202601080000}},
  };
  for (const PeriodCase& c : cases) {
    SCOPED_TRACE(c.name);
    mgr().FocusDatas.clear();
    clockPtr->setLocal(c.now.Year(), c.now.Month(), c.now.Day(), c.now.Hour(), c.now.Minute(), 0);
    std::vector<std::string> expected;
    int kind = 0;
    for (std::int64_t key : c.inside) {
      const std::string name = ItemName(static_cast<Item>(kind++));
      put(key, name);
      expected.push_back(name);
    }
    for (std::int64_t key : c.outside) put(key, ItemName(static_cast<Item>(kind++)));

    EXPECT_EQ(kinds(c.period), expected);
  }
}

TEST_F(FocusStatistics, RecordsOfOneKindAreSummedInTheOrderOfTheirFirstRecord) {
  // Map order, not time order, decides: Milk's record is later in the day but stored first.
  put(202601071000, "Milk", 10, 1, 1, 20);
  put(202601070900, "Carrot", 25, 1, 0, 30);
  put(202601071010, "Carrot", 50, 2, 2, 60);
  put(202601071020, "Carrot", 75, 3, 6, 90);

  const auto stats = mgr().GetStatisticsByProductType(StatisticPeriod::Day);

  EXPECT_EQ(kinds(StatisticPeriod::Day), (std::vector<std::string>{"Milk", "Carrot"}));
  const FocusData* carrot = stats.find("Carrot");
  ASSERT_NE(carrot, nullptr);
  EXPECT_EQ(carrot->productType, "Carrot");
  EXPECT_EQ(carrot->FocusMinute, 150);
  EXPECT_EQ(carrot->productNormalNum, 6);
  EXPECT_EQ(carrot->productBonusNum, 8);
  EXPECT_EQ(carrot->experience, 180);
  EXPECT_EQ(carrot->FinishedDate, 0) << "an aggregate has no finish time";
  ASSERT_NE(stats.find("Milk"), nullptr);
  EXPECT_EQ(stats.find("Milk")->FocusMinute, 10);
}

TEST_F(FocusStatistics, RecordsWithoutAProductKindAreLeftOut) {
  put(202601070900, std::string(), 100, 1, 0, 500);
  put(202601070910, std::nullopt, 100, 1, 0, 500);
  put(202601070920, "Milk", 25, 1, 0, 30);

  const auto stats = mgr().GetStatisticsByProductType(StatisticPeriod::Day);

  EXPECT_EQ(kinds(StatisticPeriod::Day), (std::vector<std::string>{"Milk"}));
  EXPECT_EQ(stats.find(""), nullptr);
}

TEST_F(FocusStatistics, NoRecordsGiveNoKinds) {
  EXPECT_TRUE(mgr().GetStatisticsByProductType(StatisticPeriod::Year).empty());
}

}  // namespace
}  // namespace qm::test
