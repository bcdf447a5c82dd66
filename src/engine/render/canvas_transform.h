#pragma once
// Maps the fixed-size design canvas onto an output of any size: scaled uniformly to fit and centred, with
// bars on the two sides (or top and bottom) that the canvas does not cover.
#include "engine/render/types.h"

namespace qm {

// The size every screen is laid out for (a portrait phone).
inline constexpr Vec2 kCanvasReferenceSize{1080.f, 1920.f};

class CanvasTransform {
 public:
  CanvasTransform() = default;
  CanvasTransform(Vec2 canvasSize, PixelSize output);

  // Output pixels per canvas pixel.
  float scale() const { return scale_; }
  // Where canvas (0,0) lands on the output.
  Vec2 offset() const { return offset_; }
  Vec2 canvasSize() const { return canvas_; }
  PixelSize outputSize() const { return output_; }
  // The part of the output the canvas covers, in output pixels.
  Rect viewport() const { return {offset_.x, offset_.y, canvas_.x * scale_, canvas_.y * scale_}; }

  Vec2 canvasToScreen(Vec2 p) const { return {offset_.x + p.x * scale_, offset_.y + p.y * scale_}; }
  Rect canvasToScreen(const Rect& r) const {
    Vec2 tl = canvasToScreen(Vec2{r.x, r.y});
    return {tl.x, tl.y, r.w * scale_, r.h * scale_};
  }
  // A point on the letterbox bars maps outside 0..canvasSize; callers decide whether that is a hit.
  Vec2 screenToCanvas(Vec2 p) const;
  Rect screenToCanvas(const Rect& r) const;

 private:
  Vec2 canvas_ = kCanvasReferenceSize;
  PixelSize output_{};
  float scale_ = 1;
  Vec2 offset_{};
};

}  // namespace qm
