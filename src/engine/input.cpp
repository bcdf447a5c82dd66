/*
 * Turns raw pointer positions into events for the objects under them. Each entry point runs the
 * installed hit test, then bubble() offers the event up the parents until a handler returns true.
 * pointerDown and pointerUp first go through pointerMove, so hover state and drags are up to date
 * before the press or release is handled.
 */
#include "engine/input.h"

#include "engine/object.h"

namespace qm {

namespace {

template <class F>
GameObject* bubble(GameObject* target, F&& deliver) {
  for (GameObject* o = target; o; o = o->parent()) {
    // An inactive object is passed over, but its parents still get their turn.
    if (!o->activeInHierarchy()) continue;
    auto comps = o->components();
    for (auto& c : comps) {
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      if (h && c->isActiveAndEnabled() && deliver(*h)) return o;
    }
  }
  return nullptr;
}

}  // namespace

Input& Input::get() {
  static Input in;
  return in;
}

void Input::pointerMove(float x, float y) {
  float dx = x - x_, dy = y - y_;
  x_ = x;
  y_ = y;
  PointerEvent e{x, y, 0};
  GameObject* now = hit(x, y);
  // Compares the objects hit, not the ones that handled the event: moving between two children of
  // one handling parent gives that parent an exit, then an enter.
  if (now != hover_.get()) {
    if (auto* old = hover_.get()) bubble(old, [&](PointerHandler& h) { return h.onPointerExit(e); });
    hover_ = Ref<GameObject>(now);
    if (now) bubble(now, [&](PointerHandler& h) { return h.onPointerEnter(e); });
  }
  if (pressed_)
    if (auto* p = press_.get()) bubble(p, [&](PointerHandler& h) { return h.onDrag(e, dx, dy); });
}

void Input::pointerDown(float x, float y) {
  pointerMove(x, y);
  // Set only after pointerMove, so the jump to the point of a fresh press is not reported as a
  // drag.
  pressed_ = true;
  ++presses_;
  PointerEvent e{x, y, 0};
  GameObject* target = hit(x, y);
  press_ = Ref<GameObject>(target);
  if (pressObserver_) pressObserver_(target);
  if (target) bubble(target, [&](PointerHandler& h) { return h.onPointerDown(e); });
}

void Input::pointerUp(float x, float y) {
  pointerMove(x, y);
  PointerEvent e{x, y, 0};
  pressed_ = false;
  GameObject* pressed = press_.get();
  press_.reset();
  if (!pressed) return;
  bubble(pressed, [&](PointerHandler& h) { return h.onPointerUp(e); });
  // A click needs the release over the object that was pressed (or inside it).
  GameObject* under = hit(x, y);
  if (under && (under == pressed || under->isDescendantOf(pressed)))
    bubble(pressed, [&](PointerHandler& h) { return h.onPointerClick(e); });
}

void Input::scroll(float x, float y, float amount) {
  PointerEvent e{x, y, 0};
  if (GameObject* target = hit(x, y)) bubble(target, [&](PointerHandler& h) { return h.onScroll(e, amount); });
}

void Input::pointerLeave() {
  PointerEvent e{x_, y_, 0};
  if (auto* old = hover_.get()) bubble(old, [&](PointerHandler& h) { return h.onPointerExit(e); });
  hover_.reset();
}

// Drops the hit test and press observer too; until a hit test is installed again, hit() finds
// nothing.
void Input::reset() { *this = Input{}; }

}  // namespace qm
