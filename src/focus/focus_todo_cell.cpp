/*
 * Fills a to-do row and passes its clicks and toggle changes on. The focus panel owns the ties;
 * isFocus is the row's copy, read in InitInfo and updated after each change.
 */
#include "focus/focus_todo_cell.h"

#include "core/player_data_mgr.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "focus/focus_panel.h"
#include "ui/ui_mgr.h"

namespace qm {

namespace {

FocusPanel* openFocusPanel() { return UIMgr::GetInstance().GetPanel<FocusPanel>(FocusFlow::kPanelName); }

}  // namespace

std::vector<BasePanel::NeededControl> FocusTodoCell::neededControls() const {
  return {{"TMP_Focus", ControlKind::Text}, {"Toggle_Focus", ControlKind::Toggle}};
}

void FocusTodoCell::InitInfo(const TodoData& todoData) {
  m_todoData = todoData;
  if (auto* text = GetControl<Text>("TMP_Focus")) {
    text->setText(todoData.content ? *todoData.content : std::string());
    if (auto font = PlayerDataMgr::GetInstance().GetCurrentLanguageFont()) text->setFont(font);
  }
  FocusPanel* panel = openFocusPanel();
  // With no focus panel open the row shows as not tied.
  isFocus = panel && panel->IsFocusContains(todoData);
  // Set without notifying, so filling the row does not come back through OnValueChanged.
  if (auto* toggle = GetControl<Toggle>("Toggle_Focus")) toggle->setIsOnWithoutNotify(isFocus);
  gameObject().setActive(true);
}

void FocusTodoCell::OnClick(const std::string& btnName) {
  if (btnName == "TMP_Focus" && onSelected) onSelected(*this);
}

void FocusTodoCell::OnValueChanged(const std::string& toggleName, bool value) {
  // Past this test value differs from isFocus, so !isFocus below equals value.
  if (toggleName != "Toggle_Focus" || value == isFocus || !m_todoData) return;
  if (FocusPanel* panel = openFocusPanel()) panel->AddFocusTodoData(*m_todoData, !isFocus);
  isFocus = value;
}

}  // namespace qm
