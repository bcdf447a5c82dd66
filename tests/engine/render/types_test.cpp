/*
 * Checks the small value types that drawing relies on: colours parsed from hex text, rectangle
 * intersection, and the mapping between a fixed portrait canvas and an output of another size. The
 * canvas is scaled evenly and centred, so an output of another shape gets bars on two sides.
 */
#include "engine/render/types.h"

#include <gtest/gtest.h>

#include "engine/render/canvas_transform.h"
#include "render_test_support.h"

namespace qm {
namespace {

struct HexCase {
  const char* text;
  std::optional<Color> expected;
};

// Short forms double each digit: #F80 is read as FF 88 00, that is 255, 136, 0. A missing alpha
// means opaque.
TEST(ColorFromHex, ParsesTheTagFormsAndRejectsTheRest) {
  const HexCase cases[] = {
      {"#FF8000", Color::rgba8(255, 128, 0)},
      {"#ff800080", Color::rgba8(255, 128, 0, 128)},
      {"#F80", Color::rgba8(255, 136, 0)},
      {"#F808", Color::rgba8(255, 136, 0, 136)},
      {"#000000", Color::black()},
      {"FF8000", std::nullopt},     // no '#'
      {"#FF80", Color::rgba8(255, 255, 136, 0)},  // four digits are #RGBA
      {"#FF800", std::nullopt},     // five digits
      {"#GG0000", std::nullopt},
      {"#", std::nullopt},
      {"", std::nullopt},
      {"#FF8000FF00", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Color::fromHex(c.text), c.expected);
  }
}

// The four bytes differ, so swapped channels would show, and they must come back without being off
// by one.
TEST(ColorFromHex, ByteValuesSurviveTheRoundTrip) {
  auto c = Color::fromHex("#0180FE7F");
  ASSERT_TRUE(c);
  EXPECT_EQ(toByte(c->r), 0x01);
  EXPECT_EQ(toByte(c->g), 0x80);
  EXPECT_EQ(toByte(c->b), 0xFE);
  EXPECT_EQ(toByte(c->a), 0x7F);
}

TEST(RectIntersect, OverlapTouchAndDisjoint) {
  Rect a{0, 0, 100, 50};
  EXPECT_EQ(a.intersect({50, 25, 100, 100}), (Rect{50, 25, 50, 25}));
  EXPECT_EQ(a.intersect({10, 10, 5, 5}), (Rect{10, 10, 5, 5}));
  EXPECT_TRUE(a.intersect({100, 0, 10, 10}).empty());  // touching edges share no pixel
  EXPECT_TRUE(a.intersect({200, 200, 10, 10}).empty());
  // Plain subtraction would give a width of 100 - 200 = -100 here; the result must not go
  // negative.
  EXPECT_GE(a.intersect({200, 200, 10, 10}).w, 0.f);
}

struct CanvasCase {
  PixelSize output;
  float scale;
  Vec2 offset;
};

// The scale is the smaller of the two ratios. For 600x480 the height decides: 480 / 1920 = 0.25,
// the canvas is 270 px wide, and (600 - 270) / 2 = 165 is left on each side. For 540x1200 the
// width decides, giving 0.5 and bars of (1200 - 960) / 2 = 120.
TEST(CanvasTransform, FitsThePortraitCanvasKeepingItsAspect) {
  const CanvasCase cases[] = {
      {{1080, 1920}, 1.f, {0, 0}},
      {{540, 960}, 0.5f, {0, 0}},
      {{600, 480}, 0.25f, {165, 0}},   // wide window: bars left and right
      {{540, 1200}, 0.5f, {0, 120}},   // tall phone: bars above and below
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.output.width) + "x" + std::to_string(c.output.height));
    CanvasTransform t(kCanvasReferenceSize, c.output);
    EXPECT_FLOAT_EQ(t.scale(), c.scale);
    EXPECT_FLOAT_EQ(t.offset().x, c.offset.x);
    EXPECT_FLOAT_EQ(t.offset().y, c.offset.y);
    Vec2 p = t.canvasToScreen(Vec2{1080, 1920});
    EXPECT_FLOAT_EQ(p.x, c.offset.x + 1080 * c.scale);
    Vec2 back = t.screenToCanvas(t.canvasToScreen(Vec2{123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-3);
    EXPECT_NEAR(back.y, 456, 1e-3);
  }
}

// Points are not clamped to the canvas: with scale 0.25 and offset 165, x = 10 maps to (10 - 165)
// / 0.25 = -620 and x = 590 to 1700.
TEST(CanvasTransform, PointsOnTheBarsMapOutsideTheCanvas) {
  CanvasTransform t(kCanvasReferenceSize, {600, 480});
  Vec2 left = t.screenToCanvas(Vec2{10, 100});
  EXPECT_LT(left.x, 0);
  Vec2 right = t.screenToCanvas(Vec2{590, 100});
  EXPECT_GT(right.x, 1080);
  Rect r = t.screenToCanvas(t.viewport());
  EXPECT_NEAR(r.x, 0, 1e-3);
  EXPECT_NEAR(r.w, 1080, 1e-3);
}

// With no output size the scale falls back to 1, so x = 5 maps to itself.
TEST(CanvasTransform, AnEmptyOutputDoesNotDivideByZero) {
  CanvasTransform t(kCanvasReferenceSize, {0, 0});
  EXPECT_FLOAT_EQ(t.scale(), 1.f);
  Vec2 p = t.screenToCanvas(Vec2{5, 5});
  EXPECT_FLOAT_EQ(p.x, 5);
}

}  // namespace
}  // namespace qm
