/*
 * Builds small trees of panels under a canvas and checks which object uiHitTest returns for a
 * point. A hit depends on draw order, the state of the object and its image, the groups and masks
 * above it, and the sort order of its canvas. The expected values come from overlapping boxes,
 * where switching one off exposes the one beneath. The last test goes through Input instead,
 * moving the pointer and asking isPointerOverUI.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace qm::test {
namespace {

using HitTest = UiTest;

TEST_F(HitTest, TheLastDrawnTargetWins) {
  GameObject* back = panel("Back", canvas, {0, 0, 500, 500});
  GameObject* front = panel("Front", canvas, {100, 100, 100, 100});
  GameObject* inner = panel("Inner", back, {300, 300, 50, 50});
  EXPECT_EQ(uiHitTest(150, 150), front);
  EXPECT_EQ(uiHitTest(50, 50), back);
  EXPECT_EQ(uiHitTest(320, 320), inner);
  EXPECT_EQ(uiHitTest(700, 700), nullptr);
  EXPECT_EQ(Input::get().hit(150, 150), front) << "installed as the pointer's hit test";
  // Index 0 puts Front ahead of Back, so Back is drawn later and covers the shared point.
  front->setSiblingIndex(0);
  EXPECT_EQ(uiHitTest(150, 150), back);
}

TEST_F(HitTest, SkipsInactiveObjectsNonTargetsAndDisabledGraphics) {
  GameObject* back = panel("Back", canvas, {0, 0, 500, 500});
  GameObject* front = panel("Front", canvas, {0, 0, 100, 100});
  // Front covers Back at (50, 50), so getting Back proves Front was skipped. Each switch is
  // restored before the next one is tried, so one cause is tested at a time.
  front->setActive(false);
  EXPECT_EQ(uiHitTest(50, 50), back);
  front->setActive(true);
  front->getComponent<Image>()->setRaycastTarget(false);
  EXPECT_EQ(uiHitTest(50, 50), back);
  front->getComponent<Image>()->setRaycastTarget(true);
  front->getComponent<Image>()->setEnabled(false);
  EXPECT_EQ(uiHitTest(50, 50), back);
  // Texts are no targets unless asked.
  GameObject* label = box("Label", canvas, {0, 0, 100, 100});
  // Front's image is still disabled here, which leaves the label as the only thing above Back.
  label->addComponent<Text>()->setText("x");
  EXPECT_EQ(uiHitTest(50, 50), back);
}

TEST_F(HitTest, CanvasGroupsThatDoNotBlockRaycastsHideTheirSubtree) {
  GameObject* back = panel("Back", canvas, {0, 0, 500, 500});
  GameObject* group = box("Group", canvas, {0, 0, 500, 500});
  panel("InGroup", group, {0, 0, 100, 100});
  auto* g = group->addComponent<CanvasGroup>();
  g->setBlocksRaycasts(false);
  EXPECT_EQ(uiHitTest(50, 50), back);
  g->setBlocksRaycasts(true);
  g->setAlpha(0);  // invisible still blocks, as a blocker panel should
  EXPECT_EQ(uiHitTest(50, 50)->name(), "InGroup");
}

TEST_F(HitTest, MasksClipHitsOfTheirChildren) {
  // The viewport has no image, so it is no target itself. Content spans y 100 to 1100 but the mask
  // ends at 300, so (150, 500) lies in the content and still hits nothing.
  GameObject* view = box("Viewport", canvas, {100, 100, 200, 200});
  view->addComponent<RectMask>();
  GameObject* content = panel("Content", view, {0, 0, 200, 1000});
  EXPECT_EQ(uiHitTest(150, 150), content);
  EXPECT_EQ(uiHitTest(150, 500), nullptr) << "below the viewport the content is cut off";
}

TEST_F(HitTest, CanvasesOrderBySortOrder) {
  GameObject* other = GameObject::create("Overlay");
  other->addComponent<RectTransform>();
  auto* oc = other->addComponent<Canvas>();
  GameObject* a = panel("OnMain", canvas, {0, 0, 100, 100});
  GameObject* b = panel("OnOverlay", other, {0, 0, 100, 100});
  EXPECT_EQ(uiHitTest(50, 50), b) << "equal orders: scene order";
  // The overlay still has its default order, so 5 lifts the main canvas above it until the overlay
  // gets 10.
  canvas->getComponent<Canvas>()->setSortOrder(5);
  EXPECT_EQ(uiHitTest(50, 50), a);
  oc->setSortOrder(10);
  EXPECT_EQ(uiHitTest(50, 50), b);
}

TEST_F(HitTest, PointerOverUiFollowsThePointer) {
  panel("Bar", canvas, {0, 0, 1080, 200});
  Input::get().pointerMove(500, 100);
  EXPECT_TRUE(isPointerOverUI());
  Input::get().pointerMove(500, 1000);
  EXPECT_FALSE(isPointerOverUI());
}

}  // namespace
}  // namespace qm::test
