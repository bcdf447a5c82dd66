// The button highlight and the frame counter: a pressed control grows and eases back after the release, a
// control that takes no input never grows, and the counter shows the frames of each second of real time.
#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "village/framerate.h"
#include "village/highlight_button.h"
#include "village/village_ui_fixture.h"

namespace qm::test {
namespace {

using HighlightButtonTest = VillageUiTest;

TEST_F(HighlightButtonTest, APressedButtonGrowsAndEasesBackWhenReleased) {
  village();
  frames(1);
  GameObject* button = at("Hud/Button_Inventory");
  RectTransform* box = button->getComponent<RectTransform>();
  const Rect r = RectTransform::boxOf(*button);
  Input::get().pointerDown(r.x + r.w / 2, r.y + r.h / 2);
  frames(30);
  EXPECT_FLOAT_EQ(box->localScale().x, 1.2f);
  Input::get().pointerUp(r.x + r.w / 2, r.y + r.h / 2);
  frames(1);
  EXPECT_LT(box->localScale().x, 1.2f);
  EXPECT_GT(box->localScale().x, 1.0f) << "it eases back, it does not jump";
  frames(30);
  EXPECT_FLOAT_EQ(box->localScale().x, 1.0f);

  button->getComponent<Button>()->setInteractable(false);
  Input::get().pointerDown(r.x + r.w / 2, r.y + r.h / 2);
  frames(30);
  EXPECT_FLOAT_EQ(box->localScale().x, 1.0f) << "a control that takes no input is never pressed";
  Input::get().pointerUp(r.x + r.w / 2, r.y + r.h / 2);
}

TEST_F(HighlightButtonTest, TheFrameCounterAsksForSixtyFramesAndShowsEachSecondsCount) {
  Engine::require().setTargetFrameRate(30);
  village();
  EXPECT_EQ(Engine::require().targetFrameRate(), Framerate::kRequestedFrameRate);
  frames(40, 1.0 / 40);
  EXPECT_EQ(textAt("Hud/Framerate/TMP_Framerate"), "40");
  frames(25, 1.0 / 25);
  EXPECT_EQ(textAt("Hud/Framerate/TMP_Framerate"), "25");
  Device::get().reset();
}

}  // namespace
}  // namespace qm::test
