// The ground kept as one picture while the camera stands still, and the pace of pictures of a still view.
#include <gtest/gtest.h>

#include "engine/render/offscreen.h"
#include "engine/world/ground_layer.h"
#include "world_fixture.h"

namespace qm::test {
namespace {

class GroundLayerTest : public WorldTest {
 protected:
  static WorldSprite* groundPiece(const std::string& name, Vec3 at, Vec2 size, Color color) {
    WorldSprite* s = figure(name, at, size, solid(4, 4, color));
    s->setFlat(true);
    return s;
  }
};

std::vector<std::uint8_t> picture(Renderer& out) {
  out.beginFrame(Color::black());
  drawWorld(out);
  out.endFrame();
  return out.readPixels();
}

TEST_F(GroundLayerTest, TheKeptGroundLooksAsTheGroundDrawnPieceByPieceAndIsMadeOnlyWhileTheViewStandsStill) {
  WorldCamera* cam = camera({0, 10, -10}, 50, 30);
  cam->setBackground(Color::rgba8(40, 120, 40));
  groundPiece("Road", {0, 0, 0}, {6, 2}, Color::rgba8(200, 170, 120));
  groundPiece("Field", {-2, 0, 3}, {3, 3}, Color::rgba8(120, 80, 40));
  figure("Farmer", {1, 0, 1}, {1, 2}, solid(4, 8, Color::rgba8(255, 0, 0)));
  std::string error;
  auto out = makeOffscreenRenderer(540, 960, error);
  ASSERT_TRUE(out) << error;
  frames(1);
  GroundLayer& layer = World::current().groundLayer();

  const auto direct = picture(*out);  // the first sight of this ground: drawn piece by piece
  EXPECT_EQ(layer.renders(), 0);
  const auto kept = picture(*out);  // the same ground again: kept, and copied from then on
  EXPECT_EQ(layer.renders(), 1);
  EXPECT_EQ(kept, direct);
  EXPECT_EQ(picture(*out), direct);
  EXPECT_EQ(layer.renders(), 1) << "a still view is not drawn into the kept picture again";

  // Following a walk: the ground changes each picture and is drawn directly, until the view stands still.
  for (int i = 1; i <= 3; ++i) {
    transformOf(cam).setLocalPosition({0.5f * i, 10, -10});
    frames(1);
    picture(*out);
  }
  EXPECT_EQ(layer.renders(), 1);
  const auto moved = picture(*out);
  EXPECT_EQ(layer.renders(), 2);
  EXPECT_EQ(picture(*out), moved);
  EXPECT_NE(moved, direct);
}

TEST_F(GroundLayerTest, AStillViewIsShownAtItsPaceAndAMovingCameraAtOnce) {
  WorldCamera* cam = camera({0, 10, -10}, 50, 30);
  cam->setStillFrameRate(10);
  WorldSprite* walker = figure("Villager", {0, 0, 0}, {1, 2});
  RecordingRenderer r;
  frames(1);
  drawNow(r);
  // A figure moving two output pixels each 60th of a second, the camera still: at most ten pictures a
  // second, each one as soon as a tenth of a second has passed since the last (on the next whole frame).
  const float outputPixel = 2.f / cam->pixelsPerUnit();
  int asked = 0;
  for (int i = 1; i <= 60; ++i) {
    transformOf(walker).setLocalPosition({2 * outputPixel * i, 0, 0});
    if (frameAsksRedraw()) {
      ++asked;
      drawNow(r);
    }
  }
  EXPECT_GE(asked, 8);
  EXPECT_LE(asked, 10);
  // The camera moves: every frame is a new picture.
  for (int i = 1; i <= 5; ++i) {
    transformOf(cam).setLocalPosition({0.1f * i, 10, -10});
    EXPECT_TRUE(frameAsksRedraw()) << i;
    drawNow(r);
  }
}

}  // namespace
}  // namespace qm::test
