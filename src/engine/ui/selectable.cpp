/*
 * Keeps the hover, press and interactable flags of a control, derives one state from them and
 * shows it as a tint on the target graphic. Pointer events and setters change a flag and then call
 * refreshTransition, which works the state out afresh and remembers it in shown_. update compares
 * that memory with the current state each time it runs, which catches changes no setter reported.
 * Derived controls call the base onPointerDown first, since it sets the press that their onDrag
 * tests.
 */
#include "engine/ui/selectable.h"

#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_json.h"
#include "engine/ui/ui_system.h"

namespace qm {

void Selectable::setInteractable(bool on) {
  if (on == interactable_) return;
  interactable_ = on;
  // A control switched off in the middle of a press must not come back pressed when it is switched
  // on again.
  if (!on) pressed_ = false;
  refreshTransition();
}

bool Selectable::isInteractable() const {
  return interactable_ && isActiveAndEnabled() && groupStateOf(gameObject()).interactable;
}

Graphic* Selectable::targetGraphic() const { return target_.get(); }

void Selectable::setTargetGraphic(Graphic* g) {
  // The graphic being let go returns to a white tint; otherwise it would keep the colour of the
  // last state shown.
  if (auto* old = target_.get(); old && old != g) old->setTransitionTint(Color::white());
  target_ = Ref<Graphic>(g);
  refreshTransition();
}

void Selectable::setColors(const ColorBlock& c) {
  colors_ = c;
  refreshTransition();
}

void Selectable::setColorTransition(bool on) {
  colorTransition_ = on;
  // refreshTransition leaves the graphic alone once transitions are off, so the tint has to be
  // reset here.
  if (!on)
    if (auto* g = target_.get()) g->setTransitionTint(Color::white());
  refreshTransition();
}

SelectionState Selectable::state() const {
  // The order of the tests is the priority: disabled hides a press, and a press hides the
  // highlight.
  if (!isInteractable()) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (hovered_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::refreshTransition() {
  // Recorded before the early return, so a control with no graphic or no transition does not look
  // changed to update forever.
  shown_ = state();
  Graphic* g = target_.get();
  if (!g || !colorTransition_) return;
  switch (shown_) {
    case SelectionState::Normal: g->setTransitionTint(colors_.normal); break;
    case SelectionState::Highlighted: g->setTransitionTint(colors_.highlighted); break;
    case SelectionState::Pressed: g->setTransitionTint(colors_.pressed); break;
    case SelectionState::Disabled: g->setTransitionTint(colors_.disabled); break;
  }
}

bool Selectable::onPointerEnter(const PointerEvent&) {
  hovered_ = true;
  refreshTransition();
  return true;
}

bool Selectable::onPointerExit(const PointerEvent&) {
  hovered_ = false;
  refreshTransition();
  return true;
}

bool Selectable::onPointerDown(const PointerEvent&) {
  resetUiClickCancel();
  // A refused press is still reported as handled but leaves pressed_ false, so the drags that
  // follow do nothing in Slider and Scrollbar.
  pressed_ = isInteractable();
  refreshTransition();
  return true;
}

bool Selectable::onPointerUp(const PointerEvent&) {
  // Cleared without asking isInteractable, so a control disabled during the press is released as
  // well.
  pressed_ = false;
  refreshTransition();
  return true;
}

void Selectable::awake() {
  if (GameObject* o = reference("targetGraphic")) target_ = Ref<Graphic>(o->getComponent<Graphic>());
  // The graphic on the same object steps in when no target was named or set, and also when the
  // named object has no Graphic.
  if (!target_) target_ = Ref<Graphic>(gameObject().getComponent<Graphic>());
  refreshTransition();
}

void Selectable::onEnable() { refreshTransition(); }

void Selectable::onDisable() {
  // Both flags are dropped because the matching exit or release may not reach a disabled control;
  // enabling it then starts from a neutral look.
  hovered_ = pressed_ = false;
  refreshTransition();
}

// Canvas groups above may change without telling their controls; a frame later the look follows.
void Selectable::update() {
  if (state() != shown_) refreshTransition();
}

PropertyList Selectable::declaredProperties() {
  return {prop::boolean("interactable"),     prop::object("targetGraphic"), prop::color("normalColor"),
          prop::color("highlightedColor"),   prop::color("pressedColor"),   prop::color("disabledColor"),
          prop::oneOf("transition", {"none", "color"})};
}

void Selectable::load(const nlohmann::json& props) {
  uijson::read(props, "interactable", interactable_);
  uijson::read(props, "normalColor", colors_.normal);
  uijson::read(props, "highlightedColor", colors_.highlighted);
  uijson::read(props, "pressedColor", colors_.pressed);
  uijson::read(props, "disabledColor", colors_.disabled);
  std::string transition;
  uijson::read(props, "transition", transition);
  // Any other word leaves the setting as it was. The tint itself is not touched here; awake
  // applies it.
  if (transition == "none") colorTransition_ = false;
  else if (transition == "color") colorTransition_ = true;
}

bool Selectable::scriptVisible() const {
  if (!isActiveAndEnabled()) return false;
  // A control faded out completely by its groups counts as hidden. Being not interactable does not
  // hide it.
  if (groupStateOf(gameObject()).alpha <= 0) return false;
  if (Graphic* g = target_.get()) return g->scriptVisible();
  return true;
}

}  // namespace qm
