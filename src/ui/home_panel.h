#pragma once
// The home screen. "Button_Todo" opens the to-do list on the Mid layer and lets it set itself up.
#include <functional>
#include <string>

#include "ui/base_panel.h"

namespace qm {

class HomePanel : public BasePanel {
 public:
  static constexpr const char* kTodoListPanel = "TodoListPanel";

  // How the to-do list sets itself up once opened (its InitInfo); installed by the to-do list screen.
  // Without it the list opens as it is.
  static void SetTodoListSetUp(std::function<void(BasePanel&)> setUp);

  void OnClick(const std::string& btnName) override;
  std::vector<NeededControl> neededControls() const override { return {{"Button_Todo", ControlKind::Button}}; }
};

}  // namespace qm
