// The to-do items tied to a focus period: their rows on the panel, and the notification once all are done.
#include <algorithm>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/rect_transform.h"
#include "focus/focus_cell.h"
#include "focus/focus_panel.h"
#include "todo/todo_data_mgr.h"
#include "ui/notification_launcher.h"
#include "core/player_data_mgr.h"

namespace qm {

// Rebuilds all rows from the tied ids and drops ids whose item is gone: with 4, 7 and 9 tied and 7
// deleted, 4 and 9 remain. Adding and deleting both end here, so rows and ids stay in step.
void FocusPanel::InitInfo() {
  for (auto& cell : FocusCells)
    if (GameObject* row = cell.get()) destroy(row);
  FocusCells.clear();

  TodoDataMgr& todos = TodoDataMgr::GetInstance();
  std::vector<std::int32_t> kept;
  for (std::int32_t id : FocusTodoDatas) {
    const TodoData* item = todos.GetTodoData(id);
    if (!item) continue;  // deleted since it was tied
    // Kept before the row is made: a missing Content or a failed row costs only the display, and
    // the item stays tied.
    kept.push_back(id);
    GameObject* content = Content.get();
    if (!content) continue;
    GameObject* row = resources().instantiate(FocusCell::kCellPath, content);
    FocusCell* cell = row ? row->getComponent<FocusCell>() : nullptr;
    if (!cell) {
      log::error(std::string("[FocusPanel] cannot make a to-do row from ") + FocusCell::kCellPath);
      continue;
    }
    if (auto* rect = row->getComponent<RectTransform>()) rect->setLocalScale({1, 1});
    cell->InitInfo(*item);
    FocusCells.emplace_back(row);
  }
  // Replaced only after the loop, which is still iterating over the old list.
  FocusTodoDatas = std::move(kept);
}

// Sets the tie to the requested state and does not flip it: tying an item twice keeps one entry,
// and untying one that is not tied removes nothing.
void FocusPanel::AddFocusTodoData(const TodoData& data, bool isChoosen) {
  auto it = std::find(FocusTodoDatas.begin(), FocusTodoDatas.end(), data.onlyID);
  if (isChoosen && it == FocusTodoDatas.end()) FocusTodoDatas.push_back(data.onlyID);
  else if (!isChoosen && it != FocusTodoDatas.end()) FocusTodoDatas.erase(it);
  log::info("AddFocusTodoData" + std::to_string(FocusTodoDatas.size()));
  InitInfo();
}

void FocusPanel::DeleteTodoData(const TodoData& data) {
  auto it = std::find(FocusTodoDatas.begin(), FocusTodoDatas.end(), data.onlyID);
  if (it != FocusTodoDatas.end()) FocusTodoDatas.erase(it);
  InitInfo();
}

bool FocusPanel::IsFocusContains(const TodoData& data) const {
  return std::find(FocusTodoDatas.begin(), FocusTodoDatas.end(), data.onlyID) != FocusTodoDatas.end();
}

bool FocusPanel::AreAllFocusTodosFinished() const {
  // all_of is true for an empty list, so without this a period with no items would count as all
  // done.
  if (FocusTodoDatas.empty()) return false;
  const TodoDataMgr& todos = TodoDataMgr::GetInstance();
  return std::all_of(FocusTodoDatas.begin(), FocusTodoDatas.end(), [&todos](std::int32_t id) {
    const TodoData* item = todos.GetTodoData(id);
    // An isFinished of -1 means still open. An id whose item no longer exists also counts as
    // unfinished, until InitInfo drops it.
    return item && item->isFinished != -1;
  });
}

// Nothing records that the notification was sent, so each call made while all items are finished
// launches it again.
void FocusPanel::TryLaunchFocusTodosAllCompleteNotification() {
  if (!AreAllFocusTodosFinished()) return;
  NotificationLauncher* notification = launcher.get();
  if (!notification) return;
  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  notification->launch(data.GetTranslation("专注待办已全部完成"), data.GetTranslation("太棒了，继续保持专注！"),
                       NotificationStyle::Complete);
}

}  // namespace qm
