/*
 * Holds the sort order, opacity and input flags that UI subtrees draw and take hits by. Setters
 * that affect drawing request a redraw only when the stored value changes, while load() writes the
 * fields directly. isRootCanvas() and groupStateOf() keep no cached result: they walk up the
 * parents on each call, so they follow the tree as it is then.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_json.h"

namespace qm {

void Canvas::setSortOrder(int order) {
  if (order == sortOrder_) return;
  sortOrder_ = order;
  requestUiRedraw();
}

void Canvas::setOverrideSorting(bool on) {
  if (on == overrideSorting_) return;
  overrideSorting_ = on;
  requestUiRedraw();
}

// Disabled canvases above are passed over, so a canvas whose only ancestor canvas is disabled
// counts as a root.
bool Canvas::isRootCanvas() const {
  if (overrideSorting_) return true;
  for (const GameObject* p = gameObject().parent(); p; p = p->parent())
    if (auto* c = p->getComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

void Canvas::onEnable() { requestUiRedraw(); }
void Canvas::onDisable() { requestUiRedraw(); }

PropertyList Canvas::declaredProperties() { return {prop::integer("sortOrder"), prop::boolean("overrideSorting")}; }

void Canvas::load(const nlohmann::json& props) {
  uijson::read(props, "sortOrder", sortOrder_);
  uijson::read(props, "overrideSorting", overrideSorting_);
}

void CanvasGroup::setAlpha(float a) {
  // Clamped before the comparison, so setting 1.5 on a group already at 1 requests no redraw.
  a = std::clamp(a, 0.f, 1.f);
  if (a == alpha_) return;
  alpha_ = a;
  requestUiRedraw();
}
void CanvasGroup::setInteractable(bool on) {
  if (on == interactable_) return;
  interactable_ = on;
  requestUiRedraw();  // controls show their disabled colour
}
// Needs no redraw, as the flag matters to hit tests and not to drawing.
void CanvasGroup::setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
void CanvasGroup::setIgnoreParentGroups(bool on) {
  if (on == ignoreParentGroups_) return;
  ignoreParentGroups_ = on;
  requestUiRedraw();
}

void CanvasGroup::onEnable() { requestUiRedraw(); }
void CanvasGroup::onDisable() { requestUiRedraw(); }

PropertyList CanvasGroup::declaredProperties() {
  return {prop::number("alpha"), prop::boolean("interactable"), prop::boolean("blocksRaycasts"),
          prop::boolean("ignoreParentGroups")};
}

void CanvasGroup::load(const nlohmann::json& props) {
  uijson::read(props, "alpha", alpha_);
  alpha_ = std::clamp(alpha_, 0.f, 1.f);
  uijson::read(props, "interactable", interactable_);
  uijson::read(props, "blocksRaycasts", blocksRaycasts_);
  uijson::read(props, "ignoreParentGroups", ignoreParentGroups_);
}

void RectMask::onEnable() { requestUiRedraw(); }
void RectMask::onDisable() { requestUiRedraw(); }

GroupState groupStateOf(const GameObject& o) {
  GroupState s;
  for (const GameObject* p = &o; p; p = p->parent()) {
    bool stop = false;
    for (auto& c : p->components()) {
      auto* g = dynamic_cast<CanvasGroup*>(c.get());
      if (!g || g->destroyed() || !g->enabled()) continue;
      s.alpha *= g->alpha();
      s.interactable = s.interactable && g->interactable();
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts();
      stop = stop || g->ignoreParentGroups();
    }
    // Checked after the whole component loop, so a group that ignores its parents still counts
    // itself and any other group on the same object.
    if (stop) break;
  }
  return s;
}

}  // namespace qm
