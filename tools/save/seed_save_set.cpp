#include "seed_save_set.h"

#include <cstdint>

#include "core/base_manager.h"
#include "core/dotnet/culture_info.h"
#include "core/dotnet/date_format.h"
#include "core/dotnet/date_time.h"
#include "core/item.h"
#include "core/player_data_mgr.h"
#include "core/saved_date_text.h"
#include "todo/todo_data_mgr.h"

namespace qm::tools {
namespace {

// A focus record's key: the local minute as the twelve digits yyyyMMddHHmm.
std::int64_t focusKey(const dotnet::DateTime& t) {
  return ((((std::int64_t{t.Year()} * 100 + t.Month()) * 100 + t.Day()) * 100 + t.Hour()) * 100) + t.Minute();
}

}  // namespace

bool seedReturningPlayer(std::string& error, const SeedOptions& options) {
  ResetManagersForTests();
  if (options.culture) dotnet::CultureInfo::SetCurrentCulture(*options.culture);
  const dotnet::DateTime today = dotnet::DateTime::Now().Date();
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
  // Oldest first, as the history is kept: key k is the evening 60 - k days before today.
  for (int i = 0; i < 60; ++i) {
    const dotnet::DateTime evening = today.AddDays(i - 60).AddMinutes(21 * 60 + 30);
    m.WheelDatas.set(i, WheelData{saved_dates::WriteInDeviceCulture(evening), "Milk", 3, 2});
  }
  // As the app does: the culture that wrote the wheel times is remembered before the save.
  saved_dates::RememberWriter(saved_dates::kWheelRecordsKey, dotnet::CultureInfo::CurrentCulture());
  // Three periods a day on each of the hundred days before today.
  constexpr int kFinishMinutes[] = {8 * 60 + 25, 14 * 60 + 5, 19 * 60 + 50};
  for (int day = 1; day <= 100; ++day) {
    for (int minutes : kFinishMinutes) {
      const std::int64_t key = focusKey(today.AddDays(-day).AddMinutes(minutes));
      m.FocusDatas.set(key, FocusData{key, 25, "Wheat", 3, 3, 40});
    }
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
