/*
 * Draws through the real renderer into an offscreen target and judges the result by the pixels
 * read back. Tests give drawing positions in canvas units, on a canvas of 1080 by 1920, but
 * inspect output pixels, so most expected positions are half the drawn ones. Each frame() call
 * clears to a known background, draws, and replaces the stored pixels that at() and lit() then
 * look at. Cache tests reopen the target with small limits and read its counters, and warnings are
 * checked through captured log records.
 */
#include "engine/render/sdl_renderer.h"

#include <gtest/gtest.h>

#include "engine/render/font.h"
#include "engine/render/offscreen.h"
#include "engine/render/render_assets.h"
#include "engine/render/sprite.h"
#include "engine/resources.h"
#include "render_test_support.h"

namespace qm {
namespace {

using render_test::LogCapture;
using render_test::near;
using render_test::Pixel;
using render_test::pixelOf;

const Color kBackground = Color::rgba8(20, 30, 40);
const Color kRed = Color::rgba8(255, 0, 0);
const Color kGreen = Color::rgba8(0, 255, 0);
const Color kBlue = Color::rgba8(0, 0, 255);

// An offscreen target at half the canvas size unless told otherwise: canvas (x, y) is output (x/2, y/2).
class OffscreenDrawing : public ::testing::Test {
 protected:
  // Replaces the current target, so a test can call it again for another size or other cache
  // limits. A failed assertion leaves only this function: GoogleTest skips the body when that
  // happens during SetUp, but a test calling open() itself carries on.
  void open(int width, int height, const RendererCacheLimits& limits = {}) {
    std::string error;
    target = SdlRenderer::createOffscreen(width, height, error, limits);
    ASSERT_TRUE(target) << error;
    size = {width, height};
  }
  void SetUp() override { open(540, 960); }

  // Draws one frame on the background and reads it back.
  template <class Draw>
  void frame(Draw draw) {
    // The read-back comes after endFrame(), so it sees the finished frame, including what
    // endFrame() itself reports or resets.
    target->beginFrame(kBackground);
    draw(*target);
    target->endFrame();
    pixels = target->readPixels();
  }
  // Takes output pixels, not canvas units, and reads the last frame drawn.
  Pixel at(int x, int y) const { return render_test::pixelAt(pixels, size.width, x, y); }
  // Black bars count as lit too: the background's blue is 40, and a difference of 40 exceeds the
  // tolerance of 24 in litArea().
  render_test::LitArea lit() const { return render_test::litArea(pixels, size.width, size.height, pixelOf(kBackground)); }

  std::unique_ptr<SdlRenderer> target;
  PixelSize size;
  std::vector<uint8_t> pixels;
  LogCapture logs;
};

// ---- rects and the canvas

struct FillCase {
  // An output size, with the place where the same canvas rectangle must appear on it.
  PixelSize output;
  Rect expectOnScreen;  // where canvas rect {400, 800, 200, 400} lands
  int barPixels;        // black letterbox bars differ from the background too
};

// The scale is the smaller of the two axis ratios. For 600x480 that is 480 / 1920 = 0.25, so the
// canvas is 270 pixels wide and (600 - 270) / 2 = 165 remain on either side; canvas x 400 then
// lands at 165 + 100 = 265.
TEST_F(OffscreenDrawing, FilledRectLandsWhereTheCanvasScaleSays) {
  const FillCase cases[] = {
      {{540, 960}, {200, 400, 100, 200}, 0},
      {{270, 480}, {100, 200, 50, 100}, 0},
      {{600, 480}, {165 + 100, 200, 50, 100}, 2 * 165 * 480},  // letterboxed: 165 px bars on both sides
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.output.width) + "x" + std::to_string(c.output.height));
    open(c.output.width, c.output.height);
    frame([](Renderer& r) { r.fillRect({400, 800, 200, 400}, kRed); });
    ASSERT_EQ(pixels.size(), static_cast<size_t>(c.output.width * c.output.height * 4));
    const Rect& e = c.expectOnScreen;
    int x0 = static_cast<int>(e.x), y0 = static_cast<int>(e.y);
    int x1 = static_cast<int>(e.right()), y1 = static_cast<int>(e.bottom());
    // Two opposite corners must be filled and their neighbours just outside left alone, which
    // catches an offset of a single pixel.
    EXPECT_TRUE(near(at(x0, y0), pixelOf(kRed)));
    EXPECT_TRUE(near(at(x1 - 1, y1 - 1), pixelOf(kRed)));
    EXPECT_TRUE(near(at(x0 - 1, y0), pixelOf(kBackground)));
    EXPECT_TRUE(near(at(x1, y1 - 1), pixelOf(kBackground)));
    EXPECT_TRUE(near(at(x0, y1), pixelOf(kBackground)));
    auto area = lit();
    // The exact count also rules out stray pixels elsewhere. In the letterboxed case it is 50 *
    // 100 + 158400 = 163400.
    EXPECT_EQ(area.count, static_cast<int>(e.w * e.h) + c.barPixels);
  }
}

