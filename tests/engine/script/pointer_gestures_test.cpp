/*
 * Runs scripted taps and drags through a FakeHost against a UI canvas and checks what a polling
 * component, a button, a slider and a scroll list make of them. The poller records one pointer
 * sample per engine step, so its list shows both what was pressed and how many frames a gesture
 * took. Time is the fixture's virtual clock, so frame counts and elapsed seconds can be checked
 * exactly. Targets in the world need a camera, which the tests add themselves.
 */
#include <gmock/gmock.h>

#include "engine/ui/ui_fixture.h"
#include "engine/world/world_camera.h"
#include "engine/world/world_transform.h"
#include "script_fixture.h"

namespace qm::test {
namespace {

using ::testing::HasSubstr;

// Polls the pointer every frame, as the farmer's tap to walk does.
class TouchPoller : public Component {
 public:
  struct Seen {
    bool held = false;
    bool overUi = false;
    Vec2 at;
  };
  // The size of `seen` is the number of frames stepped since it was last cleared, which the tests
  // rely on to measure a gesture.
  void update() override {
    const Input& in = Input::get();
    seen.push_back({in.pointerHeld(), isPointerOverUI(), {in.pointerX(), in.pointerY()}});
  }
  std::vector<Seen> seen;
};

class PointerGestures : public UiTest {
 protected:
  void SetUp() override {
    // The base set-up goes first because the lines below use its clock, engine and canvas.
    UiTest::SetUp();
    host = std::make_unique<FakeHost>(*clockPtr, *engine);
    poller = GameObject::create("Poller")->addComponent<TouchPoller>();
    // Covers x 100 to 400 and y 1600 to 1750, so a tap at 250 1675 lands in its middle.
    button("Button_Shop", canvas, {100, 1600, 300, 150})->onClick.add([&] { ++clicks; });
  }
  std::string run(const std::string& source) { return runScriptSource(*host, source); }
  // A world object standing at `at`.
  static WorldTransform* thing(const std::string& name, Vec3 at) {
    auto* t = GameObject::create(name)->addComponent<WorldTransform>();
    t->setLocalPosition(at);
    return t;
  }
  // Without this call `tap at` has no camera to project through and reports that instead of
  // pressing.
  static WorldCamera* camera() { return thing("Camera", {0, 8, -8})->gameObject().addComponent<WorldCamera>(); }

