/*
 * Scrolls a 1500 pixel content inside a 500 pixel viewport by wheel, drag, scrollbar and direct
 * setting, and reads the result from the content's top edge. The viewport starts at y 100 and the
 * content can travel 1500-500 = 1000, so its top moves between 100 and -900. A button in the
 * content counts clicks, which tells a drag from a tap.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace qm::test {
namespace {

class ScrollTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The view has an image of its own, so points below the row, such as (200, 300), still lie on
    // a target.
    view = panel("Scroll View", canvas, {100, 100, 400, 500});
    view->addComponent<RectMask>();
    content = box("Content", view, {0, 0, 400, 1500});
    scroll = view->addComponent<ScrollRect>();
    scroll->setContent(content->getComponent<RectTransform>());
    row = button("Row", content, {0, 0, 400, 100});
    row->onClick.add([&] { ++clicks; });
  }
  float contentTop() const { return content->getComponent<RectTransform>()->rect().y; }

  GameObject* view = nullptr;
  GameObject* content = nullptr;
  ScrollRect* scroll = nullptr;
  Button* row = nullptr;
  int clicks = 0;
};

TEST_F(ScrollTest, WheelMovesTheContentWithinItsLimits) {
  // The normalized position is 1 at the start and 0 at the end, so it falls as the content scrolls
  // down.
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  Input::get().scroll(200, 300, -2);  // two notches down
  EXPECT_FLOAT_EQ(contentTop(), 100 - 2 * scroll->scrollSensitivity());
  Input::get().scroll(200, 300, -100);
  EXPECT_FLOAT_EQ(contentTop(), 100 - 1000) << "stops with the content's bottom at the viewport's";
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
  Input::get().scroll(200, 300, 100);
  EXPECT_FLOAT_EQ(contentTop(), 100);
  scroll->setVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(contentTop(), 100 - 500);
}

TEST_F(ScrollTest, DraggingScrollsAndCancelsTheClickOfWhatWasPressed) {
  Input::get().pointerDown(200, 150);
  // The moves add up to 50 pixels, and the content follows by the whole of it, from 100 to 50.
  Input::get().pointerMove(200, 125);
  Input::get().pointerMove(200, 100);
  Input::get().pointerUp(200, 100);
  EXPECT_FLOAT_EQ(contentTop(), 50);
  EXPECT_EQ(clicks, 0);
  tap(200, 120);  // the row's visible part, now 100..150
  EXPECT_EQ(clicks, 1) << "a tap without travel still clicks";
}

TEST_F(ScrollTest, ShortContentRestsAtTheStartAndLimitsFollowSizeChanges) {
  // Starting from the far end makes the shrink matter: 300 pixels of content fit in the 500 pixel
  // view, so the old offset must go back to zero.
  scroll->setVerticalNormalizedPosition(0);
  content->getComponent<RectTransform>()->setSizeDelta({400, 300});
  frames(1);
  EXPECT_FLOAT_EQ(contentTop(), 100);
  Input::get().scroll(200, 300, -3);
  EXPECT_FLOAT_EQ(contentTop(), 100);
}

TEST_F(ScrollTest, AVerticalScrollbarFollowsAndDrivesTheView) {
  GameObject* barObj = panel("Scrollbar", canvas, {500, 100, 20, 500});
  GameObject* handle = box("Handle", barObj, {0, 0, 20, 20});
  auto* bar = barObj->addComponent<Scrollbar>();
  bar->setHandleRect(handle->getComponent<RectTransform>());
  scroll->setVerticalScrollbar(bar);
  EXPECT_NEAR(bar->size(), 500.f / 1500.f, 1e-5);
  EXPECT_FLOAT_EQ(bar->value(), 0);
  Input::get().scroll(200, 300, -100);
  // The bar's value runs opposite to the normalized position: 0 is the top and 1 the bottom.
  EXPECT_FLOAT_EQ(bar->value(), 1);
  bar->setValue(0.5f);
  EXPECT_FLOAT_EQ(contentTop(), 100 - 500);
}

}  // namespace
}  // namespace qm::test
