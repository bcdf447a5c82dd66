/*
 * Computes the uniform scale and centring offset for a canvas, and maps output points back through
 * them.
 */
#include "engine/render/canvas_transform.h"

#include <algorithm>

namespace qm {

CanvasTransform::CanvasTransform(Vec2 canvasSize, PixelSize output) : canvas_(canvasSize), output_(output) {
  if (canvas_.x <= 0 || canvas_.y <= 0 || output.width <= 0 || output.height <= 0) {
    // A nonzero scale keeps the divisions in screenToCanvas defined.
    scale_ = 1;
    offset_ = {};
    return;
  }
  // A 1080x1920 canvas on 1080x2400 gives min(1, 1.25) = 1 and offset (0, 240).
  scale_ = std::min(static_cast<float>(output.width) / canvas_.x, static_cast<float>(output.height) / canvas_.y);
  offset_ = {(static_cast<float>(output.width) - canvas_.x * scale_) / 2.f,
             (static_cast<float>(output.height) - canvas_.y * scale_) / 2.f};
}

Vec2 CanvasTransform::screenToCanvas(Vec2 p) const {
  return {(p.x - offset_.x) / scale_, (p.y - offset_.y) / scale_};
}

Rect CanvasTransform::screenToCanvas(const Rect& r) const {
  Vec2 tl = screenToCanvas(Vec2{r.x, r.y});
  return {tl.x, tl.y, r.w / scale_, r.h / scale_};
}

}  // namespace qm
