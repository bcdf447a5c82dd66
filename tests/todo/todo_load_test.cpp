// Start-up: what a new run reads back, how it copes with missing or damaged files, and the clean-up of
// items finished long ago.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/dotnet/date_time.h"
#include "engine/log.h"
#include "support/faulty_save_files.h"
#include "todo/todo_fixture.h"

namespace qm::test {
namespace {

using dotnet::DateTime;
using dotnet::kTicksPerDay;
using dotnet::kTicksPerHour;
using dotnet::kTicksPerMinute;
using dotnet::kTicksPerSecond;
using ::testing::ElementsAre;
using ::testing::Pair;

// Restarts the to-do manager over save files that are absent, damaged, written directly or left by
// the run before, and compares what it then holds. Two collections are followed: the items, keyed
// by id, and the counter of finished items, keyed by day as a number such as 20260107. The clock
// has to be set before startAgain(), because the age of a finished item is measured against the
// time of start-up.
class TodoLoad : public TodoTest {
 protected:
  // Passes on whole seconds only. The offsets in the age cases are whole seconds too, so no part
  // of them is lost.
  void setClock(const DateTime& t) {
    clockPtr->setLocal(t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(), t.Second());
  }
};

TEST_F(TodoLoad, ItemsAndCountsComeBackUnchangedInTheNextRun) {
  add("读完第 3 章 ✓");
  add("water the plants");
  add("call Ana");
  add("drop");
  todo().ChangeTodoData_ToggleFinish(10001);
  clockPtr->setLocal(2026, 1, 8, 7, 0, 5);
  todo().ChangeTodoData_ToggleFinish(10003);
  todo().ToppingTodoData(*todo().GetTodoData(10002));
  todo().EditTodoData(*todo().GetTodoData(10002), "water the plants twice");
  todo().RemoveTodoData(10004);
  add("new");  // takes the freed slot and id 10004

  const auto items = todo().TodoDatas.pairs();
  const auto counts = todo().taskDictionary.pairs();
  const std::vector<TodoData> shown = todo().GetTodoDatas();
  startAgain();
  EXPECT_EQ(todo().TodoDatas.pairs(), items);
  EXPECT_EQ(todo().taskDictionary.pairs(), counts);
  EXPECT_EQ(todo().GetTodoDatas(), shown);
  // One tick-off on each of two days: 10001 on the 7th, 10003 on the 8th. Topping, editing and
  // removing open items leave the counter alone.
  EXPECT_THAT(counts, ElementsAre(Pair(20260107, 1), Pair(20260108, 1)));
  EXPECT_EQ(todo().GetTodoData(10001)->FinishedDate, "2026-01-07 10:30:00");
  EXPECT_EQ(todo().GetTodoData(10001)->content, "读完第 3 章 ✓");
}

TEST_F(TodoLoad, NoFilesMeanAnEmptyListAndCounter) {
  EXPECT_EQ(todo().TodoDatas.count(), 0);
  EXPECT_EQ(todo().taskDictionary.count(), 0);
  EXPECT_TRUE(logs->contains("TodoDataMgr-InitData"));
  EXPECT_FALSE(std::filesystem::exists(dataFile("Data/TodoDatas.bytes"))) << "loading writes nothing";
}

TEST_F(TodoLoad, ADamagedFileStartsThatCollectionEmptyAndTheNextSaveIsSound) {
  addTicked("a");
  {
    // The inner block closes the stream, so the damaged bytes are on disk before the restart reads
    // them.
    std::ofstream damaged(dataFile("Data/TodoDatas.bytes"), std::ios::binary | std::ios::trunc);
    damaged << "not a saved collection";
  }
  startAgain();
  EXPECT_EQ(todo().TodoDatas.count(), 0);
  EXPECT_EQ(todo().GetTodayCount(), 1) << "the other collection is read as usual";

  add("b");
  // The list was empty after the damage, so numbering began again and "b" received 10001.
  EXPECT_EQ(startAgain().GetTodoData(10001)->content, "b");
}

struct AgeCase {
  const char* name;
  std::int64_t finishedFromStart;  // ticks from the start-up time to the tick-off time
  bool kept;
};

TEST_F(TodoLoad, FinishedItemsThirtyDaysOrMoreAwayAreDroppedAtStartUp) {
  const DateTime start = DateTime::Of(2026, 3, 1, 12, 0, 0);
  const AgeCase cases[] = {
      {"30.0 days ago", -30 * kTicksPerDay, false},
      {"29.9 days ago", -(29 * kTicksPerDay + 21 * kTicksPerHour + 36 * kTicksPerMinute), true},
      {"a second short of 30 days", -(30 * kTicksPerDay - kTicksPerSecond), true},
      {"45 days ago", -45 * kTicksPerDay, false},
      {"30 days ahead", 30 * kTicksPerDay, false},
      {"29.9 days ahead", 29 * kTicksPerDay + 21 * kTicksPerHour + 36 * kTicksPerMinute, true},
      {"an hour ago", -kTicksPerHour, true},
  };
  std::vector<std::int32_t> kept;
  for (const AgeCase& c : cases) {
    setClock(start.AddTicks(c.finishedFromStart));
    const std::int32_t id = addTicked(c.name);
    if (c.kept) kept.push_back(id);
  }
  // The open item is made 60 days before start-up, twice the limit, to show that age alone does
  // not remove an item.
  setClock(start.AddTicks(-60 * kTicksPerDay));
  const std::int32_t open = add("open for two months");
  const auto counts = todo().taskDictionary.pairs();

  setClock(start);
  // Created after the set-up has done its own saves, so the single write expected below is the one
  // made by the restart.
  FaultySaveFiles faults;
  startAgain();
  EXPECT_EQ(faults.writesOf(root / "Data" / "TodoDatas.bytes"), 1) << "the clean-up is saved once";
  std::vector<std::int32_t> left;
  for (const auto& entry : todo().TodoDatas) left.push_back(entry.key);
  std::vector<std::int32_t> expected = kept;
  expected.push_back(open);
  EXPECT_EQ(left, expected);
  for (const AgeCase& c : cases) {
    // The list began empty, so the ids follow the order of the cases: the case at index 2 has id
    // 10003. The loop must bind by reference, or &c - cases would not give the index.
    EXPECT_EQ(todo().GetTodoData(10001 + static_cast<std::int32_t>(&c - cases)) != nullptr, c.kept) << c.name;
  }

  // The survivors are renumbered 1...n in their old relative order, the counter is left alone, and the
  // clean-up was saved.
  std::vector<std::int32_t> orders;
  for (const TodoData& item : todo().GetTodoDatas()) orders.push_back(item.order);
  EXPECT_THAT(orders, ElementsAre(5, 4, 3, 2, 1));
  EXPECT_EQ(todo().GetTodoData(open)->order, 5);
  EXPECT_EQ(todo().taskDictionary.pairs(), counts);
  EXPECT_EQ(startAgain().TodoDatas.pairs(), todo().TodoDatas.pairs());
}

TEST_F(TodoLoad, OnlyFinishedItemsWithAReadableDateAreDroppedByAge) {
  // Written straight to the file, because ticking items off would not give an unreadable or
  // missing date. The third argument of item() is the finished state: 1 is finished, -1 is open.
  TodoMap saved;
  saved.set(10001, item(10001, 1, 1, "2025-01-01 08:00:00"));
  saved.set(10002, item(10002, 2, 1, "January the first"));
  saved.set(10003, item(10003, 3, 1));                         // finished, no date
  saved.set(10004, item(10004, 4, -1, "2025-01-01 08:00:00"));  // open, with a stale date
  writeItems(saved);

  startAgain();
  EXPECT_EQ(todo().GetTodoData(10001), nullptr);
  // The highest order is shown first: 4, 3, 2.
  EXPECT_THAT(idsOf(todo().GetTodoDatas()), ElementsAre(10004, 10003, 10002));
  EXPECT_EQ(logs->count(log::Level::Warning, "January the first"), 1u);
}

}  // namespace
}  // namespace qm::test
