#pragma once
// A to-do row of the focus panel, in one of two looks: Finished or UnFinished (two children set on the
// template), each with its text and a toggle. A change of either toggle flips the item, whatever the new
// value; the panel is told when the item is now finished, so that it can tell when all tied items are.
//   {"type":"FocusCell", "Finished":"@Finished", "UnFinished":"@UnFinished"}
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "core/records.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "ui/base_panel.h"

namespace qm {

class FocusCell : public BasePanel {
 public:
  static constexpr const char* kCellPath = "UI/Cell/FocusCell";

  Ref<GameObject> Finished, UnFinished;

  const std::optional<TodoData>& todoData() const { return m_todoData; }
  void InitInfo(const TodoData& todoData);
  // "Finished" or "UnFinished"; any other value changes nothing.
  void SwitchFormat(const std::string& type);
  void OnValueChanged(const std::string& toggleName, bool value) override;
  bool isTextPassCell() const override { return true; }
  void awake() override;
  std::vector<NeededControl> neededControls() const override;

  static PropertyList declaredProperties();
  void load(const nlohmann::json& props) override;

 private:
  std::optional<TodoData> m_todoData;
};

}  // namespace qm
