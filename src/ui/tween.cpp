/*
 * Drives time-based changes through one coroutine, runTween, which turns elapsed time into an
 * eased fraction and hands it to a callback each frame. tweenProgress starts it on a host
 * component and wraps the routine in a handle. tweenScale and tweenPosition are thin layers on top
 * that record the starting value and supply a callback blending towards the target.
 */
#include "ui/tween.h"

#include <algorithm>
#include <utility>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/time.h"
#include "engine/ui/rect_transform.h"

namespace qm {

namespace {

double now(TweenClock clock) { return clock == TweenClock::Real ? Time::unscaledTime() : Time::time(); }

// The callbacks are taken by value because the coroutine lives on after the call that started it;
// references to the caller's objects would dangle.
Routine runTween(double seconds, std::function<void(float)> apply, std::function<void()> onComplete,
                 TweenOptions options) {
  const double start = now(options.clock);
  // The starting value is applied before the first wait, so the target shows it without a frame's
  // delay.
  apply(easeValue(options.ease, 0));
  for (;;) {
    co_await nextFrame();
    const double elapsed = now(options.clock) - start;
    // The zero check avoids a division by zero. The clamp makes a late frame end on exactly 1:
    // with 0.2 seconds asked for and 0.25 elapsed, t is 1 and not 1.25.
    const float t = seconds <= 0 ? 1.0f : static_cast<float>(std::clamp(elapsed / seconds, 0.0, 1.0));
    apply(easeValue(options.ease, t));
    if (t >= 1.0f) break;
  }
  // Reached only through the break above, so a routine stopped earlier does not call it.
  if (onComplete) onComplete();
}

Vec2 lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

}  // namespace

void TweenHandle::stop() const {
  // A default-made handle has no routine, and stopping it does nothing.
  if (routine_.valid()) routine_.stop();
}

float easeValue(TweenEase ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case TweenEase::Linear: return t;
    // Fast at first and slow at the end: halfway through the time, t = 0.5 gives 1 - 0.5 * 0.5 =
    // 0.75 of the way.
    case TweenEase::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
  }
  return t;
}

TweenHandle tweenProgress(Component& host, double seconds, std::function<void(float)> apply,
                          std::function<void()> onComplete, TweenOptions options) {
  return TweenHandle(host.startRoutine(runTween(seconds, std::move(apply), std::move(onComplete), options)));
}

TweenHandle tweenScale(RectTransform& box, Vec2 to, double seconds, std::function<void()> onComplete,
                       TweenOptions options) {
  // The start is read once, when the tween is asked for. A scale set by other code while it runs
  // is overwritten on the next frame.
  const Vec2 from = box.localScale();
  Ref<RectTransform> target(&box);
  return tweenProgress(
      box, seconds,
      [target, from, to](float t) {
        // The box is reached through a reference and skipped once it is gone.
        if (auto* b = target.get()) b->setLocalScale(lerp(from, to, t));
      },
      std::move(onComplete), options);
}

TweenHandle tweenPosition(RectTransform& box, Vec2 to, double seconds, std::function<void()> onComplete,
                          TweenOptions options) {
  // Both ends are world positions, so the box keeps to its path even if its parent moves
  // meanwhile.
  const Vec2 from = box.worldPosition();
  Ref<RectTransform> target(&box);
  return tweenProgress(
      box, seconds,
      [target, from, to](float t) {
        if (auto* b = target.get()) b->setWorldPosition(lerp(from, to, t));
      },
      std::move(onComplete), options);
}

}  // namespace qm
