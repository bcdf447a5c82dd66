#pragma once
// Plays a figure's animation (an AnimatorController, see animator_controller.h) on the WorldSprite of its
// object: the parameters the game sets choose the state, the state's clip runs at its own frame rate, and
// the current frame's sprite is what the world sprite draws (so a new frame asks for a new picture).
//   {"type": "Animator", "controller": "Village/Figures/Farmer/farmer", "updateMode": "normal", "speed": 1}
// "updateMode" "physics" advances it on the fixed physics steps instead of every frame, in step with game
// code that moves the figure there. Time is game time; "speed" multiplies it.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/component.h"

namespace qm {

class AnimatorController;
struct AnimatorCondition;
class Sprite;
class WorldSprite;

class Animator : public Component {
 public:
  enum class UpdateMode { Normal, Physics };

  const std::shared_ptr<AnimatorController>& controller() const { return controller_; }
  // Starts over in the controller's start state, with every parameter at its default.
  void setController(std::shared_ptr<AnimatorController> controller);
  UpdateMode updateMode() const { return mode_; }
  void setUpdateMode(UpdateMode m) { mode_ = m; }
  float speed() const { return speed_; }
  void setSpeed(float s) { speed_ = s; }

  // A parameter of another kind or name than the controller's is refused with a warning (once per name).
  void setFloat(std::string_view name, float value);
  void setBool(std::string_view name, bool value);
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  float getFloat(std::string_view name) const;
  bool getBool(std::string_view name) const;
  bool isTriggerSet(std::string_view name) const;

  // The state playing (empty without a controller), how long it has played, and its frame.
  std::string currentState() const;
  double stateTime() const { return stateTime_; }
  int frameIndex() const { return frame_; }
  // Whether the clip has played through once.
  bool clipEnded() const;
  const std::shared_ptr<Sprite>& currentSprite() const;

  // Moves the animation on by `seconds`: transitions, then the frame. The component does this itself.
  void advance(double seconds);

  void awake() override;
  void update() override;
  void fixedUpdate() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  int parameter(std::string_view name, int kind, const char* use) const;
  bool holds(const AnimatorCondition& c) const;
  bool tryTransition();
  void enter(int state);
  void showFrame();

  std::shared_ptr<AnimatorController> controller_;
  std::vector<std::vector<std::shared_ptr<Sprite>>> frames_;  // per state
  std::vector<float> floats_;
  std::vector<char> flags_;  // bools and triggers
  int state_ = -1;
  double stateTime_ = 0;
  int frame_ = 0;
  UpdateMode mode_ = UpdateMode::Normal;
  float speed_ = 1;
  mutable std::unordered_set<std::string> warned_;
};

}  // namespace qm
