#pragma once
// The layout box of a UI object, in canvas pixels: the 1080x1920 reference canvas with its origin at the
// top left and y pointing down. Anchors and the pivot are fractions of the parent box in the same
// orientation: (0,0) is the parent's top-left corner, (1,1) its bottom-right corner.
//
// The box is placed like this: the anchors mark a reference rect inside the parent box; the box's size is
// that rect's size plus `sizeDelta`; its pivot sits at the anchors' reference point (the anchor rect at the
// pivot's fractions) moved by `anchoredPosition`. offsetMin/offsetMax are the same box told as the
// distances of its top-left and bottom-right corners from the anchor rect's corners.
//
// Objects without a RectTransform are transparent to layout: their children lay out against the nearest
// ancestor's box, or the whole canvas. Scale applies about the pivot, to the box and everything below it;
// rotation only turns the object's own picture (hit tests stay axis-aligned).
//
// Template properties (all optional):
//   {"type":"RectTransform", "anchorMin":[0,0], "anchorMax":[1,1], "pivot":[0.5,0.5],
//    "anchoredPosition":[0,0], "sizeDelta":[100,100], "offsetMin":[0,0], "offsetMax":[0,0],
//    "scale":[1,1], "rotation":0, "stretch":true}
// offsetMin/offsetMax are applied after the others; "stretch":true is stretchToParent().
#include <nlohmann/json_fwd.hpp>

#include "engine/component.h"
#include "engine/render/types.h"

namespace qm {

// Where a box lies: its rect in layout space (scales not applied) and the map from layout space to the
// canvas (a per-axis scale and an offset), which carries the scales of the box and its ancestors.
struct UiBox {
  Rect layout;
  Vec2 scale{1, 1};
  Vec2 offset{};
  Vec2 toCanvas(Vec2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
  Vec2 fromCanvas(Vec2 p) const { return {(p.x - offset.x) / scale.x, (p.y - offset.y) / scale.y}; }
  Rect canvasRect() const {
    Vec2 tl = toCanvas({layout.x, layout.y});
    return {tl.x, tl.y, layout.w * scale.x, layout.h * scale.y};
  }
  // The whole reference canvas.
  static UiBox canvas();
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void setAnchorMin(Vec2 v);
  void setAnchorMax(Vec2 v);
  // Both anchors at once (a point anchor when min == max).
  void setAnchors(Vec2 min, Vec2 max);
  void setPivot(Vec2 v);
  void setAnchoredPosition(Vec2 v);
  void setSizeDelta(Vec2 v);

  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  // Moves one corner, keeping the other where it is.
  void setOffsetMin(Vec2 v);
  void setOffsetMax(Vec2 v);

  Vec2 localScale() const { return scale_; }
  void setLocalScale(Vec2 s);
  float localRotation() const { return rotation_; }  // degrees clockwise
  void setLocalRotation(float degrees);

  // Anchors 0..1 and offsets 0: the box fills its parent box.
  void stretchToParent();
  // Convenience: keeps the anchors and pivot, sets the size the box ends up with (along with sizeDelta).
  void setSize(Vec2 size);

  // The box on the canvas, with the scales of this object and its ancestors applied.
  Rect rect() const;
  // The box in its parent's (unscaled) layout space: what anchors, pivot and offsets produce.
  Rect layoutRect() const;
  // Where the pivot is on the canvas; setting it moves anchoredPosition.
  Vec2 worldPosition() const;
  void setWorldPosition(Vec2 canvasPoint);
  // Product of the scales of this object and its ancestors.
  Vec2 worldScale() const;

  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

  // The box a child of `o` lays out against: o's own box when it has one, else its nearest ancestor's,
  // else the canvas. In canvas pixels (scales applied).
  static Rect parentBoxOf(const GameObject& o);
  // The box of `o` if it has a RectTransform, else what its children lay out against.
  static Rect boxOf(const GameObject& o);
  // The same as UiBox: of `o` itself (its parent's when it has no RectTransform), and of a child of a box
  // already known (for walks down the tree).
  static UiBox uiBoxOf(const GameObject& o);
  static UiBox childBox(const UiBox& parent, const GameObject& child);
  // This box placed in `parent`.
  UiBox placeIn(const UiBox& parent) const;

 private:
  void changed();

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{100.f, 100.f};
  Vec2 scale_{1.f, 1.f};
  float rotation_ = 0;
};

}  // namespace qm
