#pragma once
// A row of the to-do list in focus mode: the item's text ("TMP_Focus", also a button that selects the row in
// the list) and "Toggle_Focus", on while the item is tied to the running period. Flipping the toggle ties
// or unties the item on the open focus panel.
//   {"type":"FocusTodoCell"}
#include <optional>
#include <string>

#include "core/records.h"
#include "ui/base_panel.h"

namespace qm {

class FocusTodoCell : public BasePanel {
 public:
  const std::optional<TodoData>& todoData() const { return m_todoData; }
  bool IsFocus() const { return isFocus; }
  void InitInfo(const TodoData& todoData);
  void OnClick(const std::string& btnName) override;
  void OnValueChanged(const std::string& toggleName, bool value) override;
  bool isTextPassCell() const override { return true; }
  std::vector<NeededControl> neededControls() const override;

  // Where a click on the row's text goes: the to-do list in focus mode selects the row. Empty until the
  // list sets it.
  std::function<void(FocusTodoCell&)> onSelected;

 private:
  std::optional<TodoData> m_todoData;
  bool isFocus = false;
};

}  // namespace qm
