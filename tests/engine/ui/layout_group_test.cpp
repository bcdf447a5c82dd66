/*
 * Places children in layout groups, runs updateUiLayout and compares the resulting rectangles with
 * sums worked out by hand. The tests call updateUiLayout again after changing a group's settings,
 * before reading rectangles. Rectangles are in canvas pixels, so a parent's own position is part
 * of the expected numbers.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace qm::test {
namespace {

using LayoutGroupTest = UiTest;

Rect rectOf(GameObject* o) { return o->getComponent<RectTransform>()->rect(); }

TEST_F(LayoutGroupTest, VerticalGroupStacksActiveChildrenWithPaddingAndSpacing) {
  GameObject* list = box("List", canvas, {100, 100, 400, 1000});
  auto* g = list->addComponent<VerticalLayoutGroup>();
  // The order is left, top, right, bottom. A starts at 100+10, 100+20 and is 400-10-10 = 380 wide.
  g->setPadding({10, 20, 10, 0});
  g->setSpacing(5);
  g->setControlChildWidth(true);
  GameObject* a = box("A", list, {0, 0, 50, 100});
  GameObject* hidden = box("Hidden", list, {0, 0, 50, 100});
  GameObject* b = box("B", list, {0, 0, 50, 40});
  // An inactive child takes neither height nor spacing: B starts at 120+100+5 = 225, and the
  // preferred height is 20+100+5+40 = 165.
  hidden->setActive(false);
  updateUiLayout();
  EXPECT_EQ(rectOf(a), (Rect{110, 120, 380, 100}));
  EXPECT_EQ(rectOf(b), (Rect{110, 225, 380, 40}));
  EXPECT_EQ(g->preferredSize(), (Vec2{400, 165}));
}

TEST_F(LayoutGroupTest, HorizontalGroupAlignsItsBlockAndSharesSizeWhenControlling) {
  GameObject* bar = box("Bar", canvas, {0, 0, 1000, 100});
  auto* g = bar->addComponent<HorizontalLayoutGroup>();
  g->setSpacing(10);
  // The row is 200+10+100 = 310 wide, so it starts at (1000-310)/2 = 345. Height is centred per
  // child: (100-50)/2 = 25 for A and (100-80)/2 = 10 for B.
  g->setChildAlignment(TextAnchor::MiddleCenter);
  GameObject* a = box("A", bar, {0, 0, 200, 50});
  GameObject* b = box("B", bar, {0, 0, 100, 80});
  updateUiLayout();
  EXPECT_EQ(rectOf(a), (Rect{345, 25, 200, 50}));
  EXPECT_EQ(rectOf(b), (Rect{555, 10, 100, 80}));
  // With both sizes controlled, the children's own sizes no longer count: each gets (1000-10)/2 =
  // 495 of the width and the full height.
  g->setControlChildWidth(true);
  g->setControlChildHeight(true);
  updateUiLayout();
  EXPECT_EQ(rectOf(a), (Rect{0, 0, 495, 100}));
  EXPECT_EQ(rectOf(b), (Rect{505, 0, 495, 100}));
}

TEST_F(LayoutGroupTest, GridFillsRowsByConstraint) {
  GameObject* grid = box("Grid", canvas, {0, 0, 700, 1000});
  auto* g = grid->addComponent<GridLayoutGroup>();
  // Three columns need 3*200+2*20 = 640, while a fourth would need 860. The cells' own 1x1 size is
  // replaced by this one.
  g->setCellSize({200, 100});
  g->setSpacing({20, 10});
  std::vector<GameObject*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(box("Cell", grid, {0, 0, 1, 1}));
  updateUiLayout();
  EXPECT_EQ(g->gridSize(5), (std::pair<int, int>{3, 2})) << "three 200-wide cells fit in 700";
  EXPECT_EQ(rectOf(cells[2]), (Rect{440, 0, 200, 100}));
  EXPECT_EQ(rectOf(cells[3]), (Rect{0, 110, 200, 100}));
  g->setConstraint(GridConstraint::FixedColumnCount);
  // Two columns put five cells in three rows, so the last starts at 2*(100+10) = 220 and the
  // preferred size is 2*200+20 by 3*100+2*10.
  g->setConstraintCount(2);
  updateUiLayout();
  EXPECT_EQ(rectOf(cells[4]), (Rect{0, 220, 200, 100}));
  EXPECT_EQ(g->preferredSize(), (Vec2{420, 320}));
}

TEST_F(LayoutGroupTest, ContentSizeFitterGrowsScrollContentWithItsRows) {
  GameObject* content = box("Content", canvas, {0, 0, 400, 10});
  auto* g = content->addComponent<VerticalLayoutGroup>();
  g->setSpacing(10);
  // Only the height is fitted, growing from 10 to 4*100+3*10 = 430, while the width stays 400.
  content->addComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  for (int i = 0; i < 4; ++i) box("Row", content, {0, 0, 400, 100});
  updateUiLayout();
  EXPECT_EQ(rectOf(content), (Rect{0, 0, 400, 430}));
}

}  // namespace
}  // namespace qm::test
