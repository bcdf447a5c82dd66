#pragma once
// Enlarges TapTap's login dialogue to fill most of the screen: a hidden carrier object, kept across scene
// changes, waits up to 8 s (real time) for the dialogue's root "LoginPanel", then keeps its scale at the
// fit scale every frame until the dialogue closes, and removes itself.
#include "engine/render/types.h"
#include "engine/routine.h"
#include "engine/component.h"

namespace qm {

class RectTransform;

class TapTapLoginUiScaler : public Component {
 public:
  static constexpr float WidthFill = 0.96f;
  static constexpr float HeightFill = 0.72f;
  static constexpr double MaxWaitSeconds = 8.0;
  static constexpr const char* kCarrierName = "TapTapLoginUiScaler";
  static constexpr float kMinScaleFactor = 0.0001f;
  static constexpr float kMinScale = 0.01f;

  // Creates a carrier and starts its routine; one carrier per call.
  static void BeginEnlarge();

  // The scale that fits a box of w x h into `area` (WidthFill of its width, HeightFill of its height),
  // at least kMinScale.
  static float FitScale(float w, float h, Vec2 area);
  // The screen area a dialogue box is fitted into: its canvas's pixel size divided by the canvas's scale
  // factor (at least kMinScaleFactor) when it has a canvas larger than 1 x 1, else the screen in pixels.
  static Vec2 ScreenArea(bool hasCanvas, Vec2 canvasPixelSize, float canvasScaleFactor, Vec2 screenPixels);
  // The fit scale of `box` in the current scene and screen.
  static float FitScaleOf(const RectTransform& box);

 private:
  Routine Enlarge();
};

}  // namespace qm
