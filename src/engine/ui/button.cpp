/*
 * Runs one click path for pointer and script: both go through press(), which runs onClick only
 * while the control takes input.
 */
#include "engine/ui/button.h"

#include "engine/object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace qm {

bool Button::press() {
  if (!isInteractable()) return false;
  onClick();
  return true;
}

// The event is reported as handled even when the click was cancelled or refused.
bool Button::onPointerClick(const PointerEvent&) {
  if (!uiClickCancelled()) press();
  return true;
}

std::optional<std::string> Button::scriptText() const {
  if (auto* t = gameObject().getComponentInChildren<Text>(true)) return t->plainText();
  return std::nullopt;
}

}  // namespace qm
