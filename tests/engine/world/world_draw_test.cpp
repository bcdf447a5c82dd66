// The world's picture: farther first under the UI, mirrored by facing, and drawn again only when it would
// look different.
#include <gtest/gtest.h>

#include "engine/render/offscreen.h"
#include "engine/render/render_test_support.h"
#include "engine/ui/ui.h"
#include "world_fixture.h"

namespace qm::test {
namespace {

using WorldDrawTest = WorldTest;

// Draws small worlds and checks the result in three ways: through a recorder for order, place and
// mirroring, through an offscreen renderer for real pixels, and by asking whether a frame wants a
// new picture. Recorded draws carry only a sprite pointer, so drawnNames finds the name by
// comparing pointers and skips draws it does not know; each figure therefore needs a picture of
// its own, which the default argument of figure() makes anew at each call. drawNow also takes the
// pending redraw request, so the redraw test calls it after a change to start the next check
// afresh.
std::vector<std::string> drawnNames(const RecordingRenderer& r, const std::vector<WorldSprite*>& sprites) {
  std::vector<std::string> names;
  for (const auto& d : r.draws)
    for (WorldSprite* s : sprites)
      if (s->sprite().get() == d.sprite) names.push_back(s->objectName());
  return names;
}

TEST_F(WorldDrawTest, FartherThingsAreDrawnFirstAndTheGroundUnderEverything) {
  camera({0, 10, -10}, 45);
  std::vector<WorldSprite*> all;
  all.push_back(figure("Near", {0, 0, -2}));
  all.push_back(figure("Far", {1, 0, 4}));
  all.push_back(figure("Middle", {-1, 0, 1}));
  WorldSprite* ground = figure("Ground", {0, 0, -3}, {30, 30});
  ground->setFlat(true);
  all.push_back(ground);
  // The ground's middle is at z = -3 and the field's at z = 3. Ordered by their middles alone, the
  // field would be drawn first and the ground would cover it.
  WorldSprite* field = figure("Field", {0, 0, 3}, {2, 2});  // farther than the ground's middle, but on it
  field->setFlat(true);
  all.push_back(field);
  WorldSprite* sky = figure("Balloon", {0, 0, -4});
  sky->setOrder(5);
  all.push_back(sky);
  RecordingRenderer r;
  drawNow(r);
  EXPECT_EQ(drawnNames(r, all), (std::vector<std::string>{"Ground", "Field", "Far", "Middle", "Near", "Balloon"}));
  // Near goes from z = -2 to z = 5, just behind Far at z = 4, so it must now be drawn before Far.
  transformOf(all[0]).setLocalPosition({0, 0, 5});
  drawNow(r);
  EXPECT_EQ(drawnNames(r, all), (std::vector<std::string>{"Ground", "Field", "Near", "Far", "Middle", "Balloon"}));
  all[1]->gameObject().setActive(false);
  drawNow(r);
  EXPECT_EQ(drawnNames(r, all), (std::vector<std::string>{"Ground", "Field", "Near", "Middle", "Balloon"}));
}

TEST_F(WorldDrawTest, ASpriteStandsOnItsFeetAndTheWorldLiesUnderTheUi) {
  WorldCamera* cam = camera({0, 10, -10}, 45);
  cam->setBackground(Color::rgba8(0, 0, 255));
  WorldSprite* farmer = figure("Farmer", {0, 0, 0}, {1, 2}, solid(4, 8, Color::rgba8(255, 0, 0)));
  GameObject* canvas = GameObject::create("Canvas");
  canvas->addComponent<RectTransform>();
  canvas->addComponent<Canvas>();
  GameObject* bar = GameObject::create("Bar", canvas);
  auto* rt = bar->addComponent<RectTransform>();
  rt->setAnchors({0, 0}, {0, 0});
  rt->setPivot({0, 0});
  rt->setAnchoredPosition({0, 0});
  rt->setSizeDelta({1080, 200});
  bar->addComponent<Image>()->setColor(Color::rgba8(0, 255, 0));
  std::string error;
  auto out = makeOffscreenRenderer(540, 960, error);
  ASSERT_TRUE(out) << error;
  // The frame starts black and the camera's background is blue, so blue pixels prove that the
  // world was painted. The UI must be drawn after the world to end up on top.
  out->beginFrame(Color::black());
  drawWorld(*out);
  drawUi(*out);
  out->endFrame();
  auto pixels = out->readPixels();
  auto at = [&](Vec2 canvasPoint) { return render_test::pixelAt(pixels, 540, int(canvasPoint.x / 2), int(canvasPoint.y / 2)); };
  const float ppu = cam->pixelsPerUnit();
  Vec2 feet = cam->worldToScreen({0, 0, 0});
  EXPECT_EQ(at({feet.x, feet.y - 4}), render_test::pixelOf(Color::rgba8(255, 0, 0))) << "just above the feet";
  EXPECT_EQ(at({feet.x, feet.y + 4}), render_test::pixelOf(Color::rgba8(0, 0, 255))) << "below them: the background";
  // The picture is 2 units tall, so its top is 2 * ppu above the feet; adding 4 canvas pixels,
  // which are two output pixels, stays just inside it.
  EXPECT_EQ(at({feet.x, feet.y - 2 * ppu + 4}), render_test::pixelOf(Color::rgba8(255, 0, 0))) << "two units tall";
  EXPECT_EQ(at({feet.x + 0.5f * ppu + 4, feet.y - 4}), render_test::pixelOf(Color::rgba8(0, 0, 255)));
  EXPECT_EQ(at({540, 100}), render_test::pixelOf(Color::rgba8(0, 255, 0))) << "the UI on top";
  destroyImmediate(&cam->gameObject());
  out->beginFrame(Color::black());
  drawWorld(*out);
  out->endFrame();
  // The same spot that was red just above the feet. The farmer still exists, but without a camera
  // neither it nor the background is drawn.
  EXPECT_EQ(render_test::pixelAt(out->readPixels(), 540, int(feet.x / 2), int(feet.y / 2) - 2),
            render_test::pixelOf(Color::black()))
      << "no camera, no world";
  (void)farmer;
}

TEST_F(WorldDrawTest, AFigureFacingLeftIsMirroredAboutItsFeet) {
  WorldCamera* cam = camera({0, 10, -10}, 45);
  WorldSprite* farmer = figure("Farmer", {0, 0, 0});
  farmer->setFlipByRotation(true);
  // An off-centre pivot makes the mirroring measurable: 0.25 from the left becomes 1 - 0.25 = 0.75
  // once flipped.
  farmer->setPivot({0.25f, 1});
  struct Case {
    // The cases depend on their order. Yaw 0 is mirrored when it follows -90 and not mirrored when
    // it follows 60, because facing straight up or down the screen keeps the last side.
    float yaw;
    bool mirrored;
  } cases[] = {{90, false}, {-90, true}, {0, true}, {180, true}, {60, false}, {0, false}, {-120, true}};
  RecordingRenderer r;
  for (const auto& c : cases) {
    transformOf(farmer).setLocalYaw(c.yaw);
    drawNow(r);
    ASSERT_EQ(r.draws.size(), 1u);
    EXPECT_EQ(r.draws[0].options.flipX, c.mirrored) << c.yaw << ": up or down the screen keeps the side it had";
    float pivotX = r.draws[0].dst.x + r.draws[0].dst.w * (c.mirrored ? 0.75f : 0.25f);
    EXPECT_NEAR(pivotX, cam->worldToScreen({0, 0, 0}).x, 1e-3);
  }
}

TEST_F(WorldDrawTest, ANewPictureIsAskedForOnlyWhenTheWorldWouldLookDifferent) {
  WorldCamera* cam = camera({0, 10, -10}, 45);
  WorldSprite* farmer = figure("Farmer", {0, 0, 0});
  // 100 x 200 output pixels (540 x 960: one output pixel is two canvas pixels), its edges on whole pixels.
  farmer->setSize(Vec2{200 / cam->pixelsPerUnit(), 400 / cam->pixelsPerUnit()});
  RecordingRenderer r;
  frames(1);
  drawNow(r);
  EXPECT_FALSE(frameAsksRedraw()) << "nothing moved";
  const float outputPixel = 2.f / cam->pixelsPerUnit();
  // A fifth of an output pixel rounds to the same place, while 1.2 pixels below must shift the
  // picture.
  transformOf(farmer).setLocalPosition({0.2f * outputPixel, 0, 0});
  EXPECT_FALSE(frameAsksRedraw()) << "less than an output pixel shows nothing new";
  transformOf(farmer).setLocalPosition({1.2f * outputPixel, 0, 0});
  EXPECT_TRUE(frameAsksRedraw());
  // The helper throws away the first request before it runs another frame, so a second one shows
  // that the world is compared with the last drawn picture and not with the last frame.
  EXPECT_TRUE(frameAsksRedraw()) << "asked for until drawn";
  drawNow(r);
  EXPECT_FALSE(frameAsksRedraw());
  transformOf(cam).setLocalPosition({0, 10, -9});
  EXPECT_TRUE(frameAsksRedraw()) << "the camera moved";
  drawNow(r);
  farmer->setColor(Color::rgba8(255, 200, 200));
  EXPECT_TRUE(frameAsksRedraw()) << "a new tint";
  drawNow(r);
  // The new sprite has the same size and colour as the old one; being a different object is enough
  // to ask for a redraw.
  farmer->setSprite(solid(4, 8));
  EXPECT_TRUE(frameAsksRedraw()) << "another picture";
  drawNow(r);
  transformOf(farmer).setLocalPosition({0, 0, 50});
  EXPECT_TRUE(frameAsksRedraw()) << "gone out of sight";
  drawNow(r);
  transformOf(farmer).setLocalPosition({0, 0, 60});
  EXPECT_FALSE(frameAsksRedraw()) << "moving out of sight shows nothing";
}

}  // namespace
}  // namespace qm::test
