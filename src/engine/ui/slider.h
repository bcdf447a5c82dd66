#pragma once
// A value between minValue and maxValue (0 to 1 unless set), shown by a fill box and a handle box, set by
// pressing or dragging along it. wholeNumbers rounds the value to integers.
//   {"type":"Slider", "minValue":0, "maxValue":1, "value":0, "wholeNumbers":false,
//    "direction":"leftToRight"|"rightToLeft"|"bottomToTop"|"topToBottom",
//    "fillRect":"Fill Area/Fill", "handleRect":"Handle Slide Area/Handle", ...Selectable properties...}
// The fill box gets anchors from the start to the value; the handle box gets both anchors at the value
// along the slider's axis (the other axis is left as it is).
#include "engine/event.h"
#include "engine/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_direction.h"

namespace qm {

class RectTransform;

using SliderDirection = UiDirection;

class Slider : public Selectable {
 public:
  Event<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  // The range; the value is clamped into it again.
  void setRange(float min, float max);
  void setMinValue(float v) { setRange(v, max_); }
  void setMaxValue(float v) { setRange(min_, v); }
  bool wholeNumbers() const { return wholeNumbers_; }
  void setWholeNumbers(bool on);
  SliderDirection direction() const { return direction_; }
  void setDirection(SliderDirection d);

  float value() const { return value_; }
  // Clamped (and rounded for whole numbers); raises onValueChanged when the value changes.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  // The value as 0..1 of the range.
  float normalizedValue() const;
  void setNormalizedValue(float n);

  RectTransform* fillRect() const;
  void setFillRect(RectTransform* r);
  RectTransform* handleRect() const;
  void setHandleRect(RectTransform* r);

  bool onPointerDown(const PointerEvent& e) override;
  bool onDrag(const PointerEvent& e, float dx, float dy) override;
  bool scriptSlide(double v) override;
  std::optional<double> scriptValue() const override { return value_; }

  void awake() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  float clampValue(float v) const;
  void apply(float v, bool notify);
  void updateVisuals();
  void setFromPointer(const PointerEvent& e);

  float min_ = 0, max_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  Ref<RectTransform> fill_, handle_;
};

}  // namespace qm
