/*
 * Drives buttons, toggles, sliders, text boxes and dropdowns through simulated pointer and
 * keyboard input and through their script calls, and checks that both ways obey the same rules.
 * Input goes into the shared Input and Keyboard objects, and the outcome is read from the controls
 * and from what the listeners recorded. Most effects are expected at once; a group's tint and the
 * removal of a dropdown's list are checked after stepping a frame. The text box tests build on a
 * fixture of their own with one field that starts without focus.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace qm::test {
namespace {

using ControlsTest = UiTest;

TEST_F(ControlsTest, ButtonClicksByPointerOnlyWhenReleasedOverIt) {
  Button* b = button("Button_OK", canvas, {100, 100, 200, 100});
  int clicks = 0;
  b->onClick.add([&] { ++clicks; });
  tap(150, 150);
  EXPECT_EQ(clicks, 1);
  Input::get().pointerDown(150, 150);
  // The button ends at x 300 and y 200, so this release is well outside it.
  Input::get().pointerUp(600, 600);
  EXPECT_EQ(clicks, 1) << "released elsewhere: no click";
  // A caption child does not take the click away from its button.
  GameObject* caption = box("Text", &b->gameObject(), {0, 0, 200, 100});
  // The caption covers the whole button and is what the pointer meets first, so the click has to
  // pass from the child up to its parent.
  caption->addComponent<Text>()->setText("OK");
  tap(150, 150);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(b->scriptText(), "OK");
}

TEST_F(ControlsTest, DisabledButtonsAndGroupsRefusePointerAndScript) {
  Button* b = button("Button_Buy", canvas, {0, 0, 200, 100});
  GameObject* under = panel("Under", canvas, {0, 0, 1080, 1920});
  // Moved to the back so that the button stays on top; the panel fills the canvas and would
  // otherwise take the taps.
  under->setSiblingIndex(0);
  int clicks = 0, underClicks = 0;
  b->onClick.add([&] { ++clicks; });
  struct Catch : Component, PointerHandler {
    int* n = nullptr;
    bool onPointerClick(const PointerEvent&) override { return ++*n, true; }
  };
  // Sits on the parent of both the button and the panel, so it would count a click that the button
  // let through.
  canvas->addComponent<Catch>()->n = &underClicks;

  b->setInteractable(false);
  tap(50, 50);
  EXPECT_FALSE(b->scriptClick());
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(underClicks, 0) << "a refusing button still takes its events";
  EXPECT_EQ(b->state(), SelectionState::Disabled);

  b->setInteractable(true);
  // The button itself is interactable again here, so the refusals below come from the group above
  // it.
  auto* group = canvas->addComponent<CanvasGroup>();
  group->setInteractable(false);
  tap(50, 50);
  EXPECT_FALSE(b->scriptClick());
  EXPECT_EQ(clicks, 0);
  group->setInteractable(true);
  EXPECT_TRUE(b->scriptClick());
  EXPECT_EQ(clicks, 1);
  // Disabling the component is a third way to refuse, separate from its own interactable flag and
  // from the group's.
  b->setEnabled(false);
  EXPECT_FALSE(b->press());
}

TEST_F(ControlsTest, ButtonTintFollowsPressAndDisable) {
  Button* b = button("B", canvas, {0, 0, 100, 100});
  Graphic* g = b->targetGraphic();
  ASSERT_NE(g, nullptr);
  Input::get().pointerDown(50, 50);
  EXPECT_EQ(g->transitionTint(), b->colors().pressed);
  Input::get().pointerUp(50, 50);
  // The pointer is still over the button after the release, so the tint goes to highlighted and
  // not back to normal.
  EXPECT_EQ(g->transitionTint(), b->colors().highlighted);
  canvas->addComponent<CanvasGroup>()->setInteractable(false);
  frames(1);
  EXPECT_EQ(g->transitionTint(), b->colors().disabled) << "a group turning off shows a frame later";
}

TEST_F(ControlsTest, ToggleGroupKeepsOneOn) {
  GameObject* tabs = box("Tabs", canvas, {0, 0, 600, 100});
  auto* group = tabs->addComponent<ToggleGroup>();
  std::vector<Toggle*> t;
  std::vector<int> changes(3, 0);
  for (int i = 0; i < 3; ++i) {
    // The toggles lie side by side, 200 wide, so a tap at x 250 hits number 1.
    GameObject* o = panel("Toggle_" + std::to_string(i), tabs, {200.f * static_cast<float>(i), 0, 200, 100});
    GameObject* check = box("Checkmark", o, {0, 0, 10, 10});
    auto* toggle = o->addComponent<Toggle>();
    toggle->setGraphic(check);
    toggle->setGroup(group);
    // The index is captured by value because the loop variable changes and is gone when the
    // listener runs.
    toggle->onValueChanged.add([&changes, i](bool) { ++changes[static_cast<size_t>(i)]; });
    t.push_back(toggle);
  }
  t[0]->setIsOn(true);
  tap(250, 50);
  EXPECT_FALSE(t[0]->isOn());
  EXPECT_TRUE(t[1]->isOn());
  EXPECT_FALSE(t[0]->graphic()->activeSelf());
  EXPECT_TRUE(t[1]->graphic()->activeSelf());
  // Toggle 0 changed twice, on by code and off when toggle 1 was tapped. Toggle 1 changed once and
  // toggle 2 not at all.
  EXPECT_EQ(changes, (std::vector<int>{2, 1, 0}));
  tap(250, 50);
  EXPECT_TRUE(t[1]->isOn()) << "the one on cannot be switched off";
  // The script call is held to the same rule as the tap: the last one on stays on until the group
  // allows switching off.
  EXPECT_FALSE(t[1]->scriptToggle(false));
  group->setAllowSwitchOff(true);
  EXPECT_TRUE(t[1]->scriptToggle(false));
  EXPECT_FALSE(group->anyTogglesOn());
  EXPECT_TRUE(t[2]->scriptToggle(true));
  EXPECT_EQ(group->firstActiveToggle(), t[2]);
}

TEST_F(ControlsTest, SliderClampsRoundsAndFollowsThePointer) {
  GameObject* o = panel("Slider_Volume", canvas, {100, 100, 400, 40});
  auto* s = o->addComponent<Slider>();
  GameObject* fill = box("Fill", o, {0, 0, 0, 40});
  s->setFillRect(fill->getComponent<RectTransform>());
  std::vector<float> seen;
  s->onValueChanged.add([&](float v) { seen.push_back(v); });
  EXPECT_EQ(s->minValue(), 0);
  EXPECT_EQ(s->maxValue(), 1);
  s->setValue(1.5f);
  EXPECT_EQ(s->value(), 1);
  s->setValue(-2);
  EXPECT_EQ(s->value(), 0);
  s->setValue(0);
  // Listeners get the clamped values, 1 for 1.5 and 0 for -2. The third call sets 0 again and
  // stays silent.
  EXPECT_EQ(seen, (std::vector<float>{1, 0})) << "no event without a change";

  s->setRange(0, 9);
  s->setWholeNumbers(true);
  s->setValue(3.6f);
  EXPECT_EQ(s->value(), 4);
  EXPECT_TRUE(s->scriptSlide(7.2));
  EXPECT_EQ(s->scriptValue(), 7.0);

  Input::get().pointerDown(200, 120);  // a quarter along its track
  // (200 - 100) / 400 = 0.25 of the way along a range of 9 is 2.25, which rounds to 2.
  EXPECT_EQ(s->value(), 2);
  Input::get().pointerMove(500, 120);
  EXPECT_EQ(s->value(), 9);
  Input::get().pointerUp(500, 120);
  // The fill shows the value through its right anchor, so a full slider has it at 1.
  EXPECT_EQ(fill->getComponent<RectTransform>()->anchorMax().x, 1);
  s->setInteractable(false);
  EXPECT_FALSE(s->scriptSlide(1));
}

class InputFieldTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    GameObject* o = panel("Input_Count", canvas, {100, 100, 400, 80});
    GameObject* t = box("Text", o, {0, 0, 400, 80});
    t->addComponent<Text>();
    field = o->addComponent<InputField>();
    // The field draws its text through a separate Text component on a child, which the tests can
    // read as well.
    field->setTextComponent(t->getComponent<Text>());
    field->onValueChanged.add([&](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.add([&](const std::string& s) { ends.push_back(s); });
  }
  InputField* field = nullptr;
  std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, ClickFocusesAndTypedTextGoesInAtTheCaret) {
  Keyboard::get().textInput("x");
  EXPECT_EQ(field->text(), "") << "no focus, no typing";
  tap(150, 120);
  EXPECT_TRUE(field->isFocused());
  Keyboard::get().textInput("提示");
  Keyboard::get().textInput("ab");
  // The text is "提示ab" with the caret at the end. Left puts it between a and b, and Backspace then
  // removes the a, leaving "提示b".
  Keyboard::get().keyDown(Key::Left);
  Keyboard::get().keyDown(Key::Backspace);
  EXPECT_EQ(field->text(), "提示b");
  EXPECT_EQ(field->textComponent()->text(), "提示b");
  Keyboard::get().keyDown(Key::Enter);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"提示b"}));
  EXPECT_EQ(changes.back(), "提示b");
}

TEST_F(InputFieldTest, IntegerFieldsRefuseLettersAndKeepTheLimit) {
  field->setContentType(InputContentType::IntegerNumber);
  field->setCharacterLimit(4);
  ASSERT_TRUE(field->activate());
  // Characters are judged one by one: the letter and the sign after a digit are dropped, while the
  // digits around them stay.
  Keyboard::get().textInput("1a2-");
  EXPECT_EQ(field->text(), "12");
  Keyboard::get().keyDown(Key::Home);
  Keyboard::get().textInput("-");
  Keyboard::get().keyDown(Key::Home);
  Keyboard::get().textInput("9-");  // no digit before the sign, no second sign
  Keyboard::get().keyDown(Key::End);
  // The sign counts towards the limit of 4: "-12" has room for one more character, so the 3 goes
  // in and 4 and 5 are refused.
  Keyboard::get().textInput("345");
  EXPECT_EQ(field->text(), "-123");
  // Text set by code goes through the same filter as typed text.
  field->setText("7x8");
  EXPECT_EQ(field->text(), "78");
  EXPECT_EQ(field->scriptValue(), 78.0);
}

TEST_F(InputFieldTest, PressingElsewhereEndsTheEditAndScriptsTypeOverTheText) {
  tap(150, 120);
  Keyboard::get().textInput("5");
  tap(900, 1500);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"5"}));
  // Replaces the "5" instead of adding to it, and ends the edit as a user would, so onEndEdit
  // fires as well.
  EXPECT_TRUE(field->scriptType("42"));
  EXPECT_EQ(field->scriptText(), "42");
  EXPECT_EQ(ends.back(), "42");
  field->setInteractable(false);
  EXPECT_FALSE(field->scriptType("1"));
}

// A dialogue that notes the keys it is offered and takes them or passes them on.
class KeyLog : public Component, public KeyCommandReceiver {
 public:
  KeyLog(std::vector<std::string>& heard, std::string name, bool takes)
      : heard_(heard), name_(std::move(name)), takes_(takes) {}
  // Notes the key before answering. True stops it here; false passes it on to the next receiver.
  bool onKeyCommand(Key key) override {
    heard_.push_back(name_ + (key == Key::Enter ? " enter" : " escape"));
    return takes_;
  }

 private:
  std::vector<std::string>& heard_;
  std::string name_;
  bool takes_;
};

TEST_F(InputFieldTest, EnterAndEscapeGoToTheTextBoxThenToTheDialoguesFromTheFront) {
  std::vector<std::string> heard;
  canvas->addComponent<KeyLog>(heard, "below", true);
  GameObject* front = GameObject::create("Front");
  front->addComponent<RectTransform>();
  // Order 10 puts this canvas in front of the fixture's, so its row is asked before "below".
  front->addComponent<Canvas>()->setSortOrder(10);
  GameObject::create("Row", front)->addComponent<KeyLog>(heard, "row", false);
  GameObject* hidden = GameObject::create("Hidden", front);
  // Would take each key if it were asked; being inactive, it has to be left out entirely.
  hidden->addComponent<KeyLog>(heard, "hidden", true);
  hidden->setActive(false);

  tap(150, 120);
  Keyboard::get().keyDown(Key::Escape);
  EXPECT_FALSE(field->isFocused());
  EXPECT_TRUE(heard.empty()) << "Escape in a text box only ends the editing";
  tap(150, 120);
  Keyboard::get().keyDown(Key::Enter);
  EXPECT_FALSE(field->isFocused());
  Keyboard::get().keyDown(Key::Escape);
  // Enter ends the edit and still goes on to the dialogues, unlike Escape. Each key reaches the
  // row, which passes it on, and then "below", which takes it. The last Escape gets there because
  // no text box has focus any more.
  EXPECT_EQ(heard, (std::vector<std::string>{"row enter", "below enter", "row escape", "below escape"}));
}

TEST_F(ControlsTest, DropdownOpensAboveEverythingAndClosesOnPickOrOutside) {
  GameObject* o = panel("Dropdown_Period", canvas, {100, 100, 300, 80});
  GameObject* label = box("Label", o, {0, 0, 300, 80});
  label->addComponent<Text>();
  auto* d = o->addComponent<Dropdown>();
  d->setCaptionText(label->getComponent<Text>());
  d->setOptions({"Day", "Week", "Month"});
  std::vector<int> picked;
  d->onValueChanged.add([&](int v) { picked.push_back(v); });
  EXPECT_EQ(label->getComponent<Text>()->text(), "Day");
  panel("Later", canvas, {0, 0, 1080, 1920});  // drawn after the dropdown, but the list goes above it

  ASSERT_TRUE(d->scriptClick());
  ASSERT_TRUE(d->isExpanded());
  // The box ends at y 180 and the list follows with rows 80 high: Item 0 from 180 to 260, Item 1
  // from 260 to 340. The point at 300 is the middle of Item 1.
  EXPECT_EQ(uiHitTest(150, 100 + 80 + 80 + 40)->name(), "Item 1");
  tap(150, 100 + 80 + 80 + 40);
  EXPECT_FALSE(d->isExpanded());
  EXPECT_EQ(d->value(), 1);
  EXPECT_EQ(label->getComponent<Text>()->text(), "Week");
  EXPECT_EQ(picked, (std::vector<int>{1}));

  d->show();
  // Far from the list, so it closes without a pick and the value stays 1.
  tap(900, 1800);
  EXPECT_FALSE(d->isExpanded());
  EXPECT_EQ(d->value(), 1);
  frames(1);
  // The search includes inactive objects, so a list that was merely hidden would fail here.
  EXPECT_EQ(GameObject::findIncludingInactive("Dropdown List"), nullptr);
  // For a dropdown the slide value is the option's index; with three options 2 is the last, and 3
  // is refused.
  EXPECT_TRUE(d->scriptSlide(2));
  EXPECT_EQ(d->scriptText(), "Month");
  EXPECT_FALSE(d->scriptSlide(3));
  d->show();  // left open: the scene's teardown takes the list with it
  EXPECT_TRUE(d->isExpanded());
}

TEST_F(ControlsTest, AClickThatDestroysItsButtonAtOnceStillReachesTheOtherListeners) {
  Button* b = button("Button_Close", canvas, {0, 0, 200, 100});
  GameObject* closing = &b->gameObject();
  bool second = false;
  // The object is captured by value as a pointer. Once this has run, `b` points to a destroyed
  // component, so the checks below look at the flag and the canvas instead.
  b->onClick.add([closing] { destroyImmediate(closing); });
  b->onClick.add([&] { second = true; });
  // The click has to go on through its listeners after the first one has destroyed the button that
  // owns them.
  b->scriptClick();  // as a script's click by name gives it, with nothing else holding the button
  EXPECT_TRUE(second);
  EXPECT_EQ(canvas->childCount(), 0u);
}

}  // namespace
}  // namespace qm::test