TEST_F(OffscreenDrawing, LetterboxBarsStayBlackAndDrawingCannotReachThem) {
  open(600, 480);
  // The rectangle overshoots the canvas on all four sides, so red would show in the bars if
  // drawing were not confined.
  frame([](Renderer& r) { r.fillRect({-500, -500, 3000, 3000}, kRed); });
  EXPECT_TRUE(near(at(10, 240), pixelOf(Color::black())));
  EXPECT_TRUE(near(at(590, 240), pixelOf(Color::black())));
  EXPECT_TRUE(near(at(300, 240), pixelOf(kRed)));
  // The two conversions are checked at opposite canvas edges: output x 165 is canvas 0, and canvas
  // 1080 is 165 + 1080 * 0.25 = 435.
  EXPECT_FLOAT_EQ(target->screenToCanvas(Vec2{165, 0}).x, 0);
  EXPECT_FLOAT_EQ(target->canvasToScreen(Vec2{1080, 1920}).x, 435);
}

TEST_F(OffscreenDrawing, TranslucentFillsBlend) {
  frame([](Renderer& r) {
    // Black comes first to make the blend predictable: half-transparent white over it gives about
    // 128. The fully clear fill at the end must change nothing.
    r.fillRect({0, 0, 200, 200}, Color::black());
    r.fillRect({0, 0, 200, 200}, Color::white().withAlpha(0.5f));
    r.fillRect({0, 0, 200, 200}, Color::clear());
  });
  EXPECT_TRUE(near(at(50, 50), Pixel{128, 128, 128, 255}, 3));
}

// ---- clipping

TEST_F(OffscreenDrawing, NestedClipsIntersectAndPopRestores) {
  frame([](Renderer& r) {
    r.pushClip({0, 0, 400, 400});
    r.pushClip({200, 200, 400, 400});  // only {200,200}-{400,400} of it is inside the first
    // Covers the whole canvas, so what turns red is exactly the clip in force.
    r.fillRect({0, 0, 1080, 1920}, kRed);
    r.popClip();
    r.fillRect({0, 600, 1080, 100}, kGreen);  // the first clip holds again: nothing at y 600
    r.fillRect({0, 300, 1080, 50}, kBlue);
    r.popClip();
  });
  EXPECT_TRUE(near(at(100, 100), pixelOf(kRed)));    // canvas 200..400 -> output 100..200
  EXPECT_TRUE(near(at(199, 199), pixelOf(kRed)));
  // One pixel left of the inner clip, yet inside the outer one: red here would mean the second
  // clip was ignored.
  EXPECT_TRUE(near(at(99, 120), pixelOf(kBackground)));
  EXPECT_TRUE(near(at(210, 120), pixelOf(kBackground)));
  EXPECT_TRUE(near(at(50, 160), pixelOf(kBlue)));    // canvas y 300..350, x 0..400
  EXPECT_TRUE(near(at(250, 160), pixelOf(kBackground)));
  EXPECT_TRUE(near(at(50, 320), pixelOf(kBackground)));
}

// An empty intersection must mean that nothing is drawn, not that clipping is off. Both a plain
// and a rounded rectangle are tried.
TEST_F(OffscreenDrawing, DisjointClipsDrawNothing) {
  frame([](Renderer& r) {
    r.pushClip({0, 0, 100, 100});
    r.pushClip({500, 500, 100, 100});
    r.fillRect({0, 0, 1080, 1920}, kRed);
    r.drawRoundedRect({0, 0, 1080, 1920}, 40, kRed);
    r.popClip();
    r.popClip();
  });
  EXPECT_EQ(lit().count, 0);
}

