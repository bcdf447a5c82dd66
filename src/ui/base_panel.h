#pragma once
// The base of every screen and list row. When the panel object is created it registers every control on
// it and below it (inactive ones included) by object name, and routes button clicks, toggle changes and
// slider changes to the handlers below. ShowMe translates the panel's texts into the current language.
//
// Registered kinds, in this order: Button, Image, Text, Toggle, Slider, ScrollRect, InputField, Scrollbar.
// The engine has one text kind and one input-field kind, so each is registered once. Dropdowns are not
// registered: a panel that has one connects it to OnDropDownValueChanged itself.
#include <map>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/keyboard.h"

namespace qm {

class BasePanel : public Component, public KeyCommandReceiver {
 public:
  // Subclasses that react to creation call this first.
  void awake() override;

  virtual void ShowMe();
  virtual void HideMe() {}
  virtual void OnClick(const std::string& /*btnName*/) {}
  virtual void OnValueChanged(const std::string& /*toggleName*/, bool /*value*/) {}
  virtual void OnDropDownValueChanged(const std::string& /*dropDownName*/, int /*value*/) {}
  virtual void OnSliderValueChanged(const std::string& /*sliderName*/, float /*value*/) {}
  // Escape, Android's back button, and Enter, on the screen in front: each does what one of the screen's own
  // buttons does (its close, its safe confirmation), never more. True when the screen acted; the base does
  // nothing.
  virtual bool OnBack() { return false; }
  virtual bool OnConfirm() { return false; }

  // A screen open in the panel manager takes Enter and Escape, used or not; list rows and screens on their
  // way out pass them on.
  bool onKeyCommand(Key key) override;

  // The first control registered under `controlName` that is a T; none when the name is unknown or no
  // control of that kind carries it.
  template <class T>
  T* GetControl(const std::string& controlName) const {
    auto it = controlDic.find(controlName);
    if (it == controlDic.end()) return nullptr;
    for (const auto& control : it->second)
      if (auto* typed = dynamic_cast<T*>(control.get())) return typed;
    return nullptr;
  }

  // A control the panel relies on: the name of its object and its kind. When the panel is created, each
  // one that is missing or of another kind is reported with the panel's name.
  enum class ControlKind { Button, Image, Text, Toggle, Slider, ScrollRect, InputField, Scrollbar, Dropdown };
  struct NeededControl {
    const char* name;
    ControlKind kind;
  };
  virtual std::vector<NeededControl> neededControls() const { return {}; }

  // List rows whose texts their own ShowMe translates (to-do and focus rows): an enclosing panel's text pass
  // leaves the texts inside them alone.
  virtual bool isTextPassCell() const { return false; }

  // After a language change while the panel is open: its texts again, in the new language.
  void ApplyLocalization() { translateTexts(); }
  // Set when the panel manager hides the panel: in the moment before it is destroyed it takes no more clicks
  // or value changes. A panel that connects a control itself checks inputClosed() too.
  void closeInput() { inputClosed_ = true; }
  bool inputClosed() const { return inputClosed_; }

 protected:
  // Controls by object name, in registration order.
  std::map<std::string, std::vector<Ref<Component>>> controlDic;

  // Translates every text under the panel and gives it the current language's font.
  void translateTexts();
  // Presses the button `name` as a tap would; false when there is none or it takes no input.
  bool PressButton(const std::string& name) const;

 private:
  template <class T>
  void registerControls();
  void connect(Component& control, const std::string& name);
  void checkNeededControls();
  bool inputClosed_ = false;
};

}  // namespace qm
