#pragma once
// A figure's animation as data ("<path>.anim.json"): its parameters, its states (each a clip of sprite
// frames at its own frame rate) and the transitions between them.
//   {
//     "parameters": {"speed": 0.0, "isBackpack": false, "pick": "trigger", "idle": "trigger"},
//     "start": "idle",
//     "states": {
//       "idle": {"frames": {"prefix": "Village/Figures/Farmer/idle_", "count": 4}, "fps": 8},
//       "walk": {"frames": ["Village/Figures/Farmer/walk_0", "Village/Figures/Farmer/walk_1"], "fps": 10},
//       "pick": {"frames": {"prefix": "Village/Figures/Farmer/pick_", "count": 6}, "fps": 12, "loop": false}
//     },
//     "transitions": [
//       {"from": "*", "to": "pick", "when": ["pick"]},
//       {"from": "idle", "to": "walk", "when": ["speed > 0.1"]},
//       {"from": "walk", "to": "idle", "when": ["speed <= 0.1"]},
//       {"from": "pick", "to": "idle", "atEnd": true}
//     ]
//   }
// A parameter's default tells its kind: a number is a float, true/false a bool, "trigger" a trigger.
// "frames" is a list of sprite paths, or a prefix and a count (prefix + 0 ... prefix + count-1); "fps" is
// frames a second (1 to 60; figures look right at 8 to 12); a state loops unless "loop" is false, and
// then holds its last frame. "start" names the first state.
// Transitions are tried in order each time the animator advances; the first that applies is taken, one a
// step. "from" is a state or "*" for any; every condition of "when" must hold: "name" (a trigger that is
// set, or a bool that is true), "!name" (a bool that is false) or "name OP number" with OP one of
// > < >= <= == != (a float). "atEnd": true also waits until the clip has played once. Taking a transition
// uses up the triggers it names; a trigger nothing uses stays set. A transition to the state already
// playing starts its clip again.
//
// Every mistake is reported with the file and the place in it (`Figures/Farmer: states.walk.fps: ...`);
// a file with mistakes gives no controller.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources.h"

namespace qm {

struct AnimatorParameter {
  enum class Kind { Float, Bool, Trigger };
  std::string name;
  Kind kind = Kind::Float;
  float defaultFloat = 0;
  bool defaultBool = false;
};

struct AnimatorCondition {
  enum class Op { Greater, Less, GreaterEqual, LessEqual, Equal, NotEqual, IsTrue, IsFalse, Triggered };
  int parameter = 0;  // index into the parameters
  Op op = Op::Triggered;
  float value = 0;
};

struct AnimatorState {
  std::string name;
  std::vector<std::string> frames;  // sprite resource paths
  float fps = 10;
  bool loop = true;
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;
  int to = 0;
  std::vector<AnimatorCondition> when;
  bool atEnd = false;
};

class AnimatorController : public Asset {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int start = 0;

  int parameterIndex(std::string_view name) const;
  int stateIndex(std::string_view name) const;
};

// Reads and checks a controller document; `sprites` (when given) is where its frame paths must resolve.
// Null when it has mistakes, each reported as an asset problem "[Animator] <resourcePath>: <place>: ...".
std::shared_ptr<AnimatorController> parseAnimatorController(const std::string& text, const std::string& resourcePath,
                                                            const Resources* sprites);

// Registers the ".anim.json" asset type with `store`, whose sprites its frames name.
void registerWorldAssets(Resources& store);

}  // namespace qm
