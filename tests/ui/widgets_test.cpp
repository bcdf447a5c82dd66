/*
 * Drives press, switch and spin widgets through simulated pointer input and stepped frames, then
 * checks what they report and whether the engine may idle. WidgetTest puts a canvas in the scene,
 * and control() hangs its targets under it. The derived fixtures attach the component under test,
 * with listeners where results arrive as events, and run one frame so that start-up work is over
 * before a test body begins. Most checks depend on how long a press lasted or how much time passed
 * between taps, so the order of the steps matters.
 */
#include <gmock/gmock.h>

#include <vector>

#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "ui/long_press_button.h"
#include "ui/my_button.h"
#include "ui/rotate.h"
#include "ui/switch.h"
#include "ui_fixture.h"

namespace qm::test {
namespace {

class WidgetTest : public AppUiTest {
 protected:
  void SetUp() override {
    AppUiTest::SetUp();
    // Must exist before control() is called, which parents its objects to it.
    canvas = GameObject::create("WidgetCanvas");
    canvas->addComponent<RectTransform>()->stretchToParent();
    canvas->addComponent<Canvas>();
  }
  // A 200x100 box with a hit-target picture in the middle of the screen.
  GameObject* control(const char* name) {
    GameObject* o = GameObject::create(name, canvas);
    o->addComponent<RectTransform>()->setSizeDelta({200, 100});
    o->addComponent<Image>();
    return o;
  }
  GameObject* canvas = nullptr;
};

class LongPressTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    target = control("Plus");
    button = target->addComponent<LongPressButton>();
    button->OnCountUpdated.add([this](int n) { updates.push_back(n); });
    button->OnCountOver.add([this](int n) { overs.push_back(n); });
    frames(1);
    updates.clear();  // the display update at start
  }
  GameObject* target = nullptr;
  LongPressButton* button = nullptr;
  // Values in order of arrival: a running count per update, and one total per ended press.
  std::vector<int> updates, overs;
};

TEST_F(LongPressTest, HoldingCountsFromHalfASecondEveryTenthThenReportsTheTotal) {
  pressAt(*target);
  runFor(0.45);
  EXPECT_TRUE(updates.empty()) << "nothing before the long-press time";
  runFor(0.60);  // held 1.05 s
  releaseAt(*target);
  // Counts come at 0.5, 0.6, 0.7, 0.8, 0.9 and 1.0 s, so six by the release at 1.05 s. The checks
  // fall between two ticks, which leaves room for frame rounding.
  EXPECT_THAT(updates, ::testing::ElementsAre(1, 2, 3, 4, 5, 6));
  EXPECT_THAT(overs, ::testing::ElementsAre(6));
  EXPECT_EQ(button->currentCount, 0);
  runFor(0.5);
  EXPECT_EQ(updates.size(), 6u) << "counting stopped with the release";
}

TEST_F(LongPressTest, CountingFollowsRealTimeWhenTheGameIsPaused) {
  // Scaled time stands still at 0, so the counts can only come from real time: 0.75 s covers the
  // ticks at 0.5, 0.6 and 0.7.
  Time::setTimeScale(0);
  pressAt(*target);
  runFor(0.75);
  releaseAt(*target);
  Time::setTimeScale(1);
  EXPECT_THAT(updates, ::testing::ElementsAre(1, 2, 3));
}

TEST_F(LongPressTest, MovingOffWhileHeldEndsThePressOnce) {
  pressAt(*target);
  runFor(0.75);
  Input::get().pointerMove(10, 10);  // off the control
  // Checked before pointerUp, which shows that leaving the control reports the total by itself.
  EXPECT_THAT(overs, ::testing::ElementsAre(3));
  runFor(0.5);
  Input::get().pointerUp(10, 10);
  EXPECT_THAT(updates, ::testing::ElementsAre(1, 2, 3));
  EXPECT_THAT(overs, ::testing::ElementsAre(3)) << "the later release reports nothing more";
}

TEST_F(LongPressTest, ATapReportsZero) {
  pressAt(*target);
  frames(3);
  releaseAt(*target);
  EXPECT_TRUE(updates.empty());
  // A press too short to count still reports, so OnCountOver alone does not mean that something
  // was counted.
  EXPECT_THAT(overs, ::testing::ElementsAre(0));
}

class MyButtonTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    target = control("Item");
    button = target->addComponent<MyButton>();
    button->onClick().add([this] { ++clicks; });
    button->onLongPress().add([this] { ++longPresses; });
    button->OnDoubleClick().add([this] { ++doubles; });
    frames(1);
  }
  GameObject* target = nullptr;
  MyButton* button = nullptr;
  int clicks = 0, longPresses = 0, doubles = 0;
};

TEST_F(MyButtonTest, HeldPastTheLongPressTimeReportsOnceAndSwallowsTheClick) {
  pressAt(*target);
  runFor(0.7);
  releaseAt(*target);
  EXPECT_EQ(longPresses, 1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(MyButtonTest, AHeldButtonKeepsFramesComingUntilItCountsAsALongPress) {
  pressAt(*target);
  runFor(0.3);
  // An idle time of 0 means that the next frame is due at once. A steady hold brings no new
  // pointer event, so only running frames can notice that the long-press time has passed.
  EXPECT_EQ(engine->idleSeconds(1.0), 0) << "held, not yet long";
  runFor(0.4);
  ASSERT_EQ(longPresses, 1);
  frames(2);
  EXPECT_GT(engine->idleSeconds(1.0), 0) << "the long press is told; nothing more to watch";
}

TEST_F(MyButtonTest, ATapClicksAndAQuickSecondTapIsADoubleClick) {
  tap(*target);
  EXPECT_EQ(clicks, 1);
  frames(6);
  tap(*target);
  // The second tap raises the double click in place of another click, not on top of it.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(doubles, 1);
  frames(6);
  tap(*target);
  // One click and one double make 2, so the third tap neither pairs with the second nor clicks.
  // After the 0.5 s pause a tap is a plain click again.
  EXPECT_EQ(clicks + doubles, 2) << "a third quick click raises nothing";
  runFor(0.5);
  tap(*target);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(longPresses, 0);
}

TEST_F(MyButtonTest, PressAndSubmitClickOnlyWhileInteractable) {
  button->onSubmit();
  EXPECT_EQ(clicks, 1);
  // From here both the direct call and the pointer are refused, so the count stays at the 1 from
  // onSubmit.
  button->setInteractable(false);
  button->Press();
  tap(*target);
  EXPECT_EQ(clicks, 1);
}

class SwitchTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    target = control("Switch_Sound");
    GameObject* track = GameObject::create("Slider", target);
    track->addComponent<RectTransform>()->stretchToParent();
    // The track and the Button are in place before the Switch is added, so it can find them from
    // its first callback on.
    slider = track->addComponent<Slider>();
    target->addComponent<Button>();
    sw = target->addComponent<Switch>();
    frames(1);
  }
  GameObject* target = nullptr;
  Slider* slider = nullptr;
  Switch* sw = nullptr;
};

TEST_F(SwitchTest, ASecondClickWhileSlidingIsNotTaken) {
  tap(*target);
  frames(2);
  EXPECT_TRUE(sw->sliding());
  tap(*target);
  // isOn changes with the tap itself, while the slider still has to travel; the state must not be
  // read from the slider's position.
  EXPECT_TRUE(sw->isOn) << "the second click did not flip it back";
  runFor(0.3);
  EXPECT_FALSE(sw->sliding());
  EXPECT_EQ(slider->value(), 1.0f);
  EXPECT_TRUE(target->getComponent<Button>()->interactable());
  tap(*target);
  runFor(0.3);
  EXPECT_FALSE(sw->isOn);
  EXPECT_EQ(slider->value(), 0.0f);
}

TEST_F(WidgetTest, RotateSpinsAtItsSpeedOnTheSmoothedFrameTime) {
  GameObject* spinner = control("Spinner");
  auto* rotate = spinner->addComponent<Rotate>();
  rotate->rotateSpeed = 90;
  runFor(1.0);
  // A positive speed turns the angle negative: 90 degrees per second for 1 s gives -90. The
  // tolerance of 3 degrees equals about 0.033 s of turning.
  EXPECT_NEAR(spinner->getComponent<RectTransform>()->localRotation(), -90.0f, 3.0f);
}

TEST_F(WidgetTest, ASpinnerKeepsFramesComingWhileItIsShown) {
  GameObject* spinner = control("Spinner");
  spinner->addComponent<Rotate>();
  frames(3);
  EXPECT_EQ(engine->idleSeconds(1.0), 0);
  // Hiding the object is enough to let the engine idle; the Rotate component stays attached.
  spinner->setActive(false);
  frames(3);
  EXPECT_GT(engine->idleSeconds(1.0), 0);
}

}  // namespace
}  // namespace qm::test
