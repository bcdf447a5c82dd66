/*
 * Runs a small state machine over an AnimatorController and puts the resulting frame on the
 * object's WorldSprite. Setters only store parameter values; they take effect at the next advance,
 * which adds time, takes at most one transition and then picks the frame. update and fixedUpdate
 * both lead there, and the mode lets just one of them through. The lists of values and sprites run
 * parallel to the controller's parameters and states, so setController has to rebuild them
 * together.
 */
#include "engine/world/animator.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/render/sprite.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/world/animator_controller.h"
#include "engine/world/world_json.h"
#include "engine/world/world_sprite.h"

namespace qm {

namespace {
using Kind = AnimatorParameter::Kind;
const char* kindName(int kind) {
  switch (static_cast<Kind>(kind)) {
    case Kind::Float: return "float";
    case Kind::Bool: return "bool";
    case Kind::Trigger: return "trigger";
  }
  return "?";
}
// currentSprite returns a reference, so its "no sprite" answer needs an object that outlives the
// call.
const std::shared_ptr<Sprite> kNoSprite;
}  // namespace

void Animator::setController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  frames_.clear();
  floats_.clear();
  flags_.clear();
  state_ = -1;
  if (!controller_) return;
  // Each parameter gets an entry in both lists, whatever its kind, so one index fits floats_ and
  // flags_ alike.
  for (const auto& p : controller_->parameters) {
    floats_.push_back(p.defaultFloat);
    flags_.push_back(p.defaultBool);
  }
  for (const auto& s : controller_->states) {
    auto& list = frames_.emplace_back();
    for (const auto& path : s.frames) list.push_back(hasResources() ? resources().load<Sprite>(path) : nullptr);
  }
  // Comes last, because entering a state shows its first frame out of frames_.
  enter(controller_->start);
}

// Finds a parameter's index and checks its kind; -1 makes setters do nothing and getters answer 0
// or false. The warning is keyed by name alone, so a name warned about on a read stays silent on a
// later set.
int Animator::parameter(std::string_view name, int kind, const char* use) const {
  int i = controller_ ? controller_->parameterIndex(name) : -1;
  if (i >= 0 && static_cast<int>(controller_->parameters[static_cast<size_t>(i)].kind) == kind) return i;
  if (warned_.insert(std::string(name)).second)
    log::warning("[Animator] " + objectName() + ": no " + kindName(kind) + " parameter \"" + std::string(name) +
                 "\" to " + use);
  return -1;
}

void Animator::setFloat(std::string_view name, float value) {
  if (int i = parameter(name, static_cast<int>(Kind::Float), "set"); i >= 0) floats_[static_cast<size_t>(i)] = value;
}
void Animator::setBool(std::string_view name, bool value) {
  if (int i = parameter(name, static_cast<int>(Kind::Bool), "set"); i >= 0) flags_[static_cast<size_t>(i)] = value;
}
void Animator::setTrigger(std::string_view name) {
  if (int i = parameter(name, static_cast<int>(Kind::Trigger), "set"); i >= 0) flags_[static_cast<size_t>(i)] = true;
}
void Animator::resetTrigger(std::string_view name) {
  if (int i = parameter(name, static_cast<int>(Kind::Trigger), "reset"); i >= 0) flags_[static_cast<size_t>(i)] = false;
}
float Animator::getFloat(std::string_view name) const {
  int i = parameter(name, static_cast<int>(Kind::Float), "read");
  return i >= 0 ? floats_[static_cast<size_t>(i)] : 0.f;
}
bool Animator::getBool(std::string_view name) const {
  int i = parameter(name, static_cast<int>(Kind::Bool), "read");
  return i >= 0 && flags_[static_cast<size_t>(i)];
}
bool Animator::isTriggerSet(std::string_view name) const {
  int i = parameter(name, static_cast<int>(Kind::Trigger), "read");
  return i >= 0 && flags_[static_cast<size_t>(i)];
}

std::string Animator::currentState() const {
  return controller_ && state_ >= 0 ? controller_->states[static_cast<size_t>(state_)].name : std::string{};
}

bool Animator::clipEnded() const {
  if (!controller_ || state_ < 0) return false;
  const auto& s = controller_->states[static_cast<size_t>(state_)];
  // Compares time in frames with the clip's length: 4 frames at 8 fps end at 0.5 s, as 0.5 * 8 =
  // 4. The small margin absorbs rounding in the summed time. A state without frames has ended at
  // once.
  return stateTime_ * s.fps >= static_cast<double>(s.frames.size()) - 1e-9;
}