// The first pop has nothing to undo and the push is never popped; each mistake must be logged
// once, and neither may stop the frame.
TEST_F(OffscreenDrawing, UnbalancedClipsAreReportedAndDoNotLeakIntoTheNextFrame) {
  frame([](Renderer& r) {
    r.popClip();
    r.pushClip({0, 0, 10, 10});
  });
  EXPECT_EQ(logs->count(log::Level::Warning, "popClip without"), 1u);
  EXPECT_EQ(logs->count(log::Level::Warning, "still pushed"), 1u);
  frame([](Renderer& r) { r.fillRect({0, 0, 1080, 1920}, kRed); });
  // This is canvas (600, 1000), far outside the forgotten 10x10 clip, so red shows the new frame
  // began unclipped.
  EXPECT_TRUE(near(at(300, 500), pixelOf(kRed)));
}

// ---- rounded rects

TEST_F(OffscreenDrawing, RoundedRectCutsItsCornersOnly) {
  // Output 200x200 at (50, 50) with 50 px corners.
  frame([](Renderer& r) { r.drawRoundedRect({100, 100, 400, 400}, 100, kRed); });
  EXPECT_TRUE(near(at(51, 51), pixelOf(kBackground), 30));  // corner pixel cut away
  // The corner's centre is output (100, 100). This pixel is about 53 away, just beyond the radius
  // of 50, while (80, 80) is about 28 away and so filled.
  EXPECT_TRUE(near(at(62, 62), pixelOf(kBackground), 30));
  EXPECT_TRUE(near(at(80, 80), pixelOf(kRed)));             // inside the quarter circle
  EXPECT_TRUE(near(at(150, 50), pixelOf(kRed)));            // straight edges
  EXPECT_TRUE(near(at(50, 150), pixelOf(kRed)));
  EXPECT_TRUE(near(at(150, 150), pixelOf(kRed)));
  EXPECT_TRUE(near(at(248, 248), pixelOf(kBackground), 30));
  EXPECT_TRUE(near(at(49, 150), pixelOf(kBackground)));
  EXPECT_TRUE(near(at(250, 150), pixelOf(kBackground)));
}

TEST_F(OffscreenDrawing, StrokedRoundedRectLeavesTheMiddleOpen) {
  // In output pixels the outline's top band covers y 50 to 59, and its right band x 240 to 249.
  frame([](Renderer& r) { r.strokeRoundedRect({100, 100, 400, 400}, 60, 20, kGreen); });
  EXPECT_TRUE(near(at(150, 52), pixelOf(kGreen)));   // the band is 10 px wide
  EXPECT_TRUE(near(at(150, 65), pixelOf(kBackground)));
  EXPECT_TRUE(near(at(150, 150), pixelOf(kBackground)));
  EXPECT_TRUE(near(at(247, 150), pixelOf(kGreen)));
}

TEST_F(OffscreenDrawing, RadiusLargerThanHalfTheRectMakesAPill) {
  // The radius is limited to half the shorter side: 50 canvas units, or 25 output pixels. The left
  // end's centre is then (75, 75), and (52, 52) lies about 32 from it, outside the curve.
  frame([](Renderer& r) { r.drawRoundedRect({100, 100, 400, 100}, 500, kRed); });
  EXPECT_TRUE(near(at(52, 52), pixelOf(kBackground), 30));
  EXPECT_TRUE(near(at(150, 75), pixelOf(kRed)));
  EXPECT_TRUE(near(at(52, 75), pixelOf(kRed), 60));  // middle of the round end
}

// ---- sprites

// 40x40: 10 px red corners, green edges, blue middle.
std::shared_ptr<Sprite> framedSprite(float pixelsPerUnit = 100) {
  RgbaImage image = render_test::solidImage(40, 40, kGreen);
  render_test::paint(image, 10, 10, 30, 30, kBlue);
  for (int cx : {0, 30}) {
    for (int cy : {0, 30}) render_test::paint(image, cx, cy, cx + 10, cy + 10, kRed);
  }
  return std::make_shared<Sprite>(std::move(image), SliceBorder{10, 10, 10, 10}, pixelsPerUnit);
}

