/*
 * Scrolls a content box inside a view by changing the content's anchoredPosition. Drags, wheel
 * input, scrollbars and the normalized setters all end in moveContent, which limits the move and
 * reports what was left of it. A real move updates the scrollbars and calls onValueChanged.
 * Scrollbar changes come back through the listener added in hookScrollbar, and syncing_ keeps the
 * view's own updates from returning that way. Vertical position 1 is the top of the content and 0
 * the bottom.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/ui_json.h"
#include "engine/ui/ui_system.h"

namespace qm {

namespace {

// How far the content may move along one axis: its start between viewStart - overflow and viewStart.
float clampStart(float start, float length, float viewStart, float viewLength) {
  float overflow = length - viewLength;
  // Content that fits is held at the view's start, which also keeps the lower bound of the clamp
  // below the upper. For a view of 400 starting at 100 and content of 1000, the start may lie
  // between -500 and 100.
  if (overflow <= 0) return viewStart;
  return std::clamp(start, viewStart - overflow, viewStart);
}

}  // namespace

RectTransform* ScrollRect::content() const { return content_.get(); }
void ScrollRect::setContent(RectTransform* r) {
  content_ = Ref<RectTransform>(r);
  clampContent();
}

// Without a viewport of its own, the view is this object's box; the result is null when that is
// missing too, so callers test it.
RectTransform* ScrollRect::viewport() const {
  if (auto* v = viewport_.get()) return v;
  return gameObject().getComponent<RectTransform>();
}
void ScrollRect::setViewport(RectTransform* r) {
  viewport_ = Ref<RectTransform>(r);
  clampContent();
}

Scrollbar* ScrollRect::verticalScrollbar() const { return vbar_.get(); }
void ScrollRect::setVerticalScrollbar(Scrollbar* s) {
  vbar_ = Ref<Scrollbar>(s);
  hookScrollbar(s, true);
  syncScrollbars();
}
Scrollbar* ScrollRect::horizontalScrollbar() const { return hbar_.get(); }
void ScrollRect::setHorizontalScrollbar(Scrollbar* s) {
  hbar_ = Ref<Scrollbar>(s);
  hookScrollbar(s, false);
  syncScrollbars();
}

void ScrollRect::hookScrollbar(Scrollbar* s, bool vertical) {
  if (!s) return;
  // The listener keeps a Ref instead of the raw pointer and looks the bar up on each call. Setting
  // another bar does not remove it, hence the comparison with the current bar.
  Ref<Scrollbar> bar(s);
  s->onValueChanged.add(*this, [this, bar, vertical](float v) {
    Scrollbar* b = bar.get();
    if (!b || syncing_) return;
    // Only while it is still this view's bar.
    if ((vertical ? vbar_.get() : hbar_.get()) != b) return;
    bool topDown = b->direction() == ScrollbarDirection::TopToBottom || b->direction() == ScrollbarDirection::LeftToRight;
    // Turns the bar's value into a position: a vertical TopToBottom bar at 0.25 gives 0.75, while
    // a horizontal LeftToRight bar passes its value through.
    float pos = vertical ? (topDown ? 1 - v : v) : (topDown ? v : 1 - v);
    if (vertical) setVerticalNormalizedPosition(pos);
    else setHorizontalNormalizedPosition(pos);
  });
}

Vec2 ScrollRect::normalizedPosition() const {
  auto* c = content_.get();
  auto* vp = viewport();
  if (!c || !vp) return {0, 1};
  Rect cr = c->rect(), vr = vp->rect();
  float ox = cr.w - vr.w, oy = cr.h - vr.h;
  // Content that fits reports the left and the top. With the view at y 100 and height 400, and
  // content at y -200 and height 1000, v is 1 - 300/600 = 0.5.
  float h = ox > 0 ? std::clamp((vr.x - cr.x) / ox, 0.f, 1.f) : 0.f;
  float v = oy > 0 ? std::clamp(1 - (vr.y - cr.y) / oy, 0.f, 1.f) : 1.f;
  return {h, v};
}

// Each axis moves and notifies by itself, so one call can raise onValueChanged twice.
void ScrollRect::setNormalizedPosition(Vec2 p) {
  setHorizontalNormalizedPosition(p.x);
  setVerticalNormalizedPosition(p.y);
}

// Moves the content by `delta` canvas pixels, kept within its limits; the actual move.
// Only the axes that scroll are moved and held within the view: content narrower than a vertical-only view
// stays where its layout put it instead of being pulled to the view's edge.
static Vec2 moveContent(RectTransform& content, RectTransform& view, Vec2 delta, bool horizontal, bool vertical) {
  Rect cr = content.rect(), vr = view.rect();
  float nx = horizontal ? clampStart(cr.x + delta.x, cr.w, vr.x, vr.w) : cr.x;
  float ny = vertical ? clampStart(cr.y + delta.y, cr.h, vr.y, vr.h) : cr.y;
  Vec2 moved{nx - cr.x, ny - cr.y};
  if (moved.x == 0 && moved.y == 0) return moved;
  // anchoredPosition is in the parent's layout units.
  Vec2 ps = content.gameObject().parent() ? RectTransform::uiBoxOf(*content.gameObject().parent()).scale : Vec2{1, 1};
  Vec2 ap = content.anchoredPosition();
  // Canvas pixels are divided by the parent's scale, so a move of 50 under a scale of 2 adds 25.
  // An axis with scale 0 is left alone to avoid the division.
  content.setAnchoredPosition({ap.x + (ps.x != 0 ? moved.x / ps.x : 0), ap.y + (ps.y != 0 ? moved.y / ps.y : 0)});
  return moved;
}

void ScrollRect::setVerticalNormalizedPosition(float v) {
  auto* c = content_.get();
  auto* vp = viewport();
  if (!c || !vp) return;
  Rect cr = c->rect(), vr = vp->rect();
  float oy = std::max(0.f, cr.h - vr.h);
  // With the view at y 100 and an overflow of 600, v = 0.25 puts the content's top at 100 - 0.75 *
  // 600 = -350. The vertical flag is passed as true below, so code can set this position even when
  // vertical scrolling is off.
  float want = vr.y - (1 - std::clamp(v, 0.f, 1.f)) * oy;
  if (moveContent(*c, *vp, {0, want - cr.y}, horizontal_, true).y != 0) {
    syncScrollbars();
    onValueChanged(normalizedPosition());
  }
}

void ScrollRect::setHorizontalNormalizedPosition(float h) {
  auto* c = content_.get();
  auto* vp = viewport();
  if (!c || !vp) return;
  Rect cr = c->rect(), vr = vp->rect();
  float ox = std::max(0.f, cr.w - vr.w);
  // Here 0 is the left end, so h needs no inversion as v does.
  float want = vr.x - std::clamp(h, 0.f, 1.f) * ox;
  if (moveContent(*c, *vp, {want - cr.x, 0}, true, vertical_).x != 0) {
    syncScrollbars();
    onValueChanged(normalizedPosition());
  }
}

// Returns the movement after clamping, which is less than asked near a limit and zero at it.
Vec2 ScrollRect::scrollBy(Vec2 delta) {
  auto* c = content_.get();
  auto* vp = viewport();
  if (!c || !vp) return {};
  if (!horizontal_) delta.x = 0;
  if (!vertical_) delta.y = 0;
  Vec2 moved = moveContent(*c, *vp, delta, horizontal_, vertical_);
  if (moved.x != 0 || moved.y != 0) {
    syncScrollbars();
    onValueChanged(normalizedPosition());
  }
  return moved;
}

void ScrollRect::clampContent() {
  auto* c = content_.get();
  auto* vp = viewport();
  if (!c || !vp) return;
  // A zero delta still runs through the clamp, so content outside its limits is pulled back. The
  // bars are synced even without a move, because their handle size depends on the lengths.
  Vec2 moved = moveContent(*c, *vp, {0, 0}, horizontal_, vertical_);
  if (moved.x != 0 || moved.y != 0) onValueChanged(normalizedPosition());
  syncScrollbars();
}

void ScrollRect::syncScrollbars() {
  auto* c = content_.get();
  auto* vp = viewport();
  if (!c || !vp) return;
  Rect cr = c->rect(), vr = vp->rect();
  Vec2 n = normalizedPosition();
  // While this is set, the listeners from hookScrollbar ignore the bars, so writing their size and
  // value cannot scroll the content again.
  syncing_ = true;
  if (auto* b = vbar_.get()) {
    // The handle covers the visible share, 400 / 1000 = 0.4, and fills the bar when the content
    // fits or has no height.
    b->setSize(cr.h > 0 ? std::min(1.f, vr.h / cr.h) : 1.f);
    bool topDown = b->direction() == ScrollbarDirection::TopToBottom;
    b->setValueWithoutNotify(topDown ? 1 - n.y : n.y);
  }
  if (auto* b = hbar_.get()) {
    b->setSize(cr.w > 0 ? std::min(1.f, vr.w / cr.w) : 1.f);
    bool leftRight = b->direction() != ScrollbarDirection::RightToLeft;
    b->setValueWithoutNotify(leftRight ? n.x : 1 - n.x);
  }
  syncing_ = false;
}

bool ScrollRect::onPointerDown(const PointerEvent&) { return true; }

bool ScrollRect::onDrag(const PointerEvent&, float dx, float dy) {
  // Absolute values are summed so that opposite directions do not cancel out: 3 and -4 count as 7.
  // The threshold governs only the click; the content follows the drag from the first event.
  if (noteUiDragTravel(std::fabs(dx) + std::fabs(dy)) > kDragThreshold) cancelUiClick();
  scrollBy({dx, dy});
  return true;
}

bool ScrollRect::onScroll(const PointerEvent&, float amount) {
  // With both axes on, the wheel moves only the vertical one.
  if (vertical_) scrollBy({0, amount * sensitivity_});
  else if (horizontal_) scrollBy({amount * sensitivity_, 0});
  return true;
}

// The content and viewport are stored before the bars, because setting a bar syncs it at once and
// that needs both boxes.
void ScrollRect::awake() {
  if (GameObject* o = reference("content")) content_ = Ref<RectTransform>(o->getComponent<RectTransform>());
  if (GameObject* o = reference("viewport")) viewport_ = Ref<RectTransform>(o->getComponent<RectTransform>());
  if (GameObject* o = reference("verticalScrollbar")) setVerticalScrollbar(o->getComponent<Scrollbar>());
  if (GameObject* o = reference("horizontalScrollbar")) setHorizontalScrollbar(o->getComponent<Scrollbar>());
}

// Contents grow and shrink (rows added, texts changed): keep them within their limits.
void ScrollRect::lateUpdate() {
  auto* c = content_.get();
  if (!c) return;
  Rect cr = c->rect();
  Vec2 size{cr.w, cr.h};
  // lastPos_ holds the content's last size on the canvas, not a position, so ordinary scrolling
  // does not trigger the clamp. A change of the view's size alone does not either.
  if (size == lastPos_) return;
  lastPos_ = size;
  clampContent();
}

PropertyList ScrollRect::declaredProperties() {
  return {prop::object("content"),     prop::object("viewport"),          prop::boolean("horizontal"),
          prop::boolean("vertical"),   prop::number("scrollSensitivity"), prop::object("verticalScrollbar"),
          prop::object("horizontalScrollbar")};
}

// Reads only the plain values; the object references are looked up in awake.
void ScrollRect::load(const nlohmann::json& props) {
  uijson::read(props, "horizontal", horizontal_);
  uijson::read(props, "vertical", vertical_);
  uijson::read(props, "scrollSensitivity", sensitivity_);
}

}  // namespace qm
