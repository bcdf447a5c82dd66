// The depth of field: what stands behind the target is drawn blurred from a smaller picture, which is kept
// while it would come out the same.
#include <gtest/gtest.h>

#include "engine/render/offscreen.h"
#include "engine/render/render_test_support.h"
#include "engine/world/depth_of_field.h"
#include "world_fixture.h"

namespace qm::test {
namespace {

// Checks which sprites the effect puts into its small blurred picture, which it leaves sharp, and
// when it makes that picture again. The fixture sets a flat ground and a villager behind the
// target, a tree in front, and a bag as the target's child. A layer factory hands the effect
// recording renderers, so tests can read the draws into the blurred picture apart from those into
// the output. The last test uses real offscreen renderers instead and looks at single pixels.
class DepthOfFieldTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    cam = camera({0, 10, -10}, 45);
    ground = figure("Ground", {0, 0, 0}, {30, 30});
    ground->setFlat(true);
    farmer = figure("Farmer", {0, 0, 0});
    thing("Bag", {0, 1, -0.1f}, &farmer->gameObject())->addComponent<WorldSprite>()->setSprite(solid(2, 2));
    villager = figure("Villager", {-1.5f, 0, 2});
    tree = figure("Tree", {-1, 0, -1.5f});
    dof = cam->gameObject().addComponent<DepthOfField>();
    dof->setTarget(&farmer->gameObject());
    // The effect owns the renderer, and the test keeps a bare pointer to look at its draws; that
    // pointer is good only as long as the effect keeps the renderer.
    dof->setLayerFactory([this](PixelSize size) {
      auto r = std::make_unique<RecordingRenderer>(size);
      layer = r.get();
      return r;
    });
  }
  // Turns draws into object names by matching sprite pointers, so each object needs a sprite of
  // its own. A draw whose sprite belongs to no object is taken for the blurred picture.
  std::vector<std::string> names(const RecordingRenderer& r) {
    std::vector<std::string> drawn;
    for (const auto& d : r.draws) {
      std::string name = "blurred";
      for (WorldSprite* s : World::current().sprites())
        if (s->sprite().get() == d.sprite) name = s->objectName();
      drawn.push_back(name);
    }
    return drawn;
  }
  void move(WorldSprite* s, Vec3 by) { transformOf(s).setLocalPosition(transformOf(s).localPosition() + by); }

  WorldCamera* cam = nullptr;
  WorldSprite *ground = nullptr, *farmer = nullptr, *villager = nullptr, *tree = nullptr;
  DepthOfField* dof = nullptr;
  RecordingRenderer* layer = nullptr;
  RecordingRenderer out;
};

TEST_F(DepthOfFieldTest, WhatIsBehindTheTargetIsDrawnBlurredUnderItAndWhatIsInFrontSharp) {
  drawNow(out);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->outputSize(), (PixelSize{135, 240})) << "a quarter of the output";
  // The villager stands at z 2, beyond the target at 0 as the camera sees it, and the tree at -1.5
  // is nearer; the flat ground counts as behind.
  EXPECT_EQ(names(*layer), (std::vector<std::string>{"Ground", "Villager"}));
  EXPECT_EQ(names(out), (std::vector<std::string>{"blurred", "Farmer", "Bag", "Tree"})) << "the target whole, then what is nearer";
  // The small picture is stretched over the whole canvas and drawn first, so that everything sharp
  // lies on top of it.
  EXPECT_EQ(out.draws[0].dst, (Rect{0, 0, 1080, 1920}));
  dof->setEnabled(false);
  drawNow(out);
  EXPECT_EQ(names(out), (std::vector<std::string>{"Ground", "Villager", "Farmer", "Bag", "Tree"})) << "all sharp without it";
}