TEST_F(OffscreenDrawing, SlicedSpriteKeepsItsCornersUnscaled) {
  auto sprite = framedSprite();
  SpriteDrawOptions sliced;
  sliced.sliced = true;
  // Output {50, 50, 200, 100}; corners 10 canvas px = 5 output px.
  frame([&](Renderer& r) { r.drawSprite(*sprite, {100, 100, 400, 200}, sliced); });
  // Corners are 5 output pixels wide, so 50 to 54 is red at the top left, and at the bottom right
  // x 245 to 249 and y 145 to 149.
  EXPECT_TRUE(near(at(50, 50), pixelOf(kRed), 8));
  EXPECT_TRUE(near(at(54, 54), pixelOf(kRed), 8));
  EXPECT_TRUE(near(at(245, 145), pixelOf(kRed), 8));
  EXPECT_TRUE(near(at(249, 149), pixelOf(kRed), 8));
  EXPECT_TRUE(near(at(60, 52), pixelOf(kGreen), 8));   // top edge right after the corner
  EXPECT_TRUE(near(at(150, 52), pixelOf(kGreen), 8));
  EXPECT_TRUE(near(at(52, 100), pixelOf(kGreen), 8));  // left edge
  EXPECT_TRUE(near(at(60, 60), pixelOf(kBlue), 8));
  EXPECT_TRUE(near(at(150, 100), pixelOf(kBlue), 8));

  // The same sprite stretched plainly scales its corners with it.
  frame([&](Renderer& r) { r.drawSprite(*sprite, {100, 100, 400, 200}); });
  // Stretched whole, 40 sprite pixels fill 200 output pixels across, so the red corner reaches x
  // 100 and this point, green when sliced, turns red.
  EXPECT_TRUE(near(at(60, 52), pixelOf(kRed), 8));
}

TEST_F(OffscreenDrawing, PixelsPerUnitScalesTheBorder) {
  auto sprite = framedSprite(50);  // border is 20 canvas px = 10 output px
  SpriteDrawOptions sliced;
  sliced.sliced = true;
  frame([&](Renderer& r) { r.drawSprite(*sprite, {100, 100, 400, 200}, sliced); });
  // Red only because the border doubled: with the default scale the corner would end at 55 and
  // this point would be blue.
  EXPECT_TRUE(near(at(58, 58), pixelOf(kRed), 8));
  EXPECT_TRUE(near(at(70, 52), pixelOf(kGreen), 8));
}

TEST_F(OffscreenDrawing, TintSourceRectAndRotation) {
  // Red left half and blue right half, so the colour shows which part of the sprite was drawn and
  // which way round.
  RgbaImage halves = render_test::solidImage(40, 20, kRed);
  render_test::paint(halves, 20, 0, 40, 20, kBlue);
  Sprite sprite(std::move(halves));
  frame([&](Renderer& r) {
    r.fillRect({0, 0, 1080, 1920}, Color::black());
    SpriteDrawOptions tinted;
    tinted.tint = Color::white().withAlpha(0.5f);
    r.drawSprite(sprite, {0, 0, 400, 200}, tinted);
    SpriteDrawOptions source;
    // Given in the sprite's own pixels: its right, blue half.
    source.source = Rect{20, 0, 20, 20};
    r.drawSprite(sprite, {0, 400, 400, 200}, source);
    SpriteDrawOptions turned;
    // In degrees. The half turn keeps the sprite within its rectangle and swaps its ends.
    turned.rotation = 180;
    r.drawSprite(sprite, {0, 800, 400, 200}, turned);
  });
  EXPECT_TRUE(near(at(20, 50), Pixel{128, 0, 0, 255}, 4));  // half-transparent red over black
  EXPECT_TRUE(near(at(20, 250), pixelOf(kBlue), 8));        // only the blue half, stretched
  EXPECT_TRUE(near(at(180, 250), pixelOf(kBlue), 8));
  EXPECT_TRUE(near(at(20, 450), pixelOf(kBlue), 8));        // turned: blue now on the left
  EXPECT_TRUE(near(at(180, 450), pixelOf(kRed), 8));
}

