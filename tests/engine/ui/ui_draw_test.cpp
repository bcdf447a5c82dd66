/*
 * Draws the UI into an offscreen renderer, reads the pixels back and checks single points. A test
 * builds its panels, calls draw() and then asks at() for canvas points. Each frame is cleared to
 * black first, so a black pixel means that nothing visible was drawn there.
 */
#include <gtest/gtest.h>

#include "engine/render/offscreen.h"
#include "ui_fixture.h"

namespace qm::test {
namespace {

// Draws the UI offscreen at half the canvas size: canvas (x, y) is output (x/2, y/2).
class UiDrawTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    std::string error;
    target = makeOffscreenRenderer(540, 960, error);
    // A fatal failure in SetUp makes the framework skip the test body, so draw() never uses a null
    // target.
    ASSERT_TRUE(target) << error;
  }
  void draw() {
    target->beginFrame(Color::black());
    drawUi(*target);
    target->endFrame();
    pixels = target->readPixels();
  }
  std::array<int, 4> at(int canvasX, int canvasY) const {
    // Rows are 540 pixels of four bytes. Canvas (300, 300) is output (150, 150), which starts at
    // byte (150*540+150)*4 = 324600. It reads what the last draw() stored, so draw() must come
    // first.
    size_t i = (static_cast<size_t>(canvasY / 2) * 540 + static_cast<size_t>(canvasX / 2)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }
  std::unique_ptr<SdlRenderer> target;
  std::vector<uint8_t> pixels;
};

TEST_F(UiDrawTest, ImagesDrawInOrderAndMasksClipTheirChildren) {
  panel("Panel", canvas, {100, 100, 400, 400}, Color::rgba8(255, 0, 0));
  GameObject* view = box("Viewport", canvas, {600, 100, 200, 200});
  view->addComponent<RectMask>();
  // The content reaches down to y 900 but the mask ends at 300, so (700, 200) is green and (700,
  // 500) stays black.
  panel("Content", view, {0, 0, 200, 800}, Color::rgba8(0, 255, 0));
  GameObject* faded = panel("Faded", canvas, {100, 600, 200, 200}, Color::rgba8(0, 0, 255));
  faded->addComponent<CanvasGroup>()->setAlpha(0);
  GameObject* off = panel("Off", canvas, {100, 1000, 200, 200}, Color::white());
  off->setActive(false);
  draw();
  EXPECT_EQ(at(300, 300), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(at(700, 200), (std::array<int, 4>{0, 255, 0, 255}));
  EXPECT_EQ(at(700, 500), (std::array<int, 4>{0, 0, 0, 255})) << "clipped by the viewport";
  EXPECT_EQ(at(200, 700), (std::array<int, 4>{0, 0, 0, 255})) << "a group at alpha 0 draws nothing";
  EXPECT_EQ(at(200, 1100), (std::array<int, 4>{0, 0, 0, 255}));
  EXPECT_FALSE(faded->getComponent<Image>()->scriptVisible());
}

TEST_F(UiDrawTest, GroupAlphaFadesAndTintMultipliesTheColour) {
  GameObject* p = panel("Half", canvas, {0, 0, 400, 400}, Color::rgba8(255, 255, 255));
  p->addComponent<CanvasGroup>()->setAlpha(0.5f);
  // White times red leaves only the red channel, and half alpha over black gives 255*0.5, about
  // 128. The tolerance of 2 allows for rounding.
  p->getComponent<Image>()->setTransitionTint(Color::rgba8(255, 0, 0));
  draw();
  auto px = at(200, 200);
  EXPECT_NEAR(px[0], 128, 2);
  EXPECT_NEAR(px[1], 0, 2);
}

}  // namespace
}  // namespace qm::test
