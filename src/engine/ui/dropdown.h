#pragma once
// A pick-one list: shows the chosen option's text in its caption; a click opens the options in a list that
// draws above everything (below the control, or above it when there is no room), and a pick or a press
// outside the list closes it.
//   {"type":"Dropdown", "options":["Day","Week"], "value":0, "captionText":"Label", "itemHeight":0,
//    "listColor":"#FFFFFF", "itemColor":"#FFFFFF", "selectedColor":"#E0E0E0", "itemTextColor":"#323232",
//    ...Selectable properties...}
// itemHeight 0 uses the control's own height; items take the caption's font and size.
#include <optional>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/ref.h"
#include "engine/ui/selectable.h"

namespace qm {

class Text;

class Dropdown : public Selectable {
 public:
  Event<int> onValueChanged;

  const std::vector<std::string>& options() const { return options_; }
  void setOptions(std::vector<std::string> options);
  void addOptions(const std::vector<std::string>& options);
  void clearOptions();

  int value() const { return value_; }
  // Clamped to the options; raises onValueChanged when it changes.
  void setValue(int v);
  void setValueWithoutNotify(int v);

  Text* captionText() const;
  void setCaptionText(Text* t);
  // Writes the chosen option into the caption.
  void refreshShownValue();

  bool isExpanded() const;
  void show();
  void hide();
  // The list object while open (children "Item 0", "Item 1"... carry buttons), for tests and automation.
  GameObject* listObject() const;

  bool onPointerClick(const PointerEvent&) override;
  bool scriptClick() override;
  // "slide NAME i" picks option i.
  bool scriptSlide(double v) override;
  std::optional<std::string> scriptText() const override;
  std::optional<double> scriptValue() const override { return value_; }

  void awake() override;
  void onDisable() override;
  void onDestroy() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  void pick(int index);
  int clampIndex(int v) const;

  std::vector<std::string> options_;
  int value_ = 0;
  Ref<Text> caption_;
  Ref<GameObject> list_;
  float itemHeight_ = 0;
  Color listColor_ = Color::white();
  Color itemColor_ = Color::white();
  Color selectedColor_ = Color::rgba8(224, 224, 224);
  Color itemTextColor_ = Color::rgba8(50, 50, 50);
};

}  // namespace qm
