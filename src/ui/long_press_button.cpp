#include "ui/long_press_button.h"

#include <nlohmann/json.hpp>

#include "engine/time.h"

namespace qm {

PropertyList LongPressButton::declaredProperties() {
  return {prop::number("longPressDuration"), prop::number("repeatInterval"), prop::integer("incrementStep")};
}

void LongPressButton::load(const nlohmann::json& props) {
  longPressDuration = props.value("longPressDuration", longPressDuration);
  repeatInterval = props.value("repeatInterval", repeatInterval);
  incrementStep = props.value("incrementStep", incrementStep);
}

void LongPressButton::start() { UpdateCountDisplay(); }

void LongPressButton::IncreaseCount() {
  currentCount += incrementStep;
  UpdateCountDisplay();
}

void LongPressButton::UpdateCountDisplay() { OnCountUpdated(currentCount); }

bool LongPressButton::onPointerDown(const PointerEvent&) {
  if (isPressing) endPress();  // a second pointer: the first press is over
  isPressing = true;
  pressStart_ = Time::realtimeSinceStartup();
  pressStartTime = static_cast<float>(pressStart_);
  longPressRoutine = startRoutine(LongPressRoutine());
  return false;
}

bool LongPressButton::onPointerUp(const PointerEvent&) {
  // An exit while held has ended the press already; the later release reports nothing more.
  if (isPressing) endPress();
  return false;
}

bool LongPressButton::onPointerExit(const PointerEvent&) {
  if (isPressing) endPress();
  return false;
}

void LongPressButton::onDisable() {
  if (isPressing) endPress();
}

void LongPressButton::endPress() {
  const std::int32_t finalCount = currentCount;
  isPressing = false;
  stopRoutine(longPressRoutine);
  longPressRoutine = {};
  currentCount = 0;
  OnCountOver(finalCount);
}

Routine LongPressButton::LongPressRoutine() {
  const double start = pressStart_;
  while (isPressing && Time::realtimeSinceStartup() - start < longPressDuration) co_await nextFrame();
  // Counts are due at fixed offsets from the press, so the frame each wait overshoots by does not add up.
  double due = start + longPressDuration;
  while (isPressing) {
    IncreaseCount();
    due += repeatInterval;
    const double wait = due - Time::realtimeSinceStartup();
    co_await waitRealSeconds(wait > 0 ? wait : 0);
  }
}

}  // namespace qm