TEST_F(OffscreenDrawing, ASpriteReachingFarOffTheCanvasShowsJustItsVisiblePartMirroredOrNot) {
  // Four upright bands over a black lower half; drawn 100 canvas pixels to a sprite pixel, far past the
  // canvas's top-left corner: the blue band's right half and the white band's left half show at the top.
  RgbaImage bands = render_test::solidImage(40, 40, Color::black());
  const Color white = Color::white();
  render_test::paint(bands, 0, 0, 10, 20, kRed);
  render_test::paint(bands, 10, 0, 20, 20, kGreen);
  render_test::paint(bands, 20, 0, 30, 20, kBlue);
  render_test::paint(bands, 30, 0, 40, 20, white);
  Sprite sprite(std::move(bands));
  // The canvas's left edge falls on sprite x 2500 / 100 = 25 and its top on y 15. The blue band
  // ends at sprite x 30, which is canvas 500 or output 250, hence samples at 200 and 300. The
  // black half starts at sprite y 20, also output 250.
  const Rect far{-2500, -1500, 4000, 4000};
  struct Case {
    bool mirrored;
    Color left, right;
  } cases[] = {{false, kBlue, white}, {true, kGreen, kRed}};
  for (const auto& c : cases) {
    SpriteDrawOptions options;
    // Mirroring turns sprite x 25 into 40 - 25 = 15, inside the green band; the change to red at
    // 10 again falls on output 250.
    options.flipX = c.mirrored;
    frame([&](Renderer& r) { r.drawSprite(sprite, far, options); });
    EXPECT_TRUE(near(at(5, 5), pixelOf(c.left), 8)) << c.mirrored;
    EXPECT_TRUE(near(at(200, 200), pixelOf(c.left), 8)) << c.mirrored;
    EXPECT_TRUE(near(at(300, 200), pixelOf(c.right), 8)) << c.mirrored;
    EXPECT_TRUE(near(at(535, 5), pixelOf(c.right), 8)) << c.mirrored;
    EXPECT_TRUE(near(at(200, 300), pixelOf(Color::black()), 8)) << c.mirrored << ": the lower half";
    EXPECT_TRUE(near(at(535, 955), pixelOf(Color::black()), 8)) << c.mirrored;
  }
}

TEST_F(OffscreenDrawing, SpriteTexturesAreMadeOnceAndBounded) {
  RendererCacheLimits limits;
  limits.spriteTextures = 3;
  open(540, 960, limits);
  std::vector<std::shared_ptr<Sprite>> sprites;
  // The sprites stay alive throughout, so only the limit can hold the count at 3, not sprites
  // going away.
  for (int i = 0; i < 5; ++i) sprites.push_back(std::make_shared<Sprite>(render_test::solidImage(4, 4, kRed)));
  frame([&](Renderer& r) {
    r.drawSprite(*sprites[0], {0, 0, 10, 10});
    r.drawSprite(*sprites[0], {20, 0, 10, 10});
  });
  EXPECT_EQ(target->cachedSpriteTextures(), 1u);
  frame([&](Renderer& r) {
    for (const auto& s : sprites) r.drawSprite(*s, {0, 0, 10, 10});
  });
  EXPECT_EQ(target->cachedSpriteTextures(), 3u);
}

// The software renderer keeps a sprite stretched to the size it is drawn at: the pictures are the very
// pixels of stretching it anew each time (a renderer that keeps none), and a second picture stretches
// nothing again.
TEST_F(OffscreenDrawing, KeptStretchesDrawTheSamePixelsAsStretchingAnew) {
  // A translucent ground with opaque bands makes both colour and alpha matter when the picture is
  // scaled and blended.
  RgbaImage bands = render_test::solidImage(8, 8, Color::rgba8(250, 250, 250, 120));
  render_test::paint(bands, 0, 0, 3, 8, kRed);
  render_test::paint(bands, 3, 0, 5, 4, kGreen);
  Sprite sprite(std::move(bands));
  Sprite panel(render_test::solidImage(12, 12, kBlue), SliceBorder{4, 4, 4, 4});
  auto draw = [&](Renderer& r) {
    r.drawSprite(sprite, {100, 100, 333, 215});  // up, not a whole multiple
    SpriteDrawOptions mirrored;
    mirrored.flipX = true;
    mirrored.tint = Color::rgba8(255, 200, 100, 180);
    r.drawSprite(sprite, {500, 100, 170, 350}, mirrored);
    r.drawSprite(sprite, {100, 500, 6, 6});  // down
    SpriteDrawOptions sliced;
    sliced.sliced = true;
    r.drawSprite(panel, {300, 700, 600, 300}, sliced);
  };
  RendererCacheLimits none;
  // A limit of zero keeps no stretched copies, which gives the reference picture.
  none.scaledSprites = 0;
  open(540, 960, none);
  frame(draw);
  // Copied because the next frame() overwrites the stored pixels.
  const std::vector<uint8_t> anew = pixels;
  open(540, 960);
  frame(draw);
  // Compared byte for byte, without the usual tolerance: keeping a stretch must not alter a single
  // pixel.
  EXPECT_EQ(pixels, anew);
  const std::size_t kept = target->cachedScaledSprites();
  // Without this the comparison could pass with nothing kept at all.
  EXPECT_GT(kept, 0u);
  frame(draw);
  EXPECT_EQ(pixels, anew);
  // Repeating the same draws adds no entry, as the sizes are already held.
  EXPECT_EQ(target->cachedScaledSprites(), kept);
}