TEST_F(DepthOfFieldTest, TheBlurredPictureIsKeptUntilSomethingBehindMovesOrTheCameraDoes) {
  frames(1);
  drawNow(out);
  ASSERT_EQ(dof->layerRenders(), 1);
  // At a quarter of the output one blurred pixel is 4 output pixels wide; the 1080 wide canvas is
  // drawn on 540 pixels, which makes 8 canvas pixels. Dividing by pixels per unit gives world
  // units for the moves below.
  const float layerPixel = 8 / cam->pixelsPerUnit();  // 4 output pixels, 8 canvas pixels
  struct Step {
    const char* what;
    std::function<void()> change;
    int renders;
    bool redraws;
  } steps[] = {
      {"nothing", [] {}, 1, false},
      {"the target walks", [&] { move(farmer, {0.5f, 0, 0}); }, 1, true},
      {"something in front moves", [&] { move(tree, {-0.3f, 0, 0}); }, 1, true},
      {"something behind moves within a blurred pixel", [&] { move(villager, {layerPixel * 0.1f, 0, 0}); }, 1, false},
      {"something behind moves a blurred pixel", [&] { move(villager, {layerPixel * 1.2f, 0, 0}); }, 2, true},
      {"something behind changes its look", [&] { villager->setColor(Color::rgba8(200, 200, 255)); }, 3, true},
      {"something behind goes", [&] { villager->gameObject().setActive(false); }, 4, true},
      {"the camera moves", [&] { transformOf(cam).setLocalPosition({1, 10, -10}); }, 5, true},
      {"the target walks behind what was in front", [&] { move(farmer, {0, 0, -1}); move(tree, {0, 0, 1}); }, 6, true},
  };
  // The changes build on each other and "renders" is a running total, so the order of the rows
  // matters. In the last row the target goes to z -1 and the tree to -0.5, which puts the tree
  // behind it and into the blurred picture.
  for (const auto& s : steps) {
    s.change();
    // The request is checked before drawing, as drawing brings the picture up to date and the
    // question would come too late.
    EXPECT_EQ(frameAsksRedraw(), s.redraws) << s.what;
    drawNow(out);
    EXPECT_EQ(dof->layerRenders(), s.renders) << s.what;
  }
  // Six renders in all; the first replaced nothing, which leaves five pictures to let go.
  EXPECT_EQ(out.forgotten, 5) << "each replaced picture is let go";
}

TEST_F(DepthOfFieldTest, TheBlurSoftensTheEdgesBehindWhileTheTargetStaysCrisp) {
  dof->setLayerFactory([](PixelSize size) -> std::unique_ptr<Renderer> {
    std::string error;
    return makeOffscreenRenderer(size.width, size.height, error);
  });
  // Blue behind a red villager, with ground and tree switched off, means that a pixel holding both
  // colours can only come from blurring the villager's edge.
  cam->setBackground(Color::rgba8(0, 0, 255));
  ground->gameObject().setActive(false);
  tree->gameObject().setActive(false);
  villager->setSprite(solid(4, 8, Color::rgba8(255, 0, 0)));
  farmer->setSprite(solid(4, 8, Color::rgba8(0, 255, 0)));
  std::string error;
  auto real = makeOffscreenRenderer(540, 960, error);
  ASSERT_TRUE(real) << error;
  real->beginFrame(Color::black());
  drawWorld(*real);
  real->endFrame();
  auto pixels = real->readPixels();
  // Takes canvas coordinates; the output has half the canvas size, hence the division by two.
  auto at = [&](Vec2 c) { return render_test::pixelAt(pixels, 540, int(c.x / 2), int(c.y / 2)); };
  const float ppu = cam->pixelsPerUnit();
  Vec2 v = cam->worldToScreen({-1.5f, 0, 2});
  Vec2 f = cam->worldToScreen({0, 0, 0});
  auto mixed = [](render_test::Pixel p) { return p[0] > 40 && p[2] > 40; };  // red and blue together
  auto edge = at({v.x - 0.5f * ppu, v.y - ppu});
  EXPECT_TRUE(mixed(edge)) << "the villager's edge is soft: " << edge[0] << "," << edge[1] << "," << edge[2];
  // The samples lie 3 canvas pixels, or 1.5 output pixels, to either side of the target's right
  // edge. Inside must be pure green and outside must hold none, which also shows that the target
  // was left out of the blurred picture, where it would leave a green rim.
  EXPECT_EQ(at({f.x + 0.5f * ppu - 3, f.y - ppu}), render_test::pixelOf(Color::rgba8(0, 255, 0))) << "the farmer is sharp";
  EXPECT_EQ(at({f.x + 0.5f * ppu + 3, f.y - ppu})[1], 0) << "right up to its edge";
}

}  // namespace
}  // namespace qm::test
