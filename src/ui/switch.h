#pragma once
// An on/off toggle drawn as a slider that slides between its ends. The Button on the same object flips it;
// the Slider (range 0 to 1) on the object's first child shows it. While the handle slides the button takes
// no input, so a second quick click is not taken.
//   {"type":"Switch", "isOn":false, "switchHandle":"Slider/Handle Slide Area/Handle",
//    "switchOn":"UI/Sprites/switch_on", "switchOff":"UI/Sprites/switch_off"}
// "switchHandle" is a path below this object (or anywhere in the scene by name) to the Image whose picture
// shows the state; the two pictures are sprite paths in the resource store.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace qm {

class Button;
class Image;
class Slider;
class Sprite;

class Switch : public Component {
 public:
  static constexpr float kSlideSpeed = 10;  // slider units per second

  Ref<Image> switchHandle;
  std::shared_ptr<Sprite> switchOn, switchOff;
  bool isOn = false;

  void OnClickSwitchButton();
  bool sliding() const { return slide_.valid() && !slide_.done(); }

  void awake() override;
  void start() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  Routine Slide();

  Ref<Button> _button;
  Ref<Slider> _slider;
  RoutineHandle slide_;
  std::string onPath_, offPath_;
};

}  // namespace qm
