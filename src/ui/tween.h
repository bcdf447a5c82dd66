#pragma once
// Tweening of a layout box's scale and position over time. A tween runs as a routine on the box's object
// (it stops with it), can be stopped early, and calls its completion callback only when it ran to the end.
#include <functional>

#include "engine/render/types.h"
#include "engine/routine.h"

namespace qm {

class Component;
class RectTransform;

enum class TweenClock { Game, Real };  // game time follows the game speed; real time does not
enum class TweenEase { Linear, OutQuad };

struct TweenOptions {
  TweenClock clock = TweenClock::Game;
  TweenEase ease = TweenEase::OutQuad;
};

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(RoutineHandle routine) : routine_(std::move(routine)) {}
  // Stops where it is, without the completion callback.
  void stop() const;
  bool running() const { return routine_.valid() && !routine_.done(); }

 private:
  RoutineHandle routine_;
};

// The eased fraction of a tween `t` (0..1) of the way through.
float easeValue(TweenEase ease, float t);

// Calls `apply` with the eased progress 0..1 once at once and then every frame for `seconds`, then
// `onComplete`. A duration of 0 or less applies 1 on the next frame.
TweenHandle tweenProgress(Component& host, double seconds, std::function<void(float)> apply,
                          std::function<void()> onComplete = {}, TweenOptions options = {});

// Scales `box` from its current scale to `to`.
TweenHandle tweenScale(RectTransform& box, Vec2 to, double seconds, std::function<void()> onComplete = {},
                       TweenOptions options = {});
// Moves the pivot of `box` from where it is to the canvas point `to`.
TweenHandle tweenPosition(RectTransform& box, Vec2 to, double seconds, std::function<void()> onComplete = {},
                          TweenOptions options = {});

}  // namespace qm
