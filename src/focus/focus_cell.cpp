/*
 * Shows one to-do item and turns a change of either toggle into a change of the stored item.
 * InitInfo copies the item, picks the look and shows the row. OnValueChanged has the data manager
 * flip the item and feeds the result back through InitInfo, so the row follows the manager's
 * answer and not the toggle's value.
 */
#include "focus/focus_cell.h"

#include <nlohmann/json.hpp>

#include "core/player_data_mgr.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "focus/focus_panel.h"
#include "todo/todo_data_mgr.h"
#include "ui/ui_mgr.h"

namespace qm {

PropertyList FocusCell::declaredProperties() { return {prop::object("Finished"), prop::object("UnFinished")}; }

void FocusCell::load(const nlohmann::json&) {}

void FocusCell::awake() {
  BasePanel::awake();
  // A reference that is not set leaves the field empty, and SwitchFormat then skips that child.
  if (GameObject* o = reference("Finished")) Finished = Ref<GameObject>(o);
  if (GameObject* o = reference("UnFinished")) UnFinished = Ref<GameObject>(o);
}

std::vector<BasePanel::NeededControl> FocusCell::neededControls() const {
  return {{"TMP_Finished", ControlKind::Text},
          {"TMP_UnFinished", ControlKind::Text},
          {"Toggle_Finished", ControlKind::Toggle},
          {"Toggle_UnFinished", ControlKind::Toggle}};
}

void FocusCell::InitInfo(const TodoData& todoData) {
  m_todoData = todoData;
  // Only -1 means unfinished; any other value, 0 included, gets the finished look.
  SwitchFormat(todoData.isFinished == -1 ? "UnFinished" : "Finished");
  gameObject().setActive(true);
}

void FocusCell::SwitchFormat(const std::string& type) {
  const bool finished = type == "Finished";
  if (!finished && type != "UnFinished") return;
  if (GameObject* o = Finished.get()) o->setActive(finished);
  if (GameObject* o = UnFinished.get()) o->setActive(!finished);
  if (auto* text = GetControl<Text>(finished ? "TMP_Finished" : "TMP_UnFinished")) {
    text->setText(m_todoData && m_todoData->content ? *m_todoData->content : std::string());
    if (auto font = PlayerDataMgr::GetInstance().GetCurrentLanguageFont()) text->setFont(font);
  }
  // The toggles show the look they belong to without flipping the item again.
  if (auto* toggle = GetControl<Toggle>("Toggle_Finished")) toggle->setIsOnWithoutNotify(true);
  if (auto* toggle = GetControl<Toggle>("Toggle_UnFinished")) toggle->setIsOnWithoutNotify(false);
}

void FocusCell::OnValueChanged(const std::string& toggleName, bool) {
  if (toggleName != "Toggle_Finished" && toggleName != "Toggle_UnFinished") return;
  if (!m_todoData) return;
  const TodoData* changed = TodoDataMgr::GetInstance().ChangeTodoData_ToggleFinish(m_todoData->onlyID);
  // Without a returned item the row keeps its copy and the panel is not told.
  if (!changed) return;
  // Copied so that the test after InitInfo does not rest on the manager's pointer.
  const TodoData item = *changed;
  InitInfo(item);
  if (item.isFinished != -1)
    if (auto* panel = UIMgr::GetInstance().GetPanel<FocusPanel>(FocusFlow::kPanelName))
      panel->TryLaunchFocusTodosAllCompleteNotification();
}

}  // namespace qm
