// The per-day counter of finished items: ticking and unticking across days, and the period counts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/dotnet/date_time.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "todo/todo_fixture.h"

namespace qm::test {
namespace {

using dotnet::DateTime;
using ::testing::ElementsAre;
using ::testing::Pair;

class TodoCounts : public TodoTest {
 protected:
  // Ticks `times` new items off at 21:15 on that day; the id of the last one.
  std::int32_t tickOn(int year, int month, int day, int times = 1) {
    clockPtr->setLocal(year, month, day, 21, 15, 0);
    std::int32_t id = 0;
    for (int i = 0; i < times; ++i) id = addTicked("done on " + std::to_string(day));
    return id;
  }
  void today(int year, int month, int day) { clockPtr->setLocal(year, month, day, 23, 59, 59); }
};

TEST_F(TodoCounts, TickingCountsOnTodayAndLogsTheNewCount) {
  addTicked("a");
  addTicked("b");
  EXPECT_THAT(todo().taskDictionary.pairs(), ElementsAre(Pair(20260107, 2)));
  EXPECT_EQ(todo().GetTodayCount(), 2);
  EXPECT_TRUE(logs->contains("任务增加：2026-01-07 -> 当前计数: 1"));
  EXPECT_TRUE(logs->contains("任务增加：2026-01-07 -> 当前计数: 2"));
}

TEST_F(TodoCounts, UntickingTakesTodaysCountFirstAndDropsADayAtZero) {
  const std::int32_t id = addTicked("a");
  todo().ChangeTodoData_ToggleFinish(id);
  EXPECT_TRUE(todo().taskDictionary.empty()) << "days at 0 have no entry";
  EXPECT_TRUE(logs->contains("任务减少：2026-01-07 -> 剩余计数: 0"));
}

TEST_F(TodoCounts, TickedOnMondayUntickedOnWednesdayTakesFromWednesday) {
  const std::int32_t monday = tickOn(2026, 1, 5);
  tickOn(2026, 1, 7, 2);

  todo().ChangeTodoData_ToggleFinish(monday);
  EXPECT_EQ(todo().GetTodoData(monday)->isFinished, -1);
  EXPECT_THAT(todo().taskDictionary.pairs(), ElementsAre(Pair(20260105, 1), Pair(20260107, 1)));
  EXPECT_TRUE(logs->contains("任务减少：2026-01-07 -> 剩余计数: 1"));
}

TEST_F(TodoCounts, WithNothingTodayTheLatestEarlierDayThatHasEnoughGivesBack) {
  const std::int32_t friday = tickOn(2026, 1, 2, 2);
  tickOn(2026, 1, 3);
  tickOn(2026, 1, 5);
  today(2026, 1, 7);

  // The count goes back from Monday, not from the Friday on which this item was ticked off.
  todo().ChangeTodoData_ToggleFinish(friday);
  EXPECT_THAT(todo().taskDictionary.pairs(), ElementsAre(Pair(20260102, 2), Pair(20260103, 1)));
  EXPECT_TRUE(logs->contains("任务减少（向前追溯）：2026-01-05 -> 剩余计数: 0"));

  // Two at once pass over the later day that has only one.
  EXPECT_TRUE(todo().RemoveTask(2));
  EXPECT_THAT(todo().taskDictionary.pairs(), ElementsAre(Pair(20260103, 1)));
  EXPECT_TRUE(logs->contains("任务减少（向前追溯）：2026-01-02 -> 剩余计数: 0"));
}

TEST_F(TodoCounts, UntickingWithNoDayLeftWarnsAndStillUnticks) {
  // Ticked on a later day, then the phone's clock was set back: later days are never taken from.
  const std::int32_t id = tickOn(2026, 1, 10);
  today(2026, 1, 7);

  TodoData* item = todo().ChangeTodoData_ToggleFinish(id);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->isFinished, -1);
  EXPECT_EQ(logs->count(log::Level::Warning, "所有日期的任务数量都不足，无法完成减少操作"), 1u);
  EXPECT_THAT(todo().taskDictionary.pairs(), ElementsAre(Pair(20260110, 1)));
  EXPECT_EQ(startAgain().GetTodoData(id)->isFinished, -1);
  EXPECT_FALSE(todo().RemoveTask(1));
}

TEST_F(TodoCounts, CountsBelowOneAreRefused) {
  addTicked("a");
  const auto before = todo().taskDictionary.pairs();
  todo().AddTask(0);
  todo().AddTask(-3);
  EXPECT_FALSE(todo().RemoveTask(0));
  EXPECT_FALSE(todo().RemoveTask(-1));
  EXPECT_EQ(todo().taskDictionary.pairs(), before);
}

struct PeriodCase {
  int year, month, day;  // today
  std::int32_t day_, week, month_, year_;
};

TEST_F(TodoCounts, PeriodsRunFromTheirFirstDayToToday) {
  tickOn(2025, 12, 31);
  tickOn(2026, 1, 1);
  tickOn(2026, 1, 4);  // a Sunday
  tickOn(2026, 1, 5);  // the Monday after
  tickOn(2026, 1, 11, 2);
  tickOn(2026, 1, 12);
  tickOn(2026, 2, 1);

  const PeriodCase cases[] = {
      // Sunday counts in the week that began six days before; Monday starts a new week.
      {2026, 1, 4, 1, 3, 2, 2},
      {2026, 1, 11, 2, 3, 5, 5},
      {2026, 1, 12, 1, 1, 6, 6},
      // Days after today are not counted, whatever the period.
      {2025, 12, 31, 1, 1, 1, 1},
      {2026, 1, 6, 0, 1, 3, 3},
      {2026, 2, 1, 1, 1, 1, 7},
  };
  for (const PeriodCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
    today(c.year, c.month, c.day);
    EXPECT_EQ(todo().GetTodayCount(), c.day_);
    EXPECT_EQ(todo().GetWeeklyCount(), c.week);
    EXPECT_EQ(todo().GetMonthlyCount(), c.month_);
    EXPECT_EQ(todo().GetYearlyCount(), c.year_);
    EXPECT_EQ(todo().GetFinishedTodoDatasCount(StatisticPeriod::Day), c.day_);
    EXPECT_EQ(todo().GetFinishedTodoDatasCount(StatisticPeriod::Week), c.week);
    EXPECT_EQ(todo().GetFinishedTodoDatasCount(StatisticPeriod::Month), c.month_);
    EXPECT_EQ(todo().GetFinishedTodoDatasCount(StatisticPeriod::Year), c.year_);
    EXPECT_EQ(todo().GetFinishedTodoDatasCount(static_cast<StatisticPeriod>(7)), c.day_);
  }
}

TEST_F(TodoCounts, RangesIncludeBothEndsAndDaysAreLocalDates) {
  tickOn(2026, 1, 5);
  tickOn(2026, 1, 6, 2);
  tickOn(2026, 1, 8, 3);
  EXPECT_EQ(todo().GetDailyCount(DateTime::Of(2026, 1, 6, 0, 0, 1)), 2);
  EXPECT_EQ(todo().GetDailyCount(DateTime::Of(2026, 1, 7)), 0);
  EXPECT_EQ(todo().GetCountInRange(DateTime::Of(2026, 1, 5, 23, 0, 0), DateTime::Of(2026, 1, 8)), 6);
  EXPECT_EQ(todo().GetCountInRange(DateTime::Of(2026, 1, 6), DateTime::Of(2026, 1, 7)), 2);
  EXPECT_EQ(todo().GetCountInRange(DateTime::Of(2026, 1, 8), DateTime::Of(2026, 1, 5)), 0);

  // Half past midnight in a zone ahead of UTC, where UTC is still on the day before.
  clockPtr->setZone(TimeZone::fixed(8 * 60));
  clockPtr->setLocal(2026, 1, 10, 0, 30, 0);
  const std::int32_t id = addTicked("early");
  EXPECT_EQ(todo().GetTodoData(id)->FinishedDate, "2026-01-10 00:30:00");
  EXPECT_EQ(todo().GetTodayCount(), 1);
  EXPECT_EQ(todo().GetDailyCount(DateTime::Of(2026, 1, 10)), 1);
  EXPECT_EQ(todo().GetDailyCount(DateTime::Of(2026, 1, 9)), 0);
}

TEST_F(TodoCounts, CountsSurviveARestart) {
  tickOn(2026, 1, 5);
  tickOn(2026, 1, 7, 2);
  const auto before = todo().taskDictionary.pairs();
  startAgain();
  EXPECT_EQ(todo().taskDictionary.pairs(), before);
  EXPECT_EQ(todo().GetTodayCount(), 2);
  EXPECT_EQ(todo().GetWeeklyCount(), 3);
}

}  // namespace
}  // namespace qm::test
