/*
 * Keeps a number inside a range and shows it by moving the anchors of a fill box and a handle box,
 * either of which may be absent. Setters, pointer input and scripts go through apply, which cleans
 * the number with clampValue, lays out the boxes and raises the event only on a real change. The
 * pointer path works in 0..1 along the track and is mapped to the range by setNormalizedValue.
 * load and awake clamp the stored value directly, so setting up raises no event.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_json.h"

namespace qm {

float Slider::clampValue(float v) const {
  if (std::isnan(v)) v = min_;
  // std::clamp requires its low bound not to exceed its high one, so the limits are sorted first
  // and a range given backwards still works.
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  // Halves round away from zero: in a range of 0 to 10, 2.5 becomes 3.
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::apply(float v, bool notify) {
  v = clampValue(v);
  if (v == value_) {
    // The boxes may have to move although the value did not: 5 sits at 0.5 in 0..10 but at 0.25
    // once the range is 0..20.
    updateVisuals();
    return;
  }
  value_ = v;
  updateVisuals();
  if (notify) onValueChanged(value_);
}

void Slider::setValue(float v) { apply(v, true); }
void Slider::setValueWithoutNotify(float v) { apply(v, false); }

void Slider::setRange(float min, float max) {
  min_ = min;
  max_ = max;
  // Listeners hear of a new range only if it forces the value to change.
  apply(value_, true);
}

void Slider::setWholeNumbers(bool on) {
  wholeNumbers_ = on;
  apply(value_, true);
}

void Slider::setDirection(SliderDirection d) {
  direction_ = d;
  updateVisuals();
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero; it counts as being at the start.
  if (max_ == min_) return 0;
  // This holds for a backwards range too: with min 10 and max 0, the value 2 gives -8 / -10 = 0.8.
  return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}

// Whole numbers snap afterwards in apply: 0.26 of 0..10 is 2.6, stored as 3, so the handle rests
// at 0.3.
void Slider::setNormalizedValue(float n) { setValue(min_ + std::clamp(n, 0.f, 1.f) * (max_ - min_)); }

RectTransform* Slider::fillRect() const { return fill_.get(); }
void Slider::setFillRect(RectTransform* r) {
  fill_ = Ref<RectTransform>(r);
  updateVisuals();
}
RectTransform* Slider::handleRect() const { return handle_.get(); }
void Slider::setHandleRect(RectTransform* r) {
  handle_ = Ref<RectTransform>(r);
  updateVisuals();
}

void Slider::updateVisuals() {
  float n = normalizedValue();
  bool h = horizontalAxis(direction_);
  bool rev = reversed(direction_);
  if (auto* f = fill_.get()) {
    Vec2 mn = f->anchorMin(), mx = f->anchorMax();
    // At n = 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed. The handle below sits on the
    // fill's moving edge in both cases.
    float a = rev ? 1 - n : 0, b = rev ? 1 : n;
    if (h) mn.x = a, mx.x = b;
    else mn.y = a, mx.y = b;
    f->setAnchors(mn, mx);
  }
  if (auto* hd = handle_.get()) {
    Vec2 mn = hd->anchorMin(), mx = hd->anchorMax();
    float at = rev ? 1 - n : n;
    if (h) mn.x = mx.x = at;
    else mn.y = mx.y = at;
    hd->setAnchors(mn, mx);
  }
}

void Slider::setFromPointer(const PointerEvent& e) {
  // The track is the area the handle (or the fill) moves in.
  GameObject* area = nullptr;
  if (auto* hd = handle_.get()) area = hd->gameObject().parent();
  else if (auto* f = fill_.get()) area = f->gameObject().parent();
  Rect track = area ? RectTransform::boxOf(*area) : RectTransform::boxOf(gameObject());
  bool h = horizontalAxis(direction_);
  float len = h ? track.w : track.h;
  if (len <= 0) return;
  // For a track 200 wide starting at x 100, a press at 150 gives 0.25, or 0.75 when reversed.
  float n = h ? (e.x - track.x) / len : (e.y - track.y) / len;
  n = std::clamp(n, 0.f, 1.f);
  setNormalizedValue(reversed(direction_) ? 1 - n : n);
}

bool Slider::onPointerDown(const PointerEvent& e) {
  Selectable::onPointerDown(e);
  if (isInteractable()) setFromPointer(e);
  return true;
}

bool Slider::onDrag(const PointerEvent& e, float, float) {
  // Drags use the pointer's position, not its movement, so after running past an end the handle
  // stays put until the pointer is back over the track.
  if (isInteractable() && pressed()) setFromPointer(e);
  return true;
}

bool Slider::scriptSlide(double v) {
  if (!isInteractable()) return false;
  setValue(static_cast<float>(v));
  return true;
}

void Slider::awake() {
  Selectable::awake();
  if (GameObject* o = reference("fillRect")) fill_ = Ref<RectTransform>(o->getComponent<RectTransform>());
  if (GameObject* o = reference("handleRect")) handle_ = Ref<RectTransform>(o->getComponent<RectTransform>());
  value_ = clampValue(value_);
  updateVisuals();
}

PropertyList Slider::declaredProperties() {
  return Selectable::declaredProperties() +
         PropertyList{prop::number("minValue"), prop::number("maxValue"), prop::number("value"),
                      prop::boolean("wholeNumbers"), prop::object("fillRect"), prop::object("handleRect"),
                      prop::oneOf("direction", {"leftToRight", "rightToLeft", "bottomToTop", "topToBottom"})};
}

void Slider::load(const nlohmann::json& props) {
  Selectable::load(props);
  uijson::read(props, "minValue", min_);
  uijson::read(props, "maxValue", max_);
  uijson::read(props, "value", value_);
  uijson::read(props, "wholeNumbers", wholeNumbers_);
  std::string d;
  uijson::read(props, "direction", d);
  direction_ = parseUiDirection(d, direction_);
  // Clamping waits until the limits and wholeNumbers are read; against the default 0..1 range a
  // value of 5 meant for 0..10 would be cut to 1.
  value_ = clampValue(value_);
}

}  // namespace qm
