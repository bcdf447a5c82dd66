#pragma once
// The to-do list and the per-day counter of finished items. Loaded once by InitData; after that memory is
// authoritative and every change writes both collections before it returns.
//
// Item lists for display are copies: every change goes back through an item's onlyID, so a screen may
// hold a list across changes and simply asks again when it redraws. GetTodoData and
// ChangeTodoData_ToggleFinish hand out the stored item itself; such a pointer stays valid until the next
// item is added or removed (or InitData runs again).
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/base_manager.h"
#include "core/dotnet/date_time.h"
#include "core/records.h"
#include "core/save/nrbf/dotnet_dictionary.h"
#include "core/statistic_period.h"
#include "engine/status.h"

namespace qm {

class TodoDataMgr : public BaseManager<TodoDataMgr> {
 public:
  // The items' collection file, Data/<name>.bytes.
  static constexpr const char* kItemsFileName = "TodoDatas";
  // Bounds of the id search: new ids are todo_StartID + 1 ... todo_EndID.
  static constexpr std::int32_t todo_StartID = 10000;
  static constexpr std::int32_t todo_EndID = 99999;
  // A new item is refused once the list holds more than this many, so it never exceeds 1001.
  static constexpr std::int32_t kMaxCountBeforeRefusal = 1000;
  // Finished items at least this far from now (either way) are dropped at start-up.
  static constexpr std::int64_t kFinishedKeepTicks = 30 * dotnet::kTicksPerDay;
  // How FinishedDate is written and read back, always with the invariant culture.
  static constexpr std::string_view kFinishedDateFormat = "yyyy-MM-dd HH:mm:ss";
  // An item's isFinished.
  static constexpr std::int32_t kOpen = -1;
  static constexpr std::int32_t kFinished = 1;

  // All items by onlyID.
  DotNetDictionary<std::int32_t, TodoData> TodoDatas;
  // Day key (yyyyMMdd as a number) to the items finished that day; days at 0 have no entry.
  DotNetDictionary<std::int32_t, std::int32_t> taskDictionary;

  // Reads both collections (missing or unreadable ones start empty), then drops finished items whose
  // finish time is 30 days or more away from now.
  void InitData();
  // Writes both collections as one set (see SaveStore); a failure is logged, reported and returned.
  Status SaveData();

  // Empty text is ignored; a full list refuses with a warning. The new item is open and on top.
  void AddTodoData(std::string_view content);
  // Replaces the text of the stored item with todoData's onlyID.
  void EditTodoData(const TodoData& todoData, std::string_view content);
  // Ticks an open item off or unticks a finished one, moving one count on the per-day counter. The
  // stored item, or null (with a warning) for an unknown id.
  TodoData* ChangeTodoData_ToggleFinish(std::int32_t onlyID);
  // Deletes the item; the per-day counter keeps what it counted.
  void RemoveTodoData(std::int32_t onlyID);
  // Moves the stored item with todoData's onlyID to the top of its group (open or finished).
  void ToppingTodoData(const TodoData& todoData);

  TodoData* GetTodoData(std::int32_t onlyID);
  const TodoData* GetTodoData(std::int32_t onlyID) const;
  // Open items by order, highest first, then finished items likewise.
  std::vector<TodoData> GetTodoDatas() const;
  // The open items alone, in the same order.
  std::vector<TodoData> GetUnFinishedTodoDatas() const;
  // True when no item is open, also for an empty list.
  bool IsAllTodoDataFinished() const;

  // Day: today; Week, Month, Year: from the period's first day to today. Any other value counts as Day.
  std::int32_t GetFinishedTodoDatasCount(StatisticPeriod period) const;

  // Adds `count` to today's entry.
  void AddTask(std::int32_t count);
  // Takes `count` back from today, or else from the latest earlier day that has at least that many.
  // False (with a warning, nothing changed) when no day has enough.
  bool RemoveTask(std::int32_t count);

  std::int32_t GetTodayCount() const;
  std::int32_t GetWeeklyCount() const;   // Monday of this week to today
  std::int32_t GetMonthlyCount() const;  // the 1st of this month to today
  std::int32_t GetYearlyCount() const;   // 1 January to today
  std::int32_t GetDailyCount(const dotnet::DateTime& date) const;
  // The entries whose day key lies between those of the two dates, both included.
  std::int32_t GetCountInRange(const dotnet::DateTime& startDate, const dotnet::DateTime& endDate) const;

  // yyyy * 10000 + MM * 100 + dd of the date.
  static std::int32_t DayKey(const dotnet::DateTime& date);

 private:
  friend class BaseManager<TodoDataMgr>;
  TodoDataMgr() = default;

  // Orders become 1...n, ascending by the old order; ties keep the map's enumeration order.
  void RenumberOrders();
  // The items of one state, order descending, ties in enumeration order.
  std::vector<TodoData> ItemsByOrderDescending(std::int32_t isFinished) const;
};

}  // namespace qm
