/*
 * Turns a click into a state change followed by a short animation. load only stores the settings,
 * awake fetches the handle and pictures, and start finds the button and slider and listens for
 * clicks. A click flips isOn, locks the button and starts Slide, which moves the slider, swaps the
 * picture and unlocks the button.
 */
#include "ui/switch.h"

#include <nlohmann/json.hpp>

#include "core/res_mgr.h"
#include "engine/object.h"
#include "engine/render/sprite.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"

namespace qm {

PropertyList Switch::declaredProperties() {
  return {prop::boolean("isOn"), prop::object("switchHandle"), prop::asset<Sprite>("switchOn"),
          prop::asset<Sprite>("switchOff")};
}

void Switch::load(const nlohmann::json& props) {
  // A missing key keeps the value the member already has.
  isOn = props.value("isOn", isOn);
  onPath_ = props.value("switchOn", onPath_);
  offPath_ = props.value("switchOff", offPath_);
}

void Switch::awake() {
  if (GameObject* handle = reference("switchHandle")) switchHandle = Ref<Image>(handle->getComponent<Image>());
  if (!onPath_.empty()) switchOn = ResMgr::GetInstance().Load<Sprite>(onPath_);
  if (!offPath_.empty()) switchOff = ResMgr::GetInstance().Load<Sprite>(offPath_);
}

void Switch::start() {
  _button = Ref<Button>(gameObject().getComponent<Button>());
  if (GameObject* first = gameObject().child(0)) _slider = Ref<Slider>(first->getComponent<Slider>());
  if (auto* button = _button.get()) button->onClick.add(*this, [this] { OnClickSwitchButton(); });
}

void Switch::OnClickSwitchButton() {
  // The state changes at the click, so code reading isOn sees the new value while the handle is
  // still moving.
  isOn = !isOn;
  if (auto* button = _button.get()) button->setInteractable(false);
  slide_ = startRoutine(Slide());
}

Routine Switch::Slide() {
  // Target and picture are chosen once, at the start of the slide.
  const float target = isOn ? 1.0f : 0.0f;
  const std::shared_ptr<Sprite> picture = isOn ? switchOn : switchOff;
  // The slider is fetched anew each frame because it may go away during the wait. Without one the
  // loop is skipped and the picture changes without a slide.
  while (Slider* slider = _slider.get()) {
    // The exact comparison relies on the slider holding its value within 0 to 1, so that the last
    // step lands on the end.
    if (slider->value() == target) break;
    // At 60 frames a second a step is 10 / 60, about 0.17, so a full slide takes around six
    // frames.
    const float step = kSlideSpeed * static_cast<float>(Time::smoothDeltaTime());
    slider->setValue(target > slider->value() ? slider->value() + step : slider->value() - step);
    co_await nextFrame();
  }
  if (auto* handle = switchHandle.get()) handle->setSprite(picture);
  co_await qm::endOfFrame();
  // This is the only place that unlocks the button, so each way out of the loop has to lead here.
  if (auto* button = _button.get()) button->setInteractable(true);
}

}  // namespace qm
