#include "ui/base_panel.h"

#include "core/player_data_mgr.h"
#include "engine/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace qm {

namespace {

// The nearest list row above `o` (or on it) whose texts its own pass translates, or none.
const BasePanel* enclosingTextPassCell(const GameObject& o) {
  for (const GameObject* at = &o; at; at = at->parent())
    for (const auto& c : at->components())
      if (auto* panel = dynamic_cast<const BasePanel*>(c.get()); panel && !c->destroyed() && panel->isTextPassCell())
        return panel;
  return nullptr;
}

}  // namespace

void BasePanel::awake() {
  registerControls<Button>();
  registerControls<Image>();
  registerControls<Text>();
  registerControls<Toggle>();
  registerControls<Slider>();
  registerControls<ScrollRect>();
  registerControls<InputField>();
  registerControls<Scrollbar>();
}

template <class T>
void BasePanel::registerControls() {
  for (T* control : gameObject().getComponentsInChildren<T>(true)) {
    const std::string& name = control->objectName();
    controlDic[name].push_back(Ref<Component>(control));
    connect(*control, name);
  }
}

void BasePanel::connect(Component& control, const std::string& name) {
  // Tied to the panel: a nested row may outlive the panel it was registered with.
  if (auto* button = dynamic_cast<Button*>(&control)) {
    button->onClick.add(*this, [this, name] {
      if (!inputClosed()) OnClick(name);
    });
  } else if (auto* toggle = dynamic_cast<Toggle*>(&control)) {
    toggle->onValueChanged.add(*this, [this, name](bool value) {
      if (!inputClosed()) OnValueChanged(name, value);
    });
  } else if (auto* slider = dynamic_cast<Slider*>(&control)) {
    slider->onValueChanged.add(*this, [this, name](float value) {
      if (!inputClosed()) OnSliderValueChanged(name, value);
    });
  }
}

void BasePanel::ShowMe() { translateTexts(); }

void BasePanel::translateTexts() {
  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  auto font = data.GetCurrentLanguageFont();
  for (Text* text : gameObject().getComponentsInChildren<Text>(true)) {
    const BasePanel* cell = enclosingTextPassCell(text->gameObject());
    if (cell && cell != this) continue;
    text->setText(data.GetTranslation(text->text()));
    if (font) text->setFont(font);
  }
}

}  // namespace qm
