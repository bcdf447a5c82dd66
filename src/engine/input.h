#pragma once
// Pointer input: mouse and touch become pointer down, up, click, enter and exit on the object under the
// pointer. What is under the pointer is the UI's business: it installs the hit test.
#include <functional>

#include "engine/ref.h"

namespace qm {

class GameObject;

struct PointerEvent {
  float x = 0, y = 0;  // canvas pixels
  int pointerId = 0;
};

// Components that want pointer events implement this; events go to the hit object and then up its parents
// until one handles them.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool onPointerDown(const PointerEvent&) { return false; }
  virtual bool onPointerUp(const PointerEvent&) { return false; }
  virtual bool onPointerClick(const PointerEvent&) { return false; }
  virtual bool onPointerEnter(const PointerEvent&) { return false; }
  virtual bool onPointerExit(const PointerEvent&) { return false; }
  virtual bool onDrag(const PointerEvent&, float /*dx*/, float /*dy*/) { return false; }
  virtual bool onScroll(const PointerEvent&, float /*amount*/) { return false; }
};

class Input {
 public:
  static Input& get();
  using HitTest = std::function<GameObject*(float x, float y)>;
  void setHitTest(HitTest test) { hitTest_ = std::move(test); }
  GameObject* hit(float x, float y) const { return hitTest_ ? hitTest_(x, y) : nullptr; }
  // Told of every press with the object under it (null: nothing), before the press is delivered; the UI
  // uses it to take the keyboard focus away from a text box pressed outside.
  using PressObserver = std::function<void(GameObject* hit)>;
  void setPressObserver(PressObserver observer) { pressObserver_ = std::move(observer); }

  void pointerMove(float x, float y);
  void pointerDown(float x, float y);
  void pointerUp(float x, float y);
  void scroll(float x, float y, float amount);
  // The pointer left the window.
  void pointerLeave();
  bool pointerHeld() const { return pressed_; }
  // How many presses began since the start: a press and release between two frames still shows as a new
  // press to code that looks once a frame.
  unsigned long presses() const { return presses_; }
  float pointerX() const { return x_; }
  float pointerY() const { return y_; }
  void reset();

 private:
  Ref<GameObject> hover_, press_;
  HitTest hitTest_;
  PressObserver pressObserver_;
  bool pressed_ = false;
  unsigned long presses_ = 0;
  float x_ = 0, y_ = 0;
};

}  // namespace qm
