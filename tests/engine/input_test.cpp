/*
 * Sends pointer positions through Input and checks which object's handlers hear of them, and in
 * what order. A hit test made of plain x ranges stands in for a real scene, and each Pad writes
 * what it receives into the fixture's log.
 */
#include <gmock/gmock.h>

#include "engine/input.h"
#include "support/engine_fixture.h"

namespace qm::test {
namespace {

using ::testing::ElementsAre;

struct Pad : Component, PointerHandler {
  std::vector<std::string>* log = nullptr;
  bool handles = true;
  // The log pointer has to be set before an event arrives; the fixture does so right after adding
  // the Pad.
  bool note(const char* what) {
    log->push_back(objectName() + ":" + what);
    return handles;
  }
  bool onPointerDown(const PointerEvent&) override { return note("down"); }
  bool onPointerUp(const PointerEvent&) override { return note("up"); }
  bool onPointerClick(const PointerEvent&) override { return note("click"); }
  bool onPointerEnter(const PointerEvent&) override { return note("enter"); }
  bool onPointerExit(const PointerEvent&) override { return note("exit"); }
};

class Pointer : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Input is one shared instance, so it is reset both before and after a test.
    Input::get().reset();
    left = GameObject::create("Left");
    right = GameObject::create("Right");
    icon = GameObject::create("Icon", left);  // no handler: events go up to Left
    for (auto* o : {left, right}) o->addComponent<Pad>()->log = &log;
    // Below 0 nothing is hit, from 0 up to 100 the icon, and from 100 on Right.
    Input::get().setHitTest([this](float x, float) -> GameObject* { return x < 0 ? nullptr : x < 100 ? icon : right; });
  }
  void TearDown() override {
    Input::get().reset();
    EngineTest::TearDown();
  }
  GameObject *left, *right, *icon;
  std::vector<std::string> log;
};

TEST_F(Pointer, PressAndReleaseOverTheSameObjectClicks) {
  Input::get().pointerDown(10, 0);
  Input::get().pointerUp(20, 0);
  EXPECT_THAT(log, ElementsAre("Left:enter", "Left:down", "Left:up", "Left:click"));
}

TEST_F(Pointer, ReleasingElsewhereIsNoClick) {
  Input::get().pointerDown(10, 0);
  // The move to Right is reported first, then the release goes to Left, where the press began.
  Input::get().pointerUp(150, 0);
  EXPECT_THAT(log, ElementsAre("Left:enter", "Left:down", "Left:exit", "Right:enter", "Left:up"));
}

TEST_F(Pointer, InactiveHandlersAndLeavingTheWindow) {
  // With its Pad disabled, Left hears neither the press nor, later, the pointer leaving it.
  left->getComponent<Pad>()->setEnabled(false);
  Input::get().pointerDown(10, 0);
  Input::get().pointerUp(10, 0);
  EXPECT_TRUE(log.empty());
  Input::get().pointerMove(150, 0);
  Input::get().pointerLeave();
  EXPECT_THAT(log, ElementsAre("Right:enter", "Right:exit"));
}

}  // namespace
}  // namespace qm::test
