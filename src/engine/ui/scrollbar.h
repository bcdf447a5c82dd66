#pragma once
// A bar with a handle whose length is `size` (0..1 of the bar) and whose place is `value` (0..1), dragged
// along the bar. A ScrollRect drives it and follows it.
//   {"type":"Scrollbar", "value":0, "size":0.2, "direction":"topToBottom"|"bottomToTop"|"leftToRight"|
//    "rightToLeft", "handleRect":"Sliding Area/Handle", ...Selectable properties...}
// Value 0 puts the handle at the direction's start.
#include "engine/event.h"
#include "engine/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_direction.h"

namespace qm {

class RectTransform;

using ScrollbarDirection = UiDirection;

class Scrollbar : public Selectable {
 public:
  Event<float> onValueChanged;

  float value() const { return value_; }
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float size() const { return size_; }
  void setSize(float s);
  ScrollbarDirection direction() const { return direction_; }
  void setDirection(ScrollbarDirection d);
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
  void apply(float v, bool notify);
  void updateVisuals();

  float value_ = 0, size_ = 0.2f;
  ScrollbarDirection direction_ = ScrollbarDirection::TopToBottom;
  Ref<RectTransform> handle_;
};

}  // namespace qm
