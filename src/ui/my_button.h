#pragma once
// A control with separate click, double-click and long-press events. Holding it longer than
// my_longPressTime (game time) raises onLongPress once, and the click that ends such a press is not
// taken. A second click within kDoubleClickSeconds (real time) of the first is a double click: the first
// click raises onClick, the second OnDoubleClick; a third and later ones raise nothing until the pause
// between clicks is long enough again.
//   {"type":"MyButton", "longPressTime":0.6, ...Selectable properties...}
#include <nlohmann/json_fwd.hpp>

#include "engine/event.h"
#include "engine/routine.h"
#include "engine/ui/selectable.h"

namespace qm {

class MyButton : public Selectable {
 public:
  static constexpr double kDoubleClickSeconds = 0.3;
  static constexpr double kColorFadeSeconds = 0.1;

  Event<>& onClick() { return m_OnClick; }
  void setOnClick(Event<> e) { m_OnClick = std::move(e); }
  Event<>& onLongPress() { return m_onLongPress; }
  void setOnLongPress(Event<> e) { m_onLongPress = std::move(e); }
  Event<>& OnDoubleClick() { return m_onDoubleClick; }
  void setOnDoubleClick(Event<> e) { m_onDoubleClick = std::move(e); }

  bool my_isStartPress = false;
  float my_curPointDownTime = 0;
  float my_longPressTime = 0.6f;
  bool my_longPressTrigger = false;

  // Raises onClick when the control is active and interactable.
  void Press();
  // Keyboard or controller confirm: Press, and a short flash of the pressed look.
  void onSubmit();
  // A click with its count (1 for a single click, 2 for the second of a double click).
  void onClickCount(int clickCount);

  bool onPointerDown(const PointerEvent& e) override;
  bool onPointerUp(const PointerEvent& e) override;
  bool onPointerExit(const PointerEvent& e) override;
  bool onPointerClick(const PointerEvent& e) override;
  bool scriptClick() override;

  void update() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  Routine OnFinishSubmit();
  // The tint the current state shows.
  Color stateTint() const;

  Event<> m_OnClick;
  Event<> m_onLongPress;
  Event<> m_onDoubleClick;
  int clickCount_ = 0;
  double lastClickRealTime_ = -1e9;
  RoutineHandle submitFlash_;
};

}  // namespace qm
