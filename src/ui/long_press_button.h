#pragma once
// A control that counts up while it is held: after longPressDuration of holding, incrementStep is added
// every repeatInterval until the press ends; the end reports the final count (0 for a tap). Timing is on
// the real-time clock, so a paused or slowed game does not change it. The shelf-price and market-amount
// steppers use it.
//
// It only watches the pointer and lets the events go on to the other components of its object, so put it
// before a Button on the same object.
//   {"type":"LongPressButton", "longPressDuration":0.5, "repeatInterval":0.1, "incrementStep":1}
#include <cstdint>
#include <nlohmann/json_fwd.hpp>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/input.h"
#include "engine/routine.h"

namespace qm {

class LongPressButton : public Component, public PointerHandler {
 public:
  float longPressDuration = 0.5f;
  float repeatInterval = 0.1f;
  std::int32_t incrementStep = 1;
  Event<std::int32_t> OnCountUpdated;
  Event<std::int32_t> OnCountOver;

  std::int32_t currentCount = 0;
  bool isPressing = false;
  float pressStartTime = 0;

  // Adds incrementStep once and raises OnCountUpdated.
  void IncreaseCount();
  // Raises OnCountUpdated with the current count.
  void UpdateCountDisplay();

  bool onPointerDown(const PointerEvent&) override;
  bool onPointerUp(const PointerEvent&) override;
  bool onPointerExit(const PointerEvent&) override;

  void start() override;
  void onDisable() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  Routine LongPressRoutine();
  // Ends the current press: reports the count and resets it.
  void endPress();

  RoutineHandle longPressRoutine;
  double pressStart_ = 0;  // pressStartTime at full precision
};

}  // namespace qm