const std::shared_ptr<Sprite>& Animator::currentSprite() const {
  if (!controller_ || state_ < 0) return kNoSprite;
  const auto& list = frames_[static_cast<size_t>(state_)];
  return frame_ >= 0 && static_cast<size_t>(frame_) < list.size() ? list[static_cast<size_t>(frame_)] : kNoSprite;
}

bool Animator::holds(const AnimatorCondition& c) const {
  using Op = AnimatorCondition::Op;
  float f = floats_[static_cast<size_t>(c.parameter)];
  bool b = flags_[static_cast<size_t>(c.parameter)];
  switch (c.op) {
    case Op::Greater: return f > c.value;
    case Op::Less: return f < c.value;
    case Op::GreaterEqual: return f >= c.value;
    case Op::LessEqual: return f <= c.value;
    case Op::Equal: return f == c.value;
    case Op::NotEqual: return f != c.value;
    case Op::IsTrue:
    case Op::Triggered: return b;
    case Op::IsFalse: return !b;
  }
  return false;
}

// Takes the first transition in list order whose source state, clip end and conditions all fit.
// Earlier entries therefore win over later ones.
bool Animator::tryTransition() {
  for (const auto& t : controller_->transitions) {
    if (t.from != AnimatorTransition::kAnyState && t.from != state_) continue;
    if (t.atEnd && !clipEnded()) continue;
    bool all = true;
    for (const auto& c : t.when) all = all && holds(c);
    if (!all) continue;
    // Triggers are used up only once every condition holds, so a transition that fails leaves them
    // set for another one or a later step.
    for (const auto& c : t.when)
      if (c.op == AnimatorCondition::Op::Triggered) flags_[static_cast<size_t>(c.parameter)] = false;
    enter(t.to);
    return true;
  }
  return false;
}

void Animator::enter(int state) {
  state_ = state;
  // Time past the old clip's end is dropped, not carried into the new state.
  stateTime_ = 0;
  frame_ = 0;
  showFrame();
}

void Animator::showFrame() {
  if (!controller_ || state_ < 0) return;
  const auto& s = controller_->states[static_cast<size_t>(state_)];
  const int count = static_cast<int>(s.frames.size());
  // Returns before the modulo below, which would divide by zero; the sprite shown before stays.
  if (count == 0) return;
  // A hair over the exact time, so frame n shows at n / fps however the seconds were summed.
  int n = static_cast<int>(std::floor(stateTime_ * s.fps + 1e-6));
  // With 4 frames, n = 5 shows frame 1 when looping and frame 3 when not.
  frame_ = s.loop ? n % count : std::min(n, count - 1);
  if (auto* sprite = gameObject().getComponent<WorldSprite>()) {
    const auto& picture = currentSprite();
    // Setting only a different sprite avoids asking for a new picture on every step.
    if (picture && sprite->sprite() != picture) sprite->setSprite(picture);
  }
}

void Animator::advance(double seconds) {
  if (!controller_ || state_ < 0) return;
  // A negative step or speed counts as zero, so time never runs backwards and the frame number
  // stays at or above 0.
  stateTime_ += std::max(0.0, seconds) * std::max(0.f, speed_);
  tryTransition();
  showFrame();
}

void Animator::awake() {
  // The controller may have been set before the object had a WorldSprite, so the frame is shown
  // again here.
  if (controller_ && state_ >= 0) showFrame();
}

void Animator::update() {
  if (mode_ == UpdateMode::Normal) advance(Time::deltaTime());
}

void Animator::fixedUpdate() {
  if (mode_ == UpdateMode::Physics) advance(Time::fixedDeltaTime());
}

PropertyList Animator::declaredProperties() {
  return {prop::asset<AnimatorController>("controller"), prop::oneOf("updateMode", {"normal", "physics"}),
          prop::number("speed")};
}

void Animator::load(const nlohmann::json& props) {
  std::string path;
  worldjson::read(props, "controller", path);
  if (!path.empty() && hasResources()) {
    auto c = resources().load<AnimatorController>(path);
    if (!c) log::warning("[Animator] " + objectName() + ": no animation \"" + path + "\"");
    // A failed load passes null on, which clears the previous controller and its state as well.
    setController(std::move(c));
  }
  std::string mode;
  worldjson::read(props, "updateMode", mode);
  if (!mode.empty()) mode_ = mode == "physics" ? UpdateMode::Physics : UpdateMode::Normal;
  worldjson::read(props, "speed", speed_);
}

}  // namespace qm
