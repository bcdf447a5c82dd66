/*
 * Keeps an on/off state, a graphic object that follows it, and the exclusivity between toggles of
 * one group. The setters, which clicks and script calls also go through, check the group's
 * switch-off rule first and then meet in apply, which changes the state, has the group turn the
 * others off and updates the graphic. Toggle and group refer to each other through Ref, so a
 * toggle joins when its group is set and leaves when it is destroyed.
 */
#include "engine/ui/toggle.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_json.h"
#include "engine/ui/ui_system.h"

namespace qm {

// The group turns the others off through apply, not setIsOn, so the rule against switching off the
// last one does not stop them. When notifying, listeners hear the others' false before this
// toggle's true.
void Toggle::apply(bool on, bool notify) {
  if (on == isOn_) return;
  isOn_ = on;
  if (on)
    if (auto* g = group_.get()) g->turnedOn(this, notify);
  showGraphic();
  requestUiRedraw();
  if (notify) onValueChanged(on);
}

void Toggle::setIsOn(bool on) {
  // In a group that must keep one on, the one on cannot be turned off directly.
  if (!on && isOn_)
    if (auto* g = group_.get(); g && !g->allowSwitchOff()) return;
  apply(on, true);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  if (!on && isOn_)
    if (auto* g = group_.get(); g && !g->allowSwitchOff()) return;
  apply(on, false);
}

ToggleGroup* Toggle::group() const { return group_.get(); }

void Toggle::setGroup(ToggleGroup* group) {
  if (auto* old = group_.get()) old->leave(this);
  group_ = Ref<ToggleGroup>(group);
  if (group) {
    group->join(this);
    if (isOn_) group->turnedOn(this, true);
  }
}

GameObject* Toggle::graphic() const { return graphic_.get(); }

void Toggle::setGraphic(GameObject* g) {
  graphic_ = Ref<GameObject>(g);
  showGraphic();
}

void Toggle::showGraphic() {
  if (auto* g = graphic_.get(); g && g->activeSelf() != isOn_) g->setActive(isOn_);
}

bool Toggle::onPointerClick(const PointerEvent&) {
  if (!uiClickCancelled()) scriptClick();
  return true;
}

bool Toggle::scriptClick() {
  if (!isInteractable()) return false;
  setIsOn(!isOn_);
  return true;
}

// Reports whether the state was reached: false for the one on in a group that must keep one on is
// refused, so isOn_ stays true and the result is false.
bool Toggle::scriptToggle(bool on) {
  if (!isInteractable()) return false;
  setIsOn(on);
  return isOn_ == on;
}

void Toggle::awake() {
  Selectable::awake();
  if (GameObject* o = reference("graphic")) graphic_ = Ref<GameObject>(o);
  // load writes isOn_ directly, so exclusivity is settled here: if A and B both load as on and
  // awake in that order, B's setGroup turns A off.
  if (!group_)
    if (GameObject* o = reference("group")) setGroup(o->getComponent<ToggleGroup>());
  showGraphic();
}

void Toggle::onDestroy() {
  if (auto* g = group_.get()) g->leave(this);
}

PropertyList Toggle::declaredProperties() {
  return Selectable::declaredProperties() +
         PropertyList{prop::boolean("isOn"), prop::object("graphic"), prop::object("group")};
}

void Toggle::load(const nlohmann::json& props) {
  Selectable::load(props);
  uijson::read(props, "isOn", isOn_);
}

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (auto& m : members_)
    if (Toggle* t = m.get()) out.push_back(t);
  return out;
}

bool ToggleGroup::anyTogglesOn() const { return firstActiveToggle() != nullptr; }

Toggle* ToggleGroup::firstActiveToggle() const {
  for (Toggle* t : toggles())
    if (t->isOn()) return t;
  return nullptr;
}

void ToggleGroup::setAllTogglesOff(bool notify) {
  for (Toggle* t : toggles()) t->apply(false, notify);
}

void ToggleGroup::join(Toggle* t) {
  for (auto& m : members_)
    if (m.get() == t) return;
  members_.push_back(Ref<Toggle>(t));
}

void ToggleGroup::leave(Toggle* t) {
  std::erase_if(members_, [&](const Ref<Toggle>& m) { return !m.get() || m.get() == t; });
}

// Loops over the copy from toggles(), so a listener that joins or leaves the group does not
// disturb the iteration.
void ToggleGroup::turnedOn(Toggle* on, bool notify) {
  for (Toggle* t : toggles())
    if (t != on && t->isOn()) t->apply(false, notify);
}

PropertyList ToggleGroup::declaredProperties() { return {prop::boolean("allowSwitchOff")}; }

void ToggleGroup::load(const nlohmann::json& props) { uijson::read(props, "allowSwitchOff", allowSwitchOff_); }

}  // namespace qm
