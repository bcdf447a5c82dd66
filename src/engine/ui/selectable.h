#pragma once
// The base of every control: interactable or not, a target graphic whose tint follows the control's state
// (normal, highlighted under the pointer, pressed, disabled), and the pointer bookkeeping that goes with it.
// A control refuses input when it is not interactable, not active and enabled, or under a canvas group
// that is not interactable; it still takes the pointer's events, so they do not fall through to its parents.
//   common properties: "interactable":true, "targetGraphic":"Path/To/Child" (default: the graphic on the
//   same object), "normalColor":"#FFFFFF", "highlightedColor":"#F5F5F5", "pressedColor":"#C8C8C8",
//   "disabledColor":"#C8C8C880", "transition":"color"|"none"
// Paths to other objects name a child path of this object, else of the nearest ancestor that has it.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/automation.h"
#include "engine/component.h"
#include "engine/input.h"
#include "engine/ref.h"
#include "engine/render/types.h"

namespace qm {

class Graphic;

struct ColorBlock {
  Color normal = Color::white();
  Color highlighted = Color::rgba8(245, 245, 245);
  Color pressed = Color::rgba8(200, 200, 200);
  Color disabled = Color::rgba8(200, 200, 200, 128);
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Component, public PointerHandler, public ScriptControl {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  // Whether it takes input now: interactable, active and enabled, and allowed by its canvas groups.
  bool isInteractable() const;

  Graphic* targetGraphic() const;
  void setTargetGraphic(Graphic* g);
  const ColorBlock& colors() const { return colors_; }
  void setColors(const ColorBlock& c);
  bool colorTransition() const { return colorTransition_; }
  void setColorTransition(bool on);
  SelectionState state() const;

  bool onPointerEnter(const PointerEvent&) override;
  bool onPointerExit(const PointerEvent&) override;
  bool onPointerDown(const PointerEvent&) override;
  bool onPointerUp(const PointerEvent&) override;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

  bool scriptVisible() const override;

 protected:
  // Shows the current state on the target graphic.
  void refreshTransition();
  bool hovered() const { return hovered_; }
  bool pressed() const { return pressed_; }

 private:
  bool interactable_ = true;
  Ref<Graphic> target_;
  ColorBlock colors_;
  bool colorTransition_ = true;
  bool hovered_ = false;
  bool pressed_ = false;
  SelectionState shown_ = SelectionState::Normal;
};

}  // namespace qm
