/*
 * Tells single clicks, double clicks and long presses apart. A press starts a game-time clock that
 * update checks; once the hold counts as long, the flag it sets makes onClickCount drop the click
 * that follows. Clicks are counted in real time, while Press and onSubmit raise the click event
 * directly, outside the count.
 */
#include "ui/my_button.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/time.h"
#include "engine/ui/graphic.h"

namespace qm {

PropertyList MyButton::declaredProperties() {
  return Selectable::declaredProperties() + PropertyList{prop::number("longPressTime")};
}

void MyButton::load(const nlohmann::json& props) {
  Selectable::load(props);
  my_longPressTime = props.value("longPressTime", my_longPressTime);
}

bool MyButton::onPointerDown(const PointerEvent& e) {
  Selectable::onPointerDown(e);
  my_curPointDownTime = static_cast<float>(Time::time());
  my_isStartPress = true;
  // Cleared at the next press and not at release, because the click that follows the release must
  // still see it.
  my_longPressTrigger = false;
  return true;
}

bool MyButton::onPointerUp(const PointerEvent& e) {
  Selectable::onPointerUp(e);
  my_isStartPress = false;
  return true;
}

bool MyButton::onPointerExit(const PointerEvent& e) {
  Selectable::onPointerExit(e);
  // Leaving the control ends the hold for good; coming back without a new press does not restart
  // the clock.
  my_isStartPress = false;
  return true;
}

void MyButton::update() {
  Selectable::update();
  if (my_isStartPress && !my_longPressTrigger && Time::time() > my_curPointDownTime + my_longPressTime) {
    my_longPressTrigger = true;
    my_isStartPress = false;
    m_onLongPress();
  }
  // A held button is watched every frame until it counts as a long press.
  if (my_isStartPress && !my_longPressTrigger)
    if (Engine* e = Engine::current()) e->requestFrame();
}

bool MyButton::onPointerClick(const PointerEvent&) {
  const double now = Time::realtimeSinceStartup();
  // Each gap is measured from the previous click: clicks at 1.0, 1.2 and 1.4 s count 1, 2 and 3,
  // and one at 1.8 s starts again at 1.
  clickCount_ = now - lastClickRealTime_ <= kDoubleClickSeconds ? clickCount_ + 1 : 1;
  lastClickRealTime_ = now;
  onClickCount(clickCount_);
  return true;
}

bool MyButton::scriptClick() {
  if (!isInteractable()) return false;
  PointerEvent e;
  // Scripted clicks share the count, so two in quick succession make a double click.
  onPointerClick(e);
  return true;
}

void MyButton::onClickCount(int clickCount) {
  if (my_longPressTrigger || !isInteractable()) return;
  if (clickCount == 1) m_OnClick();
  else if (clickCount == 2) m_onDoubleClick();
}

void MyButton::Press() {
  if (!isInteractable()) return;
  m_OnClick();
}

void MyButton::onSubmit() {
  Press();
  // Asked again because a click handler run by Press may have disabled the button.
  if (!isInteractable()) return;
  if (Graphic* g = targetGraphic(); g && colorTransition()) g->setTransitionTint(colors().pressed);
  // An older flash left running would end the new one early.
  stopRoutine(submitFlash_);
  submitFlash_ = startRoutine(OnFinishSubmit());
}

Color MyButton::stateTint() const {
  switch (state()) {
    case SelectionState::Normal: return colors().normal;
    case SelectionState::Highlighted: return colors().highlighted;
    case SelectionState::Pressed: return colors().pressed;
    case SelectionState::Disabled: return colors().disabled;
  }
  return colors().normal;
}

Routine MyButton::OnFinishSubmit() {
  co_await waitRealSeconds(kColorFadeSeconds);
  if (Graphic* g = targetGraphic(); g && colorTransition()) g->setTransitionTint(stateTint());
}

}  // namespace qm
