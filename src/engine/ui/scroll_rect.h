#pragma once
// A scroll view: a content box moved inside a viewport box by dragging and by the wheel, kept so the
// content never leaves a gap at either end (content shorter than the viewport rests at its start). Put a
// RectMask on the viewport to clip, and an Image on it (or on the scroll view) to catch drags.
//   {"type":"ScrollRect", "content":"Viewport/Content", "viewport":"Viewport", "horizontal":false,
//    "vertical":true, "scrollSensitivity":60, "verticalScrollbar":"Scrollbar Vertical",
//    "horizontalScrollbar":"Scrollbar Horizontal"}
// Normalized positions: vertical 1 shows the top of the content and 0 its bottom; horizontal 0 shows its
// left end and 1 its right end. A wheel notch (amount 1, up) moves the content scrollSensitivity pixels
// towards its start.
#include "engine/component.h"
#include "engine/event.h"
#include "engine/input.h"
#include "engine/ref.h"
#include "engine/render/types.h"

namespace qm {

class RectTransform;
class Scrollbar;

class ScrollRect : public Component, public PointerHandler {
 public:
  // Raised with the normalized position (horizontal, vertical) whenever the content moves.
  Event<Vec2> onValueChanged;

  RectTransform* content() const;
  void setContent(RectTransform* r);
  // The viewport box; the scroll view's own box when none is set.
  RectTransform* viewport() const;
  void setViewport(RectTransform* r);
  bool horizontal() const { return horizontal_; }
  void setHorizontal(bool on) { horizontal_ = on; }
  bool vertical() const { return vertical_; }
  void setVertical(bool on) { vertical_ = on; }
  float scrollSensitivity() const { return sensitivity_; }
  void setScrollSensitivity(float s) { sensitivity_ = s; }
  Scrollbar* verticalScrollbar() const;
  void setVerticalScrollbar(Scrollbar* s);
  Scrollbar* horizontalScrollbar() const;
  void setHorizontalScrollbar(Scrollbar* s);

  Vec2 normalizedPosition() const;
  void setNormalizedPosition(Vec2 p);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void setVerticalNormalizedPosition(float v);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void setHorizontalNormalizedPosition(float h);

  // Moves the content by canvas pixels (within its limits); returns how far it actually moved.
  Vec2 scrollBy(Vec2 delta);
  // Puts the content back within its limits (after the content changed size).
  void clampContent();

  bool onPointerDown(const PointerEvent&) override;
  bool onDrag(const PointerEvent&, float dx, float dy) override;
  bool onScroll(const PointerEvent&, float amount) override;

  void awake() override;
  void lateUpdate() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

  // Pointer travel after which a drag is a scroll, not a click.
  static constexpr float kDragThreshold = 12.f;

 private:
  void syncScrollbars();
  void hookScrollbar(Scrollbar* s, bool vertical);

  Ref<RectTransform> content_, viewport_;
  Ref<Scrollbar> vbar_, hbar_;
  bool horizontal_ = false, vertical_ = true;
  float sensitivity_ = 60.f;
  float dragTravel_ = 0;
  bool syncing_ = false;
  Vec2 lastPos_{-1, -1};
};

}  // namespace qm
