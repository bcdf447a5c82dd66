/*
 * Turns a value and a size, both held in 0..1, into the anchors of a handle box, and turns presses
 * and drags along the bar back into a value. Setters, pointer input and scripts all reach the
 * value through apply, which clamps it, places the handle and then raises the event. load writes
 * the fields directly and raises nothing; awake then finds the handle box and places it.
 */
#include "engine/ui/scrollbar.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_json.h"

namespace qm {

void Scrollbar::apply(float v, bool notify) {
  // std::clamp lets NaN through, and NaN equals nothing, so without this line every such call
  // would count as a change.
  if (std::isnan(v)) v = 0;
  v = std::clamp(v, 0.f, 1.f);
  // An unchanged value still lays the handle out again but raises no event, so two listeners that
  // set each other's value come to rest.
  if (v == value_) {
    updateVisuals();
    return;
  }
  value_ = v;
  updateVisuals();
  if (notify) onValueChanged(value_);
}

void Scrollbar::setValue(float v) { apply(v, true); }
void Scrollbar::setValueWithoutNotify(float v) { apply(v, false); }

void Scrollbar::setSize(float s) {
  size_ = std::isnan(s) ? 1.f : std::clamp(s, 0.f, 1.f);
  updateVisuals();
}

void Scrollbar::setDirection(ScrollbarDirection d) {
  direction_ = d;
  updateVisuals();
}

RectTransform* Scrollbar::handleRect() const { return handle_.get(); }
void Scrollbar::setHandleRect(RectTransform* r) {
  handle_ = Ref<RectTransform>(r);
  updateVisuals();
}

void Scrollbar::updateVisuals() {
  auto* hd = handle_.get();
  if (!hd) return;
  // The handle covers size_ of the bar, so its start travels only over the rest. Value 0.25 with
  // size 0.2 starts at 0.2 and spans 0.2 to 0.4; reversed, it spans 0.6 to 0.8.
  float start = value_ * (1 - size_);
  float a = reversed(direction_) ? 1 - start - size_ : start;
  Vec2 mn = hd->anchorMin(), mx = hd->anchorMax();
  if (horizontalAxis(direction_)) mn.x = a, mx.x = a + size_;
  else mn.y = a, mx.y = a + size_;
  hd->setAnchors(mn, mx);
}

bool Scrollbar::onPointerDown(const PointerEvent& e) {
  Selectable::onPointerDown(e);
  if (!isInteractable()) return true;
  // A press on the track beside the handle brings the handle's middle there.
  GameObject* area = handle_ ? handle_->gameObject().parent() : nullptr;
  Rect track = area ? RectTransform::boxOf(*area) : RectTransform::boxOf(gameObject());
  Rect handle = handle_ ? handle_->rect() : Rect{};
  // A press on the handle itself keeps the value, so a drag begins without a jump.
  if (handle.contains({e.x, e.y})) return true;
  bool h = horizontalAxis(direction_);
  float len = (h ? track.w : track.h) * (1 - size_);
  // A handle as long as the bar, or a bar without length, leaves no travel to divide by.
  if (len <= 0) return true;
  float half = (h ? track.w : track.h) * size_ / 2;
  // On a 200 pixel track with size 0.2, len is 160 and half is 20, so a press 100 pixels in gives
  // 0.5. Presses near the ends fall outside 0..1 and are clamped in apply.
  float n = ((h ? e.x - track.x : e.y - track.y) - half) / len;
  setValue(reversed(direction_) ? 1 - n : n);
  return true;
}

bool Scrollbar::onDrag(const PointerEvent&, float dx, float dy) {
  if (!isInteractable() || !pressed()) return true;
  GameObject* area = handle_ ? handle_->gameObject().parent() : nullptr;
  Rect track = area ? RectTransform::boxOf(*area) : RectTransform::boxOf(gameObject());
  bool h = horizontalAxis(direction_);
  float len = (h ? track.w : track.h) * (1 - size_);
  if (len <= 0) return true;
  // Movement is relative: 16 pixels over 160 of travel add 0.1.
  float d = (h ? dx : dy) / len;
  setValue(value_ + (reversed(direction_) ? -d : d));
  return true;
}

bool Scrollbar::scriptSlide(double v) {
  if (!isInteractable()) return false;
  setValue(static_cast<float>(v));
  return true;
}

void Scrollbar::awake() {
  Selectable::awake();
  if (GameObject* o = reference("handleRect")) handle_ = Ref<RectTransform>(o->getComponent<RectTransform>());
  updateVisuals();
}

PropertyList Scrollbar::declaredProperties() {
  return Selectable::declaredProperties() +
         PropertyList{prop::number("value"), prop::number("size"), prop::object("handleRect"),
                      prop::oneOf("direction", {"leftToRight", "rightToLeft", "bottomToTop", "topToBottom"})};
}

void Scrollbar::load(const nlohmann::json& props) {
  Selectable::load(props);
  uijson::read(props, "value", value_);
  value_ = std::clamp(value_, 0.f, 1.f);
  uijson::read(props, "size", size_);
  size_ = std::clamp(size_, 0.f, 1.f);
  std::string d;
  uijson::read(props, "direction", d);
  direction_ = parseUiDirection(d, direction_);
}

}  // namespace qm
