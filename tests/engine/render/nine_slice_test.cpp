/*
 * Checks how a picture is cut into at most nine source and destination pairs, and the alpha of
 * generated rounded-rectangle masks. Borders are given as left, top, right, bottom, and pieces
 * come back row by row, so with all nine present index 4 is the middle.
 */
#include "engine/render/nine_slice.h"

#include <gtest/gtest.h>

#include "engine/render/rounded_mask.h"
#include "render_test_support.h"

namespace qm {
namespace {

TEST(NineSlice, CornersKeepTheirSizeAndTheMiddleStretches) {
  auto pieces = nineSlice({0, 0, 30, 30}, {10, 10, 10, 10}, {100, 100, 300, 200}, {10, 10, 10, 10});
  ASSERT_EQ(pieces.size(), 9u);
  EXPECT_EQ(pieces[0].source, (Rect{0, 0, 10, 10}));
  EXPECT_EQ(pieces[0].dest, (Rect{100, 100, 10, 10}));
  // The far corner is placed from the destination's end: 100 + 300 - 10 = 390 and 100 + 200 - 10 =
  // 290.
  EXPECT_EQ(pieces[8].dest, (Rect{390, 290, 10, 10}));
  EXPECT_EQ(pieces[4].source, (Rect{10, 10, 10, 10}));
  EXPECT_EQ(pieces[4].dest, (Rect{110, 110, 280, 180}));
}

TEST(NineSlice, BordersShrinkEvenlyInASmallDestination) {
  auto pieces = nineSlice({0, 0, 30, 30}, {10, 10, 20, 10}, {0, 0, 15, 100}, {10, 10, 20, 10});
  // 10 + 20 does not fit 15: both halve; the middle column vanishes.
  ASSERT_EQ(pieces.size(), 6u);
  // Only the horizontal borders scale, by 15 / 30; the vertical ones fit, so the height stays 10.
  EXPECT_EQ(pieces[0].dest, (Rect{0, 0, 5, 10}));
  EXPECT_EQ(pieces[1].dest, (Rect{5, 0, 10, 10}));
}

TEST(NineSlice, MissingBordersLeaveFewerPieces) {
  auto pieces = nineSlice({0, 0, 30, 30}, {0, 5, 0, 5}, {0, 0, 60, 60}, {0, 5, 0, 5});
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[1].dest, (Rect{0, 5, 60, 50}));
}

TEST(RoundedMask, CornersAreCutSmoothlyAndEdgesAreSolid) {
  RgbaImage mask = roundedRectMask(8, 8, 0);
  // Two 8-pixel corners plus one middle pixel make 17.
  ASSERT_EQ(mask.width, 17);
  auto alpha = [&](int x, int y) { return mask.pixels[(static_cast<size_t>(y) * 17 + static_cast<size_t>(x)) * 4 + 3]; };
  EXPECT_EQ(alpha(0, 0), 0);       // outside the quarter circle
  EXPECT_EQ(alpha(8, 8), 255);     // middle
  EXPECT_EQ(alpha(8, 0), 255);     // straight top edge
  EXPECT_EQ(alpha(0, 8), 255);     // straight left edge
  int partial = 0;
  for (int i = 0; i < 8; ++i) partial += alpha(i, i) > 0 && alpha(i, i) < 255;
  EXPECT_GE(partial, 1) << "the curve is smoothed";
}

TEST(RoundedMask, AnOutlineHasABandOfItsThicknessAndAHollowMiddle) {
  RgbaImage mask = roundedRectMask(6, 6, 2);
  auto alpha = [&](int x, int y) { return mask.pixels[(static_cast<size_t>(y) * 13 + static_cast<size_t>(x)) * 4 + 3]; };
  // At the top edge, rows 0 and 1 form the 2-pixel band and row 2 is already clear.
  EXPECT_EQ(alpha(6, 0), 255);
  EXPECT_EQ(alpha(6, 1), 255);
  EXPECT_EQ(alpha(6, 2), 0);
  EXPECT_EQ(alpha(6, 6), 0);
}

}  // namespace
}  // namespace qm
