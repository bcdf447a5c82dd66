/*
 * Works out where a UI object lies on the canvas and edits the anchors, pivot, offsets and scale
 * that decide it. uiBoxOf climbs to the top canvas or the root, then childBox and placeIn build
 * one box per object on the way back down. No box is cached, so a change to a parent shows in the
 * next query of its children. Layout rects stay unscaled, while the scales gather in the box's map
 * and are applied only by canvasRect and toCanvas.
 */
#include "engine/ui/rect_transform.h"

#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/render/canvas_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_json.h"

namespace qm {

namespace {

// The search starts at the parent, so an object's own Canvas does not count. A canvas nested under
// another is therefore placed by its own anchors like other boxes.
bool hasCanvasAbove(const GameObject& o) {
  for (const GameObject* p = o.parent(); p; p = p->parent())
    if (p->getComponent<Canvas>()) return true;
  return false;
}

// A canvas at the top of a UI tree covers the whole reference canvas, whatever its own box says.
bool isTopCanvas(const GameObject& o) { return o.getComponent<Canvas>() && !hasCanvasAbove(o); }

Vec2 lerp(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

}  // namespace

// The map is the identity, so at the root layout units and canvas pixels are the same.
UiBox UiBox::canvas() { return UiBox{Rect{0, 0, kCanvasReferenceSize.x, kCanvasReferenceSize.y}, {1, 1}, {}}; }

void RectTransform::changed() { requestUiRedraw(); }

// As in the setters below, writing the value already held returns before changed(), so setting the
// same layout repeatedly asks for no redraw.
void RectTransform::setAnchorMin(Vec2 v) {
  if (v == anchorMin_) return;
  anchorMin_ = v;
  changed();
}
void RectTransform::setAnchorMax(Vec2 v) {
  if (v == anchorMax_) return;
  anchorMax_ = v;
  changed();
}
void RectTransform::setAnchors(Vec2 min, Vec2 max) {
  setAnchorMin(min);
  setAnchorMax(max);
}
void RectTransform::setPivot(Vec2 v) {
  if (v == pivot_) return;
  pivot_ = v;
  changed();
}
void RectTransform::setAnchoredPosition(Vec2 v) {
  if (v == anchoredPosition_) return;
  anchoredPosition_ = v;
  changed();
}
void RectTransform::setSizeDelta(Vec2 v) {
  if (v == sizeDelta_) return;
  sizeDelta_ = v;
  changed();
}
void RectTransform::setLocalScale(Vec2 s) {
  if (s == scale_) return;
  scale_ = s;
  changed();
}
void RectTransform::setLocalRotation(float degrees) {
  if (degrees == rotation_) return;
  rotation_ = degrees;
  changed();
}

Vec2 RectTransform::offsetMin() const {
  return {anchoredPosition_.x - sizeDelta_.x * pivot_.x, anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}
Vec2 RectTransform::offsetMax() const {
  return {anchoredPosition_.x + sizeDelta_.x * (1 - pivot_.x), anchoredPosition_.y + sizeDelta_.y * (1 - pivot_.y)};
}

// Shrinks or grows the size by the corner's move and shifts the pivot so that offsetMax keeps its
// value. With pivot 0.5, position 0 and size 100, moving the min from -50 to -30 gives d = 20,
// size 80 and position 10, which leaves the max at 50.
void RectTransform::setOffsetMin(Vec2 v) {
  Vec2 cur = offsetMin();
  Vec2 d{v.x - cur.x, v.y - cur.y};
  setSizeDelta({sizeDelta_.x - d.x, sizeDelta_.y - d.y});
  setAnchoredPosition({anchoredPosition_.x + d.x * (1 - pivot_.x), anchoredPosition_.y + d.y * (1 - pivot_.y)});
}

// The mirror of setOffsetMin: the size grows with d and the position takes the pivot's share, so
// with pivot 0 only the size changes.
void RectTransform::setOffsetMax(Vec2 v) {
  Vec2 cur = offsetMax();
  Vec2 d{v.x - cur.x, v.y - cur.y};
  setSizeDelta({sizeDelta_.x + d.x, sizeDelta_.y + d.y});
  setAnchoredPosition({anchoredPosition_.x + d.x * pivot_.x, anchoredPosition_.y + d.y * pivot_.y});
}

void RectTransform::stretchToParent() {
  setAnchors({0, 0}, {1, 1});
  setSizeDelta({0, 0});
  setAnchoredPosition({0, 0});
}

// Solves placeIn's size formula for sizeDelta, in unscaled units. With anchors 0 and 1 in a parent
// 400 wide, a size of 300 gives a sizeDelta of -100.
void RectTransform::setSize(Vec2 size) {
  Rect parent = (gameObject().parent() ? uiBoxOf(*gameObject().parent()) : UiBox::canvas()).layout;
  setSizeDelta({size.x - (anchorMax_.x - anchorMin_.x) * parent.w, size.y - (anchorMax_.y - anchorMin_.y) * parent.h});
}

UiBox RectTransform::placeIn(const UiBox& parent) const {
  const Rect& p = parent.layout;
  Vec2 aMin{p.x + anchorMin_.x * p.w, p.y + anchorMin_.y * p.h};
  Vec2 aMax{p.x + anchorMax_.x * p.w, p.y + anchorMax_.y * p.h};
  Vec2 size{aMax.x - aMin.x + sizeDelta_.x, aMax.y - aMin.y + sizeDelta_.y};
  // On one axis, a parent from 0 to 400, anchors 0 and 1, pivot 0.5, sizeDelta -100 and position
  // 20 give size 300, pivot point 220 and left edge 70.
  Vec2 ref = lerp(aMin, aMax, pivot_);
  Vec2 piv{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y};
  UiBox out;
  out.layout = {piv.x - pivot_.x * size.x, piv.y - pivot_.y * size.y, size.x, size.y};
  // Scaling about the pivot, then the parent's map.
  out.scale = {parent.scale.x * scale_.x, parent.scale.y * scale_.y};
  // This offset keeps the pivot fixed under scaling. With an identity parent, pivot point 100 and
  // scale 2, the offset is -100, so 100 still maps to 100 while 150 maps to 200.
  out.offset = {parent.offset.x + parent.scale.x * piv.x * (1 - scale_.x),
                parent.offset.y + parent.scale.y * piv.y * (1 - scale_.y)};
  return out;
}

UiBox RectTransform::childBox(const UiBox& parent, const GameObject& child) {
  if (isTopCanvas(child)) return UiBox::canvas();
  auto* rt = child.getComponent<RectTransform>();
  return rt ? rt->placeIn(parent) : parent;
}

// A top canvas ends the climb, so boxes above it have no effect on what lies below.
UiBox RectTransform::uiBoxOf(const GameObject& o) {
  if (isTopCanvas(o)) return UiBox::canvas();
  UiBox parent = o.parent() ? uiBoxOf(*o.parent()) : UiBox::canvas();
  return childBox(parent, o);
}

Rect RectTransform::parentBoxOf(const GameObject& o) {
  return o.parent() ? uiBoxOf(*o.parent()).canvasRect() : UiBox::canvas().canvasRect();
}

Rect RectTransform::boxOf(const GameObject& o) { return uiBoxOf(o).canvasRect(); }

Rect RectTransform::rect() const { return uiBoxOf(gameObject()).canvasRect(); }

Rect RectTransform::layoutRect() const { return uiBoxOf(gameObject()).layout; }

Vec2 RectTransform::worldScale() const { return uiBoxOf(gameObject()).scale; }

Vec2 RectTransform::worldPosition() const {
  UiBox b = uiBoxOf(gameObject());
  return b.toCanvas({b.layout.x + pivot_.x * b.layout.w, b.layout.y + pivot_.y * b.layout.h});
}

// The distance is measured in the parent's layout units, because anchoredPosition is: under a
// parent scale of 2, a move of 50 canvas pixels adds 25. A parent scale of zero returns early,
// since fromCanvas divides by it.
void RectTransform::setWorldPosition(Vec2 canvasPoint) {
  UiBox parent = gameObject().parent() ? uiBoxOf(*gameObject().parent()) : UiBox::canvas();
  if (isTopCanvas(gameObject())) return;  // a top canvas covers the canvas and does not move
  UiBox b = placeIn(parent);
  Vec2 pivotNow{b.layout.x + pivot_.x * b.layout.w, b.layout.y + pivot_.y * b.layout.h};
  if (parent.scale.x == 0 || parent.scale.y == 0) return;
  Vec2 want = parent.fromCanvas(canvasPoint);
  setAnchoredPosition({anchoredPosition_.x + want.x - pivotNow.x, anchoredPosition_.y + want.y - pivotNow.y});
}

PropertyList RectTransform::declaredProperties() {
  return {prop::vec2("anchorMin"),        prop::vec2("anchorMax"), prop::vec2("pivot"),
          prop::vec2("anchoredPosition"), prop::vec2("sizeDelta"), prop::vec2("scale"),
          prop::number("rotation"),       prop::boolean("stretch"), prop::vec2("offsetMin"),
          prop::vec2("offsetMax")};
}

// Fields are filled directly, so changed() at the end covers them all. The order matters: stretch
// overwrites anchors, sizeDelta and anchoredPosition, and the offset setters compute from the
// pivot, size and position already in place.
void RectTransform::load(const nlohmann::json& props) {
  uijson::read(props, "anchorMin", anchorMin_);
  uijson::read(props, "anchorMax", anchorMax_);
  uijson::read(props, "pivot", pivot_);
  uijson::read(props, "anchoredPosition", anchoredPosition_);
  uijson::read(props, "sizeDelta", sizeDelta_);
  uijson::read(props, "scale", scale_);
  uijson::read(props, "rotation", rotation_);
  bool stretch = false;
  uijson::read(props, "stretch", stretch);
  if (stretch) stretchToParent();
  Vec2 v;
  if (uijson::read(props, "offsetMin", v)) setOffsetMin(v);
  if (uijson::read(props, "offsetMax", v)) setOffsetMax(v);
  changed();
}

}  // namespace qm
