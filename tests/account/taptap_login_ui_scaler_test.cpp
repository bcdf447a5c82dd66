// Enlarging TapTap's login dialogue: the fit scale, and the carrier object's life.
#include <gtest/gtest.h>

#include "account/taptap_login_ui_scaler.h"
#include "engine/device.h"
#include "engine/object.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace qm::test {
namespace {

TEST(TapTapLoginUiScalerFit, FitsTheBoxIntoTheFilledArea) {
  EXPECT_FLOAT_EQ(TapTapLoginUiScaler::FitScale(50, 100, {100, 200}), 1.44f);  // min(96/50, 144/100)
  EXPECT_FLOAT_EQ(TapTapLoginUiScaler::FitScale(100, 10, {100, 200}), 0.96f);  // the width limits
  EXPECT_FLOAT_EQ(TapTapLoginUiScaler::FitScale(0, 0, {100, 200}), 96.0f);     // sizes count as at least 1
  EXPECT_FLOAT_EQ(TapTapLoginUiScaler::FitScale(1e6f, 1e6f, {100, 200}), 0.01f);  // never below 0.01
}

TEST(TapTapLoginUiScalerFit, TakesTheAreaFromTheCanvasOrTheScreen) {
  const Vec2 screen{720, 1280};
  auto area = TapTapLoginUiScaler::ScreenArea(true, {1080, 1920}, 2.0f, screen);
  EXPECT_FLOAT_EQ(area.x, 540);
  EXPECT_FLOAT_EQ(area.y, 960);
  area = TapTapLoginUiScaler::ScreenArea(true, {1080, 1920}, 0.0f, screen);  // a factor below 0.0001 counts as it
  EXPECT_FLOAT_EQ(area.x, 1080 / 0.0001f);
  area = TapTapLoginUiScaler::ScreenArea(true, {1, 1}, 1.0f, screen);  // a canvas of 1 x 1 is no canvas
  EXPECT_FLOAT_EQ(area.x, 720);
  area = TapTapLoginUiScaler::ScreenArea(false, {1080, 1920}, 1.0f, screen);
  EXPECT_FLOAT_EQ(area.y, 1280);
}

class TapTapLoginUiScalerTest : public EngineTest {
 protected:
  void TearDown() override {
    Device::get().reset();
    EngineTest::TearDown();
  }
  static GameObject* carrier() { return GameObject::find(TapTapLoginUiScaler::kCarrierName); }
};

TEST_F(TapTapLoginUiScalerTest, TheCarrierRemovesItselfAfterEightSecondsWithoutADialogue) {
  TapTapLoginUiScaler::BeginEnlarge();
  ASSERT_NE(carrier(), nullptr);
  EXPECT_TRUE(carrier()->keptAcrossScenes());
  runFor(7.9);
  EXPECT_NE(carrier(), nullptr);
  runFor(0.2);
  frames(1);
  EXPECT_EQ(carrier(), nullptr);
}

TEST_F(TapTapLoginUiScalerTest, KeepsTheDialogueAtTheFitScaleUntilItCloses) {
  Device::get().setScreenSize(100, 200);
  TapTapLoginUiScaler::BeginEnlarge();
  runFor(2);  // the dialogue comes up a little later
  GameObject* dialog = GameObject::create("LoginPanel");
  auto* box = dialog->addComponent<RectTransform>();
  box->setSizeDelta({50, 100});
  frames(2);
  EXPECT_FLOAT_EQ(box->localScale().x, 1.44f);
  EXPECT_FLOAT_EQ(box->localScale().y, 1.44f);

  box->setLocalScale({1, 1});  // the dialogue resets itself: the scale is put back next frame
  frames(1);
  EXPECT_FLOAT_EQ(box->localScale().x, 1.44f);

  runFor(10);  // past the wait limit: the carrier stays while the dialogue is up
  EXPECT_NE(carrier(), nullptr);
  destroy(dialog);
  frames(3);
  EXPECT_EQ(carrier(), nullptr);
}

}  // namespace
}  // namespace qm::test
