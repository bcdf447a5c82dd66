#include "seed_save_set.h"

#include <cstdint>

#include "core/base_manager.h"
#include "core/item.h"
#include "core/player_data_mgr.h"
#include "todo/todo_data_mgr.h"

namespace qm::tools {

bool seedReturningPlayer(std::string& error) {
  ResetManagersForTests();
  PlayerDataMgr& m = PlayerDataMgr::GetInstance();
  m.InitData();
  m.playerData.privacyPolicyAccepted = true;
  m.playerData.followSystemLanguage = false;
  m.playerData.language = "English";
  m.playerData.coin = 4820;
  m.playerData.gem = 37;
  for (int i = 0; i < kItemCount; ++i) {
    m.mBackpack.set(i, i * 3);
    m.mCookCompleted.set(i, i % 4);
    m.playerData.prices[static_cast<std::size_t>(i)] = 5 + i;
    m.playerData.amounts[static_cast<std::size_t>(i)] = 20;
  }
  for (int i = 0; i < 5; ++i) m.CookDatas.set(20 + i, CookData{i + 1, 30.5f * static_cast<float>(i)});
  for (int i = 0; i < 60; ++i) m.WheelDatas.set(i, WheelData{"12/23/2026 9:05:07 AM", "Milk", 3, 2});
  for (int i = 0; i < 300; ++i) {
    const std::int64_t key = 202609010800 + static_cast<std::int64_t>(i) * 10000;
    m.FocusDatas.set(key, FocusData{key, 25, "Wheat", 3, 3, 40});
  }
  if (Status saved = m.SaveData(); !saved) return error = saved.message(), false;

  TodoDataMgr& todo = TodoDataMgr::GetInstance();
  todo.InitData();
  for (int i = 0; i < 40; ++i) todo.AddTodoData("Chapter " + std::to_string(i + 1) + " of the reading list");
  for (const TodoData& d : todo.GetTodoDatas())
    if (d.onlyID % 4 == 0) todo.ChangeTodoData_ToggleFinish(d.onlyID);
  ResetManagersForTests();
  return true;
}

}  // namespace qm::tools
