/*
 * Binds a panel's controls to its handlers. awake files the controls by object name, wires the
 * buttons, toggles and sliders among them to the virtual handlers, then checks the controls a
 * subclass says it needs. GetControl and PressButton read that name table, so they find nothing
 * before awake has run. Text passes do not use the table: they walk the objects afresh each time,
 * so texts added since awake are included.
 */
#include "ui/base_panel.h"

#include "core/player_data_mgr.h"
#include "engine/asset_problems.h"
#include "engine/object.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "ui/ui_mgr.h"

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

const char* kindName(BasePanel::ControlKind kind) {
  using K = BasePanel::ControlKind;
  switch (kind) {
    case K::Button: return "Button";
    case K::Image: return "Image";
    case K::Text: return "Text";
    case K::Toggle: return "Toggle";
    case K::Slider: return "Slider";
    case K::ScrollRect: return "ScrollRect";
    case K::InputField: return "InputField";
    case K::Scrollbar: return "Scrollbar";
    case K::Dropdown: return "Dropdown";
  }
  return "?";
}

bool carries(const GameObject& o, BasePanel::ControlKind kind) {
  using K = BasePanel::ControlKind;
  switch (kind) {
    case K::Button: return o.getComponent<Button>();
    case K::Image: return o.getComponent<Image>();
    case K::Text: return o.getComponent<Text>();
    case K::Toggle: return o.getComponent<Toggle>();
    case K::Slider: return o.getComponent<Slider>();
    case K::ScrollRect: return o.getComponent<ScrollRect>();
    case K::InputField: return o.getComponent<InputField>();
    case K::Scrollbar: return o.getComponent<Scrollbar>();
    case K::Dropdown: return o.getComponent<Dropdown>();
  }
  return false;
}

}  // namespace

// The order fixes the lists in controlDic: an object carrying both a Button and an Image is filed
// as Button, then Image. The final check searches the objects themselves, so a needed Dropdown can
// be found although it is not filed.
void BasePanel::awake() {
  registerControls<Button>();
  registerControls<Image>();
  registerControls<Text>();
  registerControls<Toggle>();
  registerControls<Slider>();
  registerControls<ScrollRect>();
  registerControls<InputField>();
  registerControls<Scrollbar>();
  checkNeededControls();
}

void BasePanel::checkNeededControls() {
  for (const auto& needed : neededControls()) {
    bool named = false, ofKind = false;
    // The visit goes on past the first match because several objects may share a name, and one of
    // the right kind is enough: with an Image "Close" and a Button "Close", a needed Button
    // "Close" passes.
    gameObject().visit([&](GameObject& o) {
      if (o.name() != needed.name) return;
      named = true;
      ofKind = ofKind || carries(o, needed.kind);
    });
    if (ofKind) continue;
    const std::string control = std::string("\"") + needed.name + "\"";
    reportAssetProblem("[BasePanel]", objectName() + ": " +
                                          (named ? "control " + control + " is not a " + kindName(needed.kind)
                                                 : "missing control " + control + " (" + kindName(needed.kind) + ")"));
  }
}

template <class T>
void BasePanel::registerControls() {
  // Controls inside a nested row that is already there are filed here and by the row's own awake,
  // so one click reaches both panels' OnClick.
  for (T* control : gameObject().getComponentsInChildren<T>(true)) {
    const std::string& name = control->objectName();
    // Controls with the same name share one list. Their handlers receive only the name, so they
    // cannot tell such controls apart.
    controlDic[name].push_back(Ref<Component>(control));
    connect(*control, name);
  }
}

void BasePanel::connect(Component& control, const std::string& name) {
  // Tied to the panel: a nested row may outlive the panel it was registered with.
  if (auto* button = dynamic_cast<Button*>(&control)) {
    // The name is copied into the callback, so renaming the object later changes neither the name
    // reported nor its key in controlDic. inputClosed is asked at the click, since the connection
    // stays after the panel closes its input.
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
    // A row's own pass gets through here because the nearest cell is the row itself; an enclosing
    // panel's pass skips the same text.
    if (cell && cell != this) continue;
    // The text on show is the lookup key, so a repeated pass hands GetTranslation what the
    // previous pass wrote.
    text->setText(data.GetTranslation(text->text()));
    if (font) text->setFont(font);
  }
}

bool BasePanel::onKeyCommand(Key key) {
  bool open = false;
  for (const auto& entry : UIMgr::GetInstance().panelDic) open = open || entry.second.get() == this;
  if (!open) return false;
  // The results of OnBack and OnConfirm are not used: an open screen claims the key even if
  // neither acted.
  if (key == Key::Escape) OnBack();
  if (key == Key::Enter) OnConfirm();
  return true;
}

bool BasePanel::PressButton(const std::string& name) const {
  // When several controls share the name, the first registered Button is the one pressed.
  auto* button = GetControl<Button>(name);
  return button && button->press();
}

}  // namespace qm
