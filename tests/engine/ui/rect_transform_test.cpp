/*
 * Checks how a RectTransform turns anchors, pivot, position and size into a rectangle in canvas
 * pixels, and when a change asks for a redraw. Most tests put a child in a parent of known place
 * and size and compare rect() with numbers worked out by hand. Others cover parents without a box,
 * inherited scale and setting a world position. The redraw tests call takeRedraw first to clear
 * what the setup asked for, so that a later call reports just the change under test.
 */
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace qm::test {
namespace {

using LayoutTest = UiTest;

struct LayoutCase {
  const char* what;
  // The size is the anchor span in the parent plus sizeDelta, so sizeDelta is the full size when
  // both anchors coincide and a difference when they are apart.
  Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
  Rect expected;  // inside a parent box at (100,200) of 400x600
};

TEST_F(LayoutTest, AnchorsPivotAndOffsetsPlaceTheBoxInItsParent) {
  // In the bottom-right case the anchor is the parent's corner (500, 800). The position moves the
  // pivot to (490, 790), and taking off the 40x30 size gives (450, 760). In the inset case the
  // size is 400-40 by 600-40, centred on (300, 500), which gives (120, 220).
  const LayoutCase cases[] = {
      {"point anchor at the top left, pivot top left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {110, 220, 50, 60}},
      {"point anchor in the middle, centred pivot", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {250, 475, 100, 50}},
      {"bottom-right anchor, pivot bottom right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {40, 30}, {450, 760, 40, 30}},
      {"stretch both ways with a 20 pixel inset", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -40}, {120, 220, 360, 560}},
      {"stretch across, fixed height at the top", {0, 0}, {1, 0}, {.5f, 0}, {0, 5}, {0, 80}, {100, 205, 400, 80}},
      {"pivot moves the box around the anchor point", {.5f, 0}, {.5f, 0}, {1, 0}, {0, 0}, {100, 100}, {200, 200, 100, 100}},
  };
  GameObject* parent = box("Parent", canvas, {100, 200, 400, 600});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new child, so no setting carries over from the case before.
    auto* rt = GameObject::create("Child", parent)->addComponent<RectTransform>();
    rt->setAnchors(c.anchorMin, c.anchorMax);
    rt->setPivot(c.pivot);
    rt->setAnchoredPosition(c.position);
    rt->setSizeDelta(c.sizeDelta);
    EXPECT_EQ(rt->rect(), c.expected);
  }
}

TEST_F(LayoutTest, OffsetsMoveOneCornerAndStretchFillsTheParent) {
  GameObject* parent = box("Parent", canvas, {100, 200, 400, 600});
  auto* rt = GameObject::create("Child", parent)->addComponent<RectTransform>();
  rt->stretchToParent();
  EXPECT_EQ(rt->rect(), (Rect{100, 200, 400, 600}));
  // Only the top-left corner moves. The bottom-right stays at (500, 800), so the size shrinks to
  // 390x580.
  rt->setOffsetMin({10, 20});
  EXPECT_EQ(rt->rect(), (Rect{110, 220, 390, 580}));
  // The offset is measured from the parent's bottom-right corner, so negative values move inwards,
  // to (470, 760).
  rt->setOffsetMax({-30, -40});
  EXPECT_EQ(rt->rect(), (Rect{110, 220, 360, 540}));
  EXPECT_EQ(rt->offsetMin(), (Vec2{10, 20}));
  EXPECT_EQ(rt->offsetMax(), (Vec2{-30, -40}));
}

TEST_F(LayoutTest, ObjectsWithoutABoxAreTransparentAndTheCanvasIsTheReference) {
  EXPECT_EQ(canvas->getComponent<RectTransform>()->rect(), (Rect{0, 0, 1080, 1920}));
  GameObject* parent = box("Parent", canvas, {100, 200, 400, 600});
  // This object has no RectTransform, so its child must stretch to the box of the next ancestor
  // that has one.
  GameObject* plain = GameObject::create("NoBox", parent);
  auto* rt = GameObject::create("Child", plain)->addComponent<RectTransform>();
  rt->stretchToParent();
  EXPECT_EQ(rt->rect(), (Rect{100, 200, 400, 600}));
  // Outside any canvas, the canvas size is the reference too.
  auto* loose = GameObject::create("Loose")->addComponent<RectTransform>();
  loose->stretchToParent();
  EXPECT_EQ(loose->rect(), (Rect{0, 0, 1080, 1920}));
}

TEST_F(LayoutTest, ScaleAppliesAboutThePivotToTheBoxAndItsChildren) {
  GameObject* parent = box("Parent", canvas, {100, 100, 200, 200});
  auto* prt = parent->getComponent<RectTransform>();
  prt->setPivot({.5f, .5f});
  prt->setAnchoredPosition({200, 200});  // same place with a centred pivot
  // Doubling about the pivot at (200, 200) pushes the edges from 100 and 300 out to 0 and 400.
  prt->setLocalScale({2, 2});
  EXPECT_EQ(prt->rect(), (Rect{0, 0, 400, 400}));
  GameObject* child = box("Child", parent, {0, 0, 50, 50});
  EXPECT_EQ(child->getComponent<RectTransform>()->rect(), (Rect{0, 0, 100, 100}));
  EXPECT_EQ(child->getComponent<RectTransform>()->worldScale(), (Vec2{2, 2}));
}

TEST_F(LayoutTest, WorldPositionOfThePivotRoundTripsUnderAScaledParent) {
  GameObject* parent = box("Parent", canvas, {100, 100, 200, 200});
  parent->getComponent<RectTransform>()->setLocalScale({1.5f, 1.5f});
  GameObject* child = box("Coin", parent, {10, 10, 40, 40});
  auto* rt = child->getComponent<RectTransform>();
  rt->setPivot({.5f, .5f});
  // The setter must undo the parent's origin and scale: (700-100)/1.5 = 400 and (900-100)/1.5 =
  // 533.33. That second value is not exact in a float, hence the tolerances below.
  rt->setWorldPosition({700, 900});
  Vec2 p = rt->worldPosition();
  EXPECT_NEAR(p.x, 700, 1e-3);
  EXPECT_NEAR(p.y, 900, 1e-3);
  Rect r = rt->rect();
  EXPECT_NEAR(r.x + r.w / 2, 700, 1e-3);
  EXPECT_NEAR(r.w, 60, 1e-3);
}

TEST_F(LayoutTest, ChangesAskForARedraw) {
  auto* rt = box("B", canvas, {0, 0, 10, 10})->getComponent<RectTransform>();
  engine->takeRedraw();
  rt->setSizeDelta({10, 10});
  EXPECT_FALSE(engine->takeRedraw()) << "an unchanged value is no change";
  rt->setSizeDelta({20, 10});
  EXPECT_TRUE(engine->takeRedraw());
}

// What cannot be seen does not cost a drawing: a hidden counter's text changing every second asks for none.
TEST_F(LayoutTest, AHiddenTextsChangeAsksForNoRedrawUntilItIsShown) {
  GameObject* label = box("Counter", canvas, {0, 0, 100, 40});
  Text* text = label->addComponent<Text>();
  label->setActive(false);
  // Creating and hiding the label may have asked for a redraw, so that is cleared before the text
  // changes.
  engine->takeRedraw();
  text->setText("61");
  EXPECT_FALSE(engine->takeRedraw());
  // Showing the label has to ask for the drawing that the hidden change did not.
  label->setActive(true);
  EXPECT_TRUE(engine->takeRedraw());
  EXPECT_EQ(text->text(), "61");
}

}  // namespace
}  // namespace qm::test
