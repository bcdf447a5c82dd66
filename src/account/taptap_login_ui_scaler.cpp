/*
 * Finds the SDK's login dialogue by name and keeps resizing it while it is open. BeginEnlarge puts
 * the component on a carrier object and starts Enlarge, which first searches once per frame until
 * a deadline and then sets the scale each frame. The scale comes from FitScaleOf, which picks the
 * area through ScreenArea and hands the box's size to FitScale. The carrier is destroyed on both
 * ways out, whether the dialogue was found or not.
 */
#include "account/taptap_login_ui_scaler.h"

#include <algorithm>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/render/canvas_transform.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "platform/taptap_login_sdk.h"

namespace qm {
namespace {

// Starts at the object itself and climbs through its parents, so the nearest canvas wins; null
// when there is none.
Canvas* canvasOf(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (auto* canvas = p->getComponent<Canvas>()) return canvas;
  return nullptr;
}

}  // namespace

void TapTapLoginUiScaler::BeginEnlarge() {
  if (!Engine::current()) return;  // no scene: nothing to enlarge
  GameObject* carrier = GameObject::create(kCarrierName);
  carrier->dontDestroyOnLoad();
  auto* scaler = carrier->addComponent<TapTapLoginUiScaler>();
  scaler->startRoutine(scaler->Enlarge());
}

// The smaller ratio wins, so the box fits in both directions. A 400 x 360 box in a 1000 x 1000
// area gives 960 / 400 = 2.4 and 720 / 360 = 2.0, so the result is 2.0. Sizes below 1 count as 1,
// which avoids a division by zero.
float TapTapLoginUiScaler::FitScale(float w, float h, Vec2 area) {
  const float byWidth = area.x * WidthFill / std::max(w, 1.0f);
  const float byHeight = area.y * HeightFill / std::max(h, 1.0f);
  return std::max(std::min(byWidth, byHeight), kMinScale);
}

Vec2 TapTapLoginUiScaler::ScreenArea(bool hasCanvas, Vec2 canvasPixelSize, float canvasScaleFactor, Vec2 screenPixels) {
  if (hasCanvas && canvasPixelSize.x > 1 && canvasPixelSize.y > 1) {
    // The lower bound keeps a zero factor from dividing. A 1080 x 1920 canvas with factor 2 gives
    // 540 x 960.
    const float factor = std::max(canvasScaleFactor, kMinScaleFactor);
    return {canvasPixelSize.x / factor, canvasPixelSize.y / factor};
  }
  return screenPixels;
}

float TapTapLoginUiScaler::FitScaleOf(const RectTransform& box) {
  // The engine's canvases are the reference canvas in their own pixels: their scale factor is 1.
  const bool hasCanvas = canvasOf(box.gameObject()) != nullptr;
  const Device& device = Device::get();
  const Vec2 screen{static_cast<float>(device.screenWidth()), static_cast<float>(device.screenHeight())};
  const Vec2 area = ScreenArea(hasCanvas, kCanvasReferenceSize, 1.0f, screen);
  const Rect layout = box.layoutRect();
  return FitScale(layout.w, layout.h, area);
}

Routine TapTapLoginUiScaler::Enlarge() {
  const double deadline = Time::realtimeSinceStartup() + MaxWaitSeconds;
  Ref<RectTransform> dialog;
  while (Time::realtimeSinceStartup() < deadline) {
    if (GameObject* found = GameObject::find(platform::TapTapLoginSdk::kLoginPanelName)) {
      // An object of that name without a RectTransform does not end the search; the next frame
      // looks again until the deadline.
      if (auto* box = found->getComponent<RectTransform>()) {
        dialog = Ref<RectTransform>(box);
        break;
      }
    }
    co_await nextFrame();
  }
  if (!dialog) {
    destroy(&gameObject());
    co_return;
  }
  // The reference is resolved anew each frame, since the dialogue can disappear between frames.
  // The loop ends when it yields null.
  while (RectTransform* box = dialog.get()) {
    const float scale = FitScaleOf(*box);
    box->setLocalScale({scale, scale});  // the third axis has nothing to scale in a flat UI
    co_await nextFrame();
  }
  destroy(&gameObject());
}

}  // namespace qm
