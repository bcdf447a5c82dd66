/*
 * Keeps a UI drawable's colour and tint and asks the engine for a new picture when a change can be
 * seen, while drawColor combines both with the group alpha at draw time and leaves the stored
 * values untouched.
 */
#include "engine/ui/graphic.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_json.h"

namespace qm {

void requestUiRedraw() {
  if (Engine* e = Engine::current()) e->requestRedraw();
}

void Graphic::setColor(Color c) {
  if (c == color_) return;
  color_ = c;
  lookChanged();
}

void Graphic::setTransitionTint(Color c) {
  if (c == tint_) return;
  tint_ = c;
  lookChanged();
}

Color Graphic::drawColor(float alpha) const {
  Color c = color_ * tint_;
  c.a *= alpha;
  return c;
}

// Tests the alpha that drawColor gives, as Image::draw does, so an opaque colour under a group
// alpha of 0 counts as hidden.
bool Graphic::scriptVisible() const {
  if (!isActiveAndEnabled()) return false;
  return drawColor(groupStateOf(gameObject()).alpha).a > 0.f;
}

// A hidden graphic's change is drawn when it is shown (onEnable asks then).
void Graphic::lookChanged() const {
  if (isActiveAndEnabled()) requestUiRedraw();
}

void Graphic::onEnable() { requestUiRedraw(); }
void Graphic::onDisable() { requestUiRedraw(); }

PropertyList Graphic::declaredProperties() { return {prop::color("color"), prop::boolean("raycastTarget")}; }

void Graphic::load(const nlohmann::json& props) {
  uijson::read(props, "color", color_);
  uijson::read(props, "raycastTarget", raycastTarget_);
}

}  // namespace qm
