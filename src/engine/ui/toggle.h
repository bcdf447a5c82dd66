#pragma once
// An on/off control with a checkmark graphic that shows when on; toggles in a ToggleGroup are exclusive.
//   {"type":"Toggle", "isOn":false, "graphic":"Checkmark", "group":"Tabs", ...Selectable properties...}
//   {"type":"ToggleGroup", "allowSwitchOff":false}
// "group" is the object carrying the ToggleGroup (a path as for other references).
#include <vector>

#include "engine/event.h"
#include "engine/ref.h"
#include "engine/ui/selectable.h"

namespace qm {

class ToggleGroup;

class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Sets the state and raises onValueChanged when it changes; in a group, turning on turns the others off
  // and turning off the last one on is refused unless the group allows it.
  void setIsOn(bool on);
  // Sets the state without raising onValueChanged (the group rules still apply).
  void setIsOnWithoutNotify(bool on);

  ToggleGroup* group() const;
  void setGroup(ToggleGroup* group);
  GameObject* graphic() const;
  // The object shown while on (a checkmark); hidden while off.
  void setGraphic(GameObject* g);

  bool onPointerClick(const PointerEvent&) override;
  bool scriptClick() override;
  bool scriptToggle(bool on) override;
  std::optional<double> scriptValue() const override { return isOn_ ? 1.0 : 0.0; }

  void awake() override;
  void onDestroy() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  friend class ToggleGroup;
  void apply(bool on, bool notify);
  void showGraphic();

  bool isOn_ = false;
  Ref<ToggleGroup> group_;
  Ref<GameObject> graphic_;
};

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff() const { return allowSwitchOff_; }
  void setAllowSwitchOff(bool on) { allowSwitchOff_ = on; }
  // The members, in the order they joined; destroyed ones left out.
  std::vector<Toggle*> toggles() const;
  bool anyTogglesOn() const;
  Toggle* firstActiveToggle() const;
  // Turns every member off (also when switching off is not allowed).
  void setAllTogglesOff(bool notify = true);

  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  friend class Toggle;
  void join(Toggle* t);
  void leave(Toggle* t);
  // A member turned on: the others go off.
  void turnedOn(Toggle* t, bool notify);

  bool allowSwitchOff_ = false;
  std::vector<Ref<Toggle>> members_;
};

}  // namespace qm
