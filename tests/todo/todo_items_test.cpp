// Adding, editing, ticking, deleting and pinning items, and the order in which the list shows them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "todo/todo_fixture.h"

namespace qm::test {
namespace {

using ::testing::ElementsAre;

// Drives the to-do manager through its public calls and checks stored items, display order, log
// lines and what a new run reads back. New items take an id from 10001 up and the highest order,
// and the list shows open items before finished ones, each part by falling order. Deleting and
// pinning renumber the orders from 1, so many cases check ids and orders together. Cases that need
// a state the calls can't easily produce write a map to disk first and then call startAgain(),
// because the fixture's SetUp has already loaded the manager.
class TodoItems : public TodoTest {};

TEST_F(TodoItems, NewItemsGetTheNextIdAndShowAboveTheOlderOnes) {
  EXPECT_TRUE(todo().GetTodoDatas().empty());
  todo().AddTodoData("Read chapter 3");
  todo().AddTodoData("Water the plants");

  const TodoData* first = todo().GetTodoData(10001);
  const TodoData* second = todo().GetTodoData(10002);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(*first, (TodoData{10001, "Read chapter 3", -1, std::nullopt, 1}));
  EXPECT_EQ(*second, (TodoData{10002, "Water the plants", -1, std::nullopt, 2}));
  EXPECT_THAT(idsOf(todo().GetTodoDatas()), ElementsAre(10002, 10001));
}

// Ids and orders are handed out separately: the lowest free id is reused, while the order is one
// above the current highest. With 10002 and 10004 left at orders 1 and 2, the next item gets id
// 10001 but order 3, so a low id doesn't mean an old item.
TEST_F(TodoItems, FreedIdsAreTakenAgainLowestFirstAndStillGoOnTop) {
  add("a");
  add("b");
  add("c");
  add("d");
  todo().RemoveTodoData(10003);
  todo().RemoveTodoData(10001);
  EXPECT_EQ(orderOf(10002), 1);
  EXPECT_EQ(orderOf(10004), 2);

  EXPECT_EQ(add("e"), 10001);
  EXPECT_EQ(orderOf(10001), 3);
  EXPECT_EQ(add("f"), 10003);
  EXPECT_EQ(orderOf(10003), 4);
  EXPECT_EQ(add("g"), 10005);
  EXPECT_THAT(idsOf(todo().GetTodoDatas()), ElementsAre(10005, 10003, 10001, 10004, 10002));
}

// The limit is tested against the count before adding. With 1000 stored the next item still goes
// in, and only at 1001 is one refused with a warning, so the list can hold 1001 items.
TEST_F(TodoItems, AListOfMoreThanAThousandRefusesTheNextItem) {
  TodoMap thousand;
  for (int i = 0; i < 1000; ++i) thousand.set(10001 + i, item(10001 + i, i + 1));
  writeItems(thousand);
  startAgain();

  todo().AddTodoData("the 1001st");
  EXPECT_EQ(todo().TodoDatas.count(), 1001);
  EXPECT_EQ(logs->count(log::Level::Warning, "AddTodoData提示你已经超过数量了"), 0u);
  ASSERT_NE(todo().GetTodoData(11001), nullptr);
  EXPECT_EQ(todo().GetTodoData(11001)->order, 1001);

  todo().AddTodoData("the 1002nd");
  EXPECT_EQ(logs->count(log::Level::Warning, "AddTodoData提示你已经超过数量了"), 1u);
  EXPECT_EQ(todo().TodoDatas.count(), 1001);
  EXPECT_EQ(todo().GetTodoData(11002), nullptr);
  // No save is called here, so finding 1001 items after a restart shows that the accepted add
  // reached the disk by itself.
  EXPECT_EQ(startAgain().TodoDatas.count(), 1001);
}

TEST_F(TodoItems, PinningTheLowestOfThreePutsItOnTopAndKeepsTheOthersInTurn) {
  add("a");
  add("b");
  add("c");
  const TodoData lowest = todo().GetTodoDatas().back();  // a copy, as a list row holds it
  ASSERT_EQ(lowest.onlyID, 10001);

  // The pinned item takes the highest order and those above it each move down one: orders 1, 2, 3
  // for 10001, 10002, 10003 become 3, 1, 2.
  todo().ToppingTodoData(lowest);
  EXPECT_EQ(orderOf(10001), 3);
  EXPECT_EQ(orderOf(10002), 1);
  EXPECT_EQ(orderOf(10003), 2);
  EXPECT_THAT(idsOf(todo().GetTodoDatas()), ElementsAre(10001, 10003, 10002));
}

// Open and finished items share one run of orders. Pinning 10001 gives it order 4 and moves open
// 10004 down to 3, yet 10004 is still shown first because open items come before finished ones
// whatever their order.
TEST_F(TodoItems, PinningAFinishedItemPutsItOnTopOfTheFinishedOnes) {
  add("a");
  add("b");
  add("c");
  add("d");
  todo().ChangeTodoData_ToggleFinish(10001);
  todo().ChangeTodoData_ToggleFinish(10003);
  EXPECT_THAT(idsOf(todo().GetTodoDatas()), ElementsAre(10004, 10002, 10003, 10001));

  todo().ToppingTodoData(*todo().GetTodoData(10001));
  EXPECT_THAT(idsOf(todo().GetTodoDatas()), ElementsAre(10004, 10002, 10001, 10003));
  EXPECT_EQ(orderOf(10001), 4);
  EXPECT_EQ(orderOf(10004), 3);
}

// Equal orders only come from an earlier run's file; the map's enumeration order then decides.
TEST_F(TodoItems, EqualOrdersKeepTheMapsEnumerationOrder) {
  TodoMap saved;
  saved.set(10002, item(10002, 2));  // enumerated before 10001
  saved.set(10001, item(10001, 2));
  saved.set(10003, item(10003, 1));
  saved.set(10004, item(10004, 3));
  writeItems(saved);
  startAgain();

  EXPECT_THAT(idsOf(todo().GetTodoDatas()), ElementsAre(10004, 10002, 10001, 10003));
  // Deleting renumbers from the lowest order up, with ties in enumeration order. So 10002 and
  // 10001, both at 2, become 2 and 3, and 10001 now ranks above 10002, the reverse of how the tie
  // was shown.
  todo().RemoveTodoData(10004);
  EXPECT_EQ(orderOf(10003), 1);
  EXPECT_EQ(orderOf(10002), 2);
  EXPECT_EQ(orderOf(10001), 3);
}

TEST_F(TodoItems, EqualOrdersKeepTheMapsEnumerationOrderInALongList) {
  // Ids enumerated out of id order, with orders 0..4 repeating, so most orders are shared.
  TodoMap saved;
  std::vector<std::int32_t> enumerated;
  for (int i = 0; i < 60; ++i) {
    // 37 and 60 share no factor, so the 60 ids are distinct but scattered: 10001, 10038, 10015 and
    // so on. A sort that broke ties by id would fail here.
    const std::int32_t id = 10001 + (i * 37) % 60;
    saved.set(id, item(id, i % 5));
    enumerated.push_back(id);
  }
  saved.set(10100, item(10100, 0));  // deleted below
  writeItems(saved);
  startAgain();

  // Each order group in enumeration order: shown highest group first, renumbered lowest group first.
  std::vector<std::int32_t> shown;
  for (int group = 4; group >= 0; --group) {
    // Entry i has order i % 5, so stepping by 5 from the group number visits that group's 12 items
    // in enumeration order.
    for (int i = group; i < 60; i += 5) shown.push_back(enumerated[static_cast<std::size_t>(i)]);
  }
  shown.push_back(10100);  // in the lowest group, enumerated last
  EXPECT_EQ(idsOf(todo().GetTodoDatas()), shown);

  std::vector<std::int32_t> expected;
  for (int group = 0; group < 5; ++group) {
    for (int i = group; i < 60; i += 5) expected.push_back(enumerated[static_cast<std::size_t>(i)]);
  }
  todo().RemoveTodoData(10100);
  // Ranks run on across groups: order 0 gets 1 to 12, order 1 gets 13 to 24, up to 60.
  for (std::size_t rank = 0; rank < expected.size(); ++rank) {
    EXPECT_EQ(orderOf(expected[rank]), static_cast<std::int32_t>(rank + 1)) << expected[rank];
  }
}

TEST_F(TodoItems, EditingChangesTheStoredTextOnly) {
  add("a");
  add("b");
  todo().ChangeTodoData_ToggleFinish(10001);
  const TodoData before = *todo().GetTodoData(10001);
  // Only the id of the passed item may count. Its wrong order and state must not reach the stored
  // item, as a row's copy can be out of date.
  TodoData stale = before;
  stale.order = 99;
  stale.isFinished = -1;

  todo().EditTodoData(stale, "a, reworded");
  TodoData expected = before;
  expected.content = "a, reworded";
  EXPECT_EQ(*todo().GetTodoData(10001), expected);
  EXPECT_EQ(startAgain().GetTodoData(10001)->content, "a, reworded");
}

TEST_F(TodoItems, EmptyTextIsIgnoredWithoutAMessage) {
  add("a");
  logs->clear();
  todo().AddTodoData("");
  todo().EditTodoData(*todo().GetTodoData(10001), "");
  EXPECT_EQ(todo().TodoDatas.count(), 1);
  EXPECT_EQ(todo().GetTodoData(10001)->content, "a");
  EXPECT_TRUE(logs->records().empty());
}

TEST_F(TodoItems, TickingAndUntickingFlipTheStoredItem) {
  add("a");
  add("b");
  TodoData* ticked = todo().ChangeTodoData_ToggleFinish(10002);
  ASSERT_EQ(ticked, todo().GetTodoData(10002));
  EXPECT_EQ(ticked->isFinished, 1);
  EXPECT_EQ(ticked->FinishedDate, "2026-01-07 10:30:00");
  EXPECT_TRUE(logs->contains("ChangeTodoData_ToggleFinish-FinishedDate?"));
  EXPECT_TRUE(logs->contains("ChangeTodoData_ToggleFinish-FinishedDate2026-01-07 10:30:00"));
  // The ticked item drops below 10001 although its order, 2, is still the higher one.
  EXPECT_THAT(idsOf(todo().GetTodoDatas()), ElementsAre(10001, 10002));
  EXPECT_THAT(idsOf(todo().GetUnFinishedTodoDatas()), ElementsAre(10001));

  // The later time would show up if unticking stamped a new date instead of clearing it. The order
  // stays 2, so the item returns to the top.
  clockPtr->setLocal(2026, 1, 7, 18, 5, 9);
  TodoData* unticked = todo().ChangeTodoData_ToggleFinish(10002);
  ASSERT_EQ(unticked, todo().GetTodoData(10002));
  EXPECT_EQ(unticked->isFinished, -1);
  EXPECT_EQ(unticked->FinishedDate, std::nullopt);
  EXPECT_EQ(unticked->order, 2);
  EXPECT_THAT(idsOf(todo().GetUnFinishedTodoDatas()), ElementsAre(10002, 10001));
}

TEST_F(TodoItems, AnyStateButOpenCountsAsFinishedWhenToggled) {
  TodoMap saved;
  saved.set(10001, item(10001, 1, 0));  // a state no run of this app writes
  writeItems(saved);
  startAgain();
  // Gives today's count something to lose: toggling the item back to open brings it from 1 to 0.
  todo().AddTask(1);

  todo().ChangeTodoData_ToggleFinish(10001);
  EXPECT_EQ(todo().GetTodoData(10001)->isFinished, -1);
  EXPECT_EQ(todo().GetTodayCount(), 0);
}

TEST_F(TodoItems, IsAllFinishedHoldsForAnEmptyListAndWhenNothingIsOpen) {
  EXPECT_TRUE(todo().IsAllTodoDataFinished());
  add("a");
  add("b");
  EXPECT_FALSE(todo().IsAllTodoDataFinished());
  todo().ChangeTodoData_ToggleFinish(10001);
  EXPECT_FALSE(todo().IsAllTodoDataFinished());
  todo().ChangeTodoData_ToggleFinish(10002);
  EXPECT_TRUE(todo().IsAllTodoDataFinished());
  todo().RemoveTodoData(10001);
  todo().RemoveTodoData(10002);
  EXPECT_TRUE(todo().IsAllTodoDataFinished());
}

TEST_F(TodoItems, DeletingAFinishedItemLeavesTheDayCountAlone) {
  add("a");
  todo().ChangeTodoData_ToggleFinish(10001);
  todo().RemoveTodoData(10001);
  // The tick raised the count to 1, and deleting the item doesn't take it back as unticking would.
  EXPECT_EQ(todo().GetTodayCount(), 1);
  EXPECT_EQ(todo().TodoDatas.count(), 0);
}

struct UnknownIdCase {
  const char* name;
  std::function<void(TodoDataMgr&, const TodoData&)> call;
  const char* warning;
};

TEST_F(TodoItems, UnknownIdsAreReportedAndChangeNothing) {
  const UnknownIdCase cases[] = {
      {"edit", [](TodoDataMgr& m, const TodoData& t) { m.EditTodoData(t, "new text"); }, "EditTodoData：12345"},
      {"toggle", [](TodoDataMgr& m, const TodoData& t) { EXPECT_EQ(m.ChangeTodoData_ToggleFinish(t.onlyID), nullptr); },
       "ChangePlayerData_FinishedDate没有onlyID：12345"},
      {"remove", [](TodoDataMgr& m, const TodoData& t) { m.RemoveTodoData(t.onlyID); }, "RemoveTodoData没有onlyID：12345"},
      {"pin", [](TodoDataMgr& m, const TodoData& t) { m.ToppingTodoData(t); }, "ToppingTodoData：12345"},
  };
  add("a");
  add("b");
  todo().ChangeTodoData_ToggleFinish(10001);
  const auto itemsBefore = todo().TodoDatas.pairs();
  const auto countsBefore = todo().taskDictionary.pairs();
  const TodoData unknown{12345, "ghost", -1, std::nullopt, 1};

  for (const UnknownIdCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so that the count of one covers this call alone.
    logs->clear();
    c.call(todo(), unknown);
    EXPECT_EQ(logs->count(log::Level::Warning, c.warning), 1u);
    EXPECT_EQ(todo().TodoDatas.pairs(), itemsBefore);
    EXPECT_EQ(todo().taskDictionary.pairs(), countsBefore);
  }
}

}  // namespace
}  // namespace qm::test