  std::unique_ptr<FakeHost> host;
  TouchPoller* poller = nullptr;
  int clicks = 0;
};

TEST_F(PointerGestures, ATapIsHeldForOneFrameAndReleasedInTheNext) {
  struct Case {
    const char* script;
    int clicks;
    bool overUi;
  } cases[] = {
      {"tap 250 1675", 1, true},   // on the button
      {"tap 540 800", 0, false},   // empty canvas: nothing is clicked, the village gets it
      {"tap 1080 1920", 0, false}, // the canvas's far corner is still on it
  };
  for (const auto& c : cases) {
    // The cases share one fixture; without the reset the second case would find four samples
    // instead of two.
    clicks = 0;
    poller->seen.clear();
    ASSERT_EQ(run(c.script), "") << c.script;
    EXPECT_EQ(clicks, c.clicks) << c.script;
    // One sample for the press and one for the release: code that polls sees a held pointer even
    // in the shortest tap.
    ASSERT_EQ(poller->seen.size(), 2u) << c.script;
    EXPECT_TRUE(poller->seen[0].held) << c.script;
    EXPECT_EQ(poller->seen[0].overUi, c.overUi) << c.script;
    EXPECT_FALSE(poller->seen[1].held) << c.script;
  }
}

TEST_F(PointerGestures, ADragMovesFrameByFrameOverItsSecondsAndReleasesAtTheEnd) {
  GameObject* track = panel("Slider_Quantity", canvas, {100, 100, 400, 40});
  auto* slider = track->addComponent<Slider>();
  slider->setFillRect(box("Fill", track, {0, 0, 0, 40})->getComponent<RectTransform>());
  std::vector<float> values;
  slider->onValueChanged.add([&](float v) { values.push_back(v); });
  const double start = clockPtr->monotonicSeconds();

  ASSERT_EQ(run("drag 100 120 500 120 0.5"), "");
  // The track runs from x 100 to 500, so ending at 500 is the full default range, a value of 1.
  EXPECT_FLOAT_EQ(slider->value(), 1);
  // Half a second is 30 steps of 400 / 30, about 13 units each, so more than 20 changes leaves
  // some slack.
  EXPECT_GT(values.size(), 20u) << "the handle follows the finger, not one jump";
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  // Pressed at the start for a frame, 30 frames of 1/60 s on the way with the last one at the end, released.
  ASSERT_EQ(poller->seen.size(), 32u);
  EXPECT_FLOAT_EQ(poller->seen.front().at.x, 100);
  // Sample 0 is the press, so sample n is n steps along: 15 of 30 gives x 300, halfway.
  EXPECT_NEAR(poller->seen[15].at.x, 100 + 400 * 15 / 30.0, 1e-3);
  EXPECT_FLOAT_EQ(poller->seen[30].at.x, 500);
  EXPECT_TRUE(poller->seen[30].held);
  EXPECT_FALSE(poller->seen.back().held);
  EXPECT_NEAR(clockPtr->monotonicSeconds() - start, 32 / 60.0, 1e-9);
}

TEST_F(PointerGestures, ADragScrollsAListWithoutClickingTheRowUnderTheFinger) {
  GameObject* view = panel("Scroll View", canvas, {100, 100, 400, 500});
  view->addComponent<RectMask>();
  GameObject* content = box("Content", view, {0, 0, 400, 1500});
  view->addComponent<ScrollRect>()->setContent(content->getComponent<RectTransform>());
  button("Row", content, {0, 300, 400, 100})->onClick.add([&] { ++clicks; });

  ASSERT_EQ(run("drag 300 550 300 250 0.2\ndrag 300 500 300 500 0"), "");
  // The content starts at the view's y of 100 and follows the finger from 550 up to 250, 300
  // units, to end at -200. The second drag stays on one point and adds nothing.
  EXPECT_FLOAT_EQ(content->getComponent<RectTransform>()->rect().y, 100 - 300);
  EXPECT_EQ(clicks, 0);
}

TEST_F(PointerGestures, TapAtPressesWhereTheCameraShowsTheObject) {
  camera();
  const Vec3 well{1.5f, 0, 2};
  thing("Well", well);
  ASSERT_EQ(run("tap at Well"), "");
  ASSERT_FALSE(poller->seen.empty());
  const Vec2 pressed = poller->seen[0].at;
  // The check runs the projection backwards: the pressed screen point is turned into a world point
  // again and has to land on the well's x and z.
  auto back = WorldCamera::main()->screenToWorld(pressed, 0);
  ASSERT_TRUE(back.has_value());
  EXPECT_NEAR(back->x, well.x, 1e-3);
  EXPECT_NEAR(back->z, well.z, 1e-3);
  EXPECT_TRUE(poller->seen[0].held);
  EXPECT_FALSE(poller->seen[0].overUi);
}

struct ErrorCase {
  const char* script;
  // Matched as a part of the error, so an entry may leave out the leading line number.
  const char* message;
};

TEST_F(PointerGestures, WhatCannotBeTappedIsReportedWithItsLine) {
  const ErrorCase cases[] = {
      {"tap 10", "line 1: usage: tap X Y | tap at NAME"},
      {"tap 10 20 30", "usage: tap X Y | tap at NAME"},
      {"tap left 20", "tap: not a canvas coordinate: left"},
      {"tap 10 inf", "tap: not a canvas coordinate: inf"},
      {"tap -5 20", "tap: (-5, 20) is off the 1080x1920 canvas"},
      {"tap 10 1921", "tap: (10, 1921) is off the 1080x1920 canvas"},
      {"drag 1 2 3 4", "usage: drag X1 Y1 X2 Y2 SECONDS"},
      {"drag 1 2 3 y 1", "drag: not a canvas coordinate: y"},
      {"drag 1 2 3000 4 1", "drag: (3000, 4) is off the 1080x1920 canvas"},
      {"drag 1 2 3 4 -1", "drag: not a number of seconds: -1"},
      {"frames 1\ntap at", "line 2: usage: tap X Y | tap at NAME"},
      {"tap at Well", "tap at: no world camera is showing the world"},
  };
  thing("Well", {0, 0, 0});
  // No camera exists yet. That is what makes the last entry fail although the well is there, so
  // this loop has to stay above camera().
  for (const auto& c : cases) EXPECT_THAT(run(c.script), HasSubstr(c.message)) << c.script;

  // With a camera in place the remaining failures come from the object itself: missing, without a
  // WorldTransform, or outside the picture.
  camera();
  GameObject::create("Sign");
  thing("Far", {500, 0, 0});
  const ErrorCase placed[] = {
      {"tap at Nobody", "tap at: no active object named \"Nobody\""},
      {"tap at Sign", "tap at: \"Sign\" has no place in the world (no WorldTransform)"},
      {"tap at Far", "tap at: \"Far\" is off screen, at ("},
  };
  // Earlier samples are dropped so that an empty list afterwards speaks for these three scripts
  // alone.
  poller->seen.clear();
  for (const auto& c : placed) EXPECT_THAT(run(c.script), HasSubstr(c.message)) << c.script;
  EXPECT_TRUE(poller->seen.empty()) << "nothing was pressed";
}

}  // namespace
}  // namespace qm::test