// ---- text

class OffscreenText : public OffscreenDrawing {
 protected:
  // The base SetUp must run too, since it opens the target. If the font does not load, the
  // assertion here keeps the test body from running.
  void SetUp() override {
    OffscreenDrawing::SetUp();
    registerRenderAssets(store);
    english = store.load<Font>("Fonts/English");
    ASSERT_TRUE(english);
  }
  Resources store{render_test::assetsDir()};
  std::shared_ptr<Font> english;
};

TEST_F(OffscreenText, TextStaysInItsBoxAndFollowsTheAlignment) {
  const Rect box{100, 100, 800, 200};  // output {50, 50, 400, 100}
  // Draws the same word with the given alignment and returns the bounds of its pixels, so the
  // three placements can be compared.
  auto draw = [&](HAlign h, VAlign v) {
    TextOptions o;
    o.hAlign = h;
    o.vAlign = v;
    frame([&](Renderer& r) { r.drawText(*english, 60, "Focus", box, Color::white(), o); });
    return lit();
  };
  auto left = draw(HAlign::Left, VAlign::Top);
  ASSERT_GT(left.count, 50);
  EXPECT_GE(left.minX, 50);
  EXPECT_LT(left.minX, 60);
  EXPECT_GE(left.minY, 50);
  auto centre = draw(HAlign::Center, VAlign::Middle);
  // Compares the gap on the left with the gap on the right, the box's last column being 449. With
  // pixels from 200 to 299 both gaps are 150 and the difference is 0.
  EXPECT_NEAR((centre.minX - 50) - (450 - 1 - centre.maxX), 0, 4);
  EXPECT_NEAR((centre.minY - 50) - (150 - 1 - centre.maxY), 0, 12);  // glyph tops and bottoms are not symmetric
  auto right = draw(HAlign::Right, VAlign::Bottom);
  EXPECT_LE(right.maxX, 449);
  EXPECT_GT(right.maxX, 440);
  EXPECT_LE(right.maxY, 149);
  EXPECT_GT(right.minY, left.minY + 40);
}

TEST_F(OffscreenText, ColourAndSpansColourTheGlyphs) {
  // The first span has no colour of its own and takes the red passed to the call; the second
  // overrides it with green.
  std::vector<TextSpan> spans = {{"III", std::nullopt, false}, {"III", kGreen, false}};
  frame([&](Renderer& r) { r.drawTextSpans(*english, 80, spans, {0, 0, 1080, 200}, kRed); });
  auto all = lit();
  ASSERT_GT(all.count, 20);
  int reds = 0, greens = 0;
  for (int y = all.minY; y <= all.maxY; ++y) {
    for (int x = all.minX; x <= all.maxX; ++x) {
      Pixel p = at(x, y);
      // The thresholds accept strongly coloured pixels only, leaving out smoothed glyph edges that
      // mix with the background.
      reds += p[0] > 200 && p[1] < 60;
      greens += p[1] > 200 && p[0] < 60;
    }
  }
  EXPECT_GT(reds, 10);
  EXPECT_GT(greens, 10);
}

TEST_F(OffscreenText, UnderlinedSpanDrawsALineUnderIt) {
  // None of these letters reaches below the baseline, so a lower bottom edge must come from the
  // underline.
  std::vector<TextSpan> plain = {{"ace", std::nullopt, false}};
  std::vector<TextSpan> underlined = {{"ace", std::nullopt, true}};
  frame([&](Renderer& r) { r.drawTextSpans(*english, 80, plain, {0, 0, 1080, 200}, Color::white()); });
  auto without = lit();
  frame([&](Renderer& r) { r.drawTextSpans(*english, 80, underlined, {0, 0, 1080, 200}, Color::white()); });
  auto with = lit();
  EXPECT_GT(with.maxY, without.maxY);
  EXPECT_GT(with.count, without.count + 30);
}

