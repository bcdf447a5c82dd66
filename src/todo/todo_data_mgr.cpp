// The to-do items: loading with the age clean-up, saving, and the item operations.
#include "todo/todo_data_mgr.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "core/dotnet/culture_info.h"
#include "core/dotnet/date_format.h"
#include "core/save/e_data_type.h"
#include "core/binary_data_mgr.h"
#include "core/save/save_store.h"
#include "core/utility.h"
#include "engine/log.h"

namespace qm {
namespace {

using Items = DotNetDictionary<std::int32_t, TodoData>;
using DayCounts = DotNetDictionary<std::int32_t, std::int32_t>;

constexpr const char* kItemsFile = TodoDataMgr::kItemsFileName;
constexpr const char* kCountsFile = "taskDictionary";

bool finishedLongEnoughAway(const TodoData& item, const dotnet::DateTime& now) {
  if (item.isFinished != TodoDataMgr::kFinished || !item.FinishedDate) return false;
  const std::optional<dotnet::DateTime> finished = dotnet::ParseExactDateTime(
      *item.FinishedDate, TodoDataMgr::kFinishedDateFormat, dotnet::CultureInfo::InvariantCulture());
  if (!finished) {
    // Only this manager writes the text, so this means the file was changed by hand: keep the item.
    log::warning("[TodoDataMgr] unreadable FinishedDate \"" + *item.FinishedDate + "\" of " +
                 std::to_string(item.onlyID) + "; the item is kept");
    return false;
  }
  std::int64_t apart = now.Ticks() - finished->Ticks();
  if (apart < 0) apart = -apart;  // a clock set back counts as well
  return apart >= TodoDataMgr::kFinishedKeepTicks;
}

}  // namespace

void TodoDataMgr::InitData() {
  log::info("TodoDataMgr-InitData");
  TodoDatas = Utility::ReadData<Items>(E_DataType::Binary, kItemsFile).value_or(Items{});
  taskDictionary = Utility::ReadData<DayCounts>(E_DataType::Binary, kCountsFile).value_or(DayCounts{});

  // Collect first, so removing does not disturb the scan. Renumbering once after all removals gives the
  // orders that renumbering after each would, and the clean-up is saved once.
  const dotnet::DateTime now = dotnet::DateTime::Now();
  std::vector<std::int32_t> expired;
  for (const auto& entry : TodoDatas) {
    if (finishedLongEnoughAway(entry.value, now)) expired.push_back(entry.key);
  }
  if (expired.empty()) return;
  for (std::int32_t onlyID : expired) TodoDatas.remove(onlyID);
  RenumberOrders();
  SaveData();
}

Status TodoDataMgr::SaveData() {
  // One set: an item ticked off and the day's count land together.
  const BinaryDataMgr& binary = BinaryDataMgr::GetInstance();
  return SaveStore::GetInstance().commit(
      {binary.Encode(TodoDatas, kItemsFile), binary.Encode(taskDictionary, kCountsFile)});
}

void TodoDataMgr::AddTodoData(std::string_view content) {
  if (TodoDatas.count() > kMaxCountBeforeRefusal) {
    log::warning("AddTodoData提示你已经超过数量了");
    return;
  }
  if (content.empty()) return;

  // The lowest free id, so ids freed by deletion are taken again.
  std::int32_t onlyID = todo_StartID + 1;
  while (onlyID <= todo_EndID && TodoDatas.containsKey(onlyID)) ++onlyID;
  if (onlyID > todo_EndID) {
    // Unreachable while the count limit holds (it leaves most ids free); never loop or reuse an id.
    log::warning("[TodoDataMgr] no free id left; the item is not added");
    return;
  }

  TodoData item;
  item.onlyID = onlyID;
  item.content = std::string(content);
  item.isFinished = kOpen;
  item.order = TodoDatas.count() + 1;
  TodoDatas.set(onlyID, std::move(item));
  SaveData();
}

void TodoDataMgr::EditTodoData(const TodoData& todoData, std::string_view content) {
  if (content.empty()) return;
  const std::int32_t onlyID = todoData.onlyID;
  TodoData* stored = TodoDatas.find(onlyID);
  if (!stored) {
    log::warning("EditTodoData：" + std::to_string(onlyID));
    return;
  }
  stored->content = std::string(content);
  SaveData();
}

TodoData* TodoDataMgr::ChangeTodoData_ToggleFinish(std::int32_t onlyID) {
  log::info("ChangeTodoData_ToggleFinish-FinishedDate?");
  TodoData* stored = TodoDatas.find(onlyID);
  if (!stored) {
    log::warning("ChangePlayerData_FinishedDate没有onlyID：" + std::to_string(onlyID));
    return nullptr;
  }
  if (stored->isFinished == kOpen) {
    stored->isFinished = kFinished;
    stored->FinishedDate = dotnet::FormatDateTime(dotnet::DateTime::Now(), kFinishedDateFormat,
                                                  dotnet::CultureInfo::InvariantCulture());
    AddTask(1);
    log::info("ChangeTodoData_ToggleFinish-FinishedDate" + stored->FinishedDate.value_or(""));
  } else {
    stored->isFinished = kOpen;
    stored->FinishedDate.reset();
    // The item is unticked even when no day has a count left to take back.
    (void)RemoveTask(1);
  }
  SaveData();
  return stored;
}

void TodoDataMgr::RemoveTodoData(std::int32_t onlyID) {
  if (!TodoDatas.remove(onlyID)) {
    log::warning("RemoveTodoData没有onlyID：" + std::to_string(onlyID));
    return;
  }
  RenumberOrders();
  SaveData();
}

void TodoDataMgr::ToppingTodoData(const TodoData& todoData) {
  const std::int32_t onlyID = todoData.onlyID;
  TodoData* stored = TodoDatas.find(onlyID);
  if (!stored) {
    log::warning("ToppingTodoData：" + std::to_string(onlyID));
    return;
  }
  // Above every other order; renumbering then closes the gap.
  stored->order = TodoDatas.count() + 1;
  RenumberOrders();
  SaveData();
}

TodoData* TodoDataMgr::GetTodoData(std::int32_t onlyID) { return TodoDatas.find(onlyID); }
const TodoData* TodoDataMgr::GetTodoData(std::int32_t onlyID) const { return TodoDatas.find(onlyID); }

std::vector<TodoData> TodoDataMgr::GetTodoDatas() const {
  std::vector<TodoData> list = ItemsByOrderDescending(kOpen);
  std::vector<TodoData> finished = ItemsByOrderDescending(kFinished);
  list.insert(list.end(), std::make_move_iterator(finished.begin()), std::make_move_iterator(finished.end()));
  return list;
}

std::vector<TodoData> TodoDataMgr::GetUnFinishedTodoDatas() const { return ItemsByOrderDescending(kOpen); }

bool TodoDataMgr::IsAllTodoDataFinished() const {
  return std::none_of(TodoDatas.begin(), TodoDatas.end(),
                      [](const auto& entry) { return entry.value.isFinished == kOpen; });
}

void TodoDataMgr::RenumberOrders() {
  std::vector<TodoData*> byOrder;
  byOrder.reserve(static_cast<std::size_t>(TodoDatas.count()));
  for (auto entry : TodoDatas) byOrder.push_back(&entry.value);
  std::stable_sort(byOrder.begin(), byOrder.end(),
                   [](const TodoData* a, const TodoData* b) { return a->order < b->order; });
  std::int32_t order = 1;
  for (TodoData* item : byOrder) item->order = order++;
}

std::vector<TodoData> TodoDataMgr::ItemsByOrderDescending(std::int32_t isFinished) const {
  std::vector<TodoData> items;
  for (const auto& entry : TodoDatas) {
    if (entry.value.isFinished == isFinished) items.push_back(entry.value);
  }
  std::stable_sort(items.begin(), items.end(),
                   [](const TodoData& a, const TodoData& b) { return a.order > b.order; });
  return items;
}

}  // namespace qm
