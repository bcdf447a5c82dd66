#pragma once
// The to-do manager as the app uses it: a fresh data folder and a virtual clock (Wed 2026-01-07 10:30
// local), InitData run at the start of each test, and new app runs on demand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/base_manager.h"
#include "core/records.h"
#include "core/save/e_data_type.h"
#include "core/save/nrbf/dotnet_dictionary.h"
#include "core/utility.h"
#include "support/player_data_fixture.h"
#include "todo/todo_data_mgr.h"

namespace qm::test {

using TodoMap = DotNetDictionary<std::int32_t, TodoData>;
using DayCountMap = DotNetDictionary<std::int32_t, std::int32_t>;

class TodoTest : public PlayerDataTest {
 protected:
  void SetUp() override {
    PlayerDataTest::SetUp();
    todo().InitData();
  }

  TodoDataMgr& todo() { return TodoDataMgr::GetInstance(); }

  // A new run of the app up to the point where start-up has loaded the list.
  TodoDataMgr& startAgain() {
    ResetManagersForTests();
    TodoDataMgr& m = todo();
    m.InitData();
    return m;
  }

  // Adds an item and returns its id (the newest item is the top open one).
  std::int32_t add(const std::string& content) {
    todo().AddTodoData(content);
    const std::vector<TodoData> open = todo().GetUnFinishedTodoDatas();
    return open.empty() ? 0 : open.front().onlyID;
  }

  // Adds an item at the clock's current time and ticks it off.
  std::int32_t addTicked(const std::string& content) {
    const std::int32_t id = add(content);
    todo().ChangeTodoData_ToggleFinish(id);
    return id;
  }

  static std::vector<std::int32_t> idsOf(const std::vector<TodoData>& items) {
    std::vector<std::int32_t> ids;
    for (const TodoData& item : items) ids.push_back(item.onlyID);
    return ids;
  }

  std::int32_t orderOf(std::int32_t onlyID) {
    const TodoData* item = todo().GetTodoData(onlyID);
    return item ? item->order : 0;
  }

  // What an earlier run left on disk, written through the save service as the app writes it.
  static void writeItems(const TodoMap& items) {
    ASSERT_TRUE(Utility::SaveData(E_DataType::Binary, items, "TodoDatas").ok());
  }
  static TodoData item(std::int32_t onlyID, std::int32_t order, std::int32_t isFinished = -1,
                       OptionalString finishedDate = {}) {
    return TodoData{onlyID, "item " + std::to_string(onlyID), isFinished, std::move(finishedDate), order};
  }
};

}  // namespace qm::test