TEST_F(OffscreenText, ClipCutsTextToo) {
  frame([&](Renderer& r) {
    // The clip ends at canvas x 200, output 100, while the text box runs on across the full width.
    r.pushClip({0, 0, 200, 1920});
    r.drawText(*english, 80, "Focus on the task", {0, 0, 1080, 200}, Color::white());
    r.popClip();
  });
  auto area = lit();
  ASSERT_GT(area.count, 20);
  EXPECT_LT(area.maxX, 100);
}

TEST_F(OffscreenText, TextTexturesAreReusedAndTheCacheStaysBounded) {
  RendererCacheLimits limits;
  limits.textTextures = 8;
  open(540, 960, limits);
  // Draws the given number of different strings in one frame, each needing its own texture.
  auto labels = [&](int count) {
    frame([&](Renderer& r) {
      for (int i = 0; i < count; ++i) r.drawText(*english, 40, "Label " + std::to_string(i), {0, 0, 1080, 100}, kRed);
    });
  };
  labels(3);
  size_t afterFirst = target->cachedTextTextures();
  EXPECT_EQ(afterFirst, 3u);
  // Another colour and another frame reuse the same textures.
  frame([&](Renderer& r) { r.drawText(*english, 40, "Label 0", {0, 0, 1080, 100}, kGreen.withAlpha(0.3f)); });
  // The count holds although the colour and opacity differ, so neither is part of what tells
  // cached texts apart.
  EXPECT_EQ(target->cachedTextTextures(), 3u);
  // Far more strings than the limit within a single frame, so the bound has to hold while drawing,
  // not just between frames.
  labels(50);
  EXPECT_LE(target->cachedTextTextures(), 8u);
  EXPECT_GT(target->cachedTextBytes(), 0u);
  target->clearCaches();
  EXPECT_EQ(target->cachedTextTextures(), 0u);
}

TEST_F(OffscreenText, EllipsisKeepsALongLabelInsideItsBox) {
  TextOptions o;
  // With wrapping off the text cannot escape to a second line, so it has to be shortened.
  o.wrap = false;
  o.overflow = TextOverflow::Ellipsis;
  frame([&](Renderer& r) {
    r.drawText(*english, 60, "A label far too long for its little box", {100, 100, 400, 100}, Color::white(), o);
  });
  auto area = lit();
  ASSERT_GT(area.count, 20);
  // The box ends at output (100 + 400) / 2 = 250; one pixel of slack is allowed.
  EXPECT_LE(area.maxX, 250 + 1);
}

// ---- read-back and screenshots

TEST_F(OffscreenDrawing, SavePngWritesAReadableFileOfTheOutput) {
  render_test::ScratchFolder folder;
  frame([](Renderer& r) { r.fillRect({0, 0, 540, 960}, kGreen); });
  // The "shots" folder does not exist yet, so saving has to create it.
  ASSERT_TRUE(target->savePng((folder / "shots/frame.png").string()));
  std::string error;
  auto image = readImageFile(folder / "shots/frame.png", error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->width, 540);
  EXPECT_EQ(image->height, 960);
  // PNG is lossless, so the file must give back exactly the bytes that were read from the target.
  EXPECT_EQ(image->pixels, pixels);
  EXPECT_TRUE(near(render_test::pixelAt(image->pixels, 540, 10, 10), pixelOf(kGreen)));
  EXPECT_TRUE(near(render_test::pixelAt(image->pixels, 500, 900, 10), pixelOf(kBackground)));
}

TEST_F(OffscreenDrawing, SavePngReportsAFolderItCannotWrite) {
  render_test::ScratchFolder folder;
  // A plain file stands where the path needs a folder, which makes the save fail whatever rights
  // the user has.
  folder.write("plain-file", "x");
  frame([](Renderer&) {});
  EXPECT_FALSE(target->savePng((folder / "plain-file/frame.png").string()));
  EXPECT_EQ(logs->count(log::Level::Warning, "[Renderer] screenshot not saved"), 1u);
}

// Needs no fixture, as no target may come into being: a zero width yields null and a filled-in
// error.
TEST(OffscreenRenderer, RefusesAnEmptySize) {
  std::string error;
  EXPECT_EQ(makeOffscreenRenderer(0, 100, error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace qm
