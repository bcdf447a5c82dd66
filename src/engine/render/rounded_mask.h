#pragma once
// The alpha mask a rounded rect is drawn from: white pixels whose alpha is the shape's coverage, smoothed
// at the curved edges. It is drawn as a 9-slice, so one small mask serves every size.
#include "engine/render/image_file.h"

namespace qm {

// A square of 2 * corner + 1 pixels: a rounded rect with `radius` corners, and for `thickness` > 0 only a
// band of that width inside its edge. `corner` must be at least max(radius, thickness), so that the middle
// row and column hold the straight edges; the corners of the 9-slice are then `corner` pixels wide.
RgbaImage roundedRectMask(int corner, int radius, int thickness);

}  // namespace qm
