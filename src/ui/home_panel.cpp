/*
 * Opens the to-do list from the home screen and runs the installed set-up on it.
 */
#include "ui/home_panel.h"

#include <utility>

#include "ui/ui_mgr.h"

namespace qm {

namespace {
std::function<void(BasePanel&)>& todoListSetUp() {
  static std::function<void(BasePanel&)> setUp;
  return setUp;
}
}  // namespace

void HomePanel::SetTodoListSetUp(std::function<void(BasePanel&)> setUp) { todoListSetUp() = std::move(setUp); }

void HomePanel::OnClick(const std::string& btnName) {
  if (btnName == "Button_Todo") {
    UIMgr::GetInstance().ShowPanel<BasePanel>(kTodoListPanel, E_UI_Layer::Mid, [](BasePanel* panel) {
      // The set-up is looked up when the panel is delivered, so one installed after the click
      // still counts.
      if (auto& setUp = todoListSetUp(); setUp && panel) setUp(*panel);
    });
  }
}

}  // namespace qm
