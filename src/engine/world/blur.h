#pragma once
// A soft blur of a picture: box blurs run one after another along rows and columns, close to a Gaussian.
#include "engine/render/image_file.h"

namespace qm {

// Blurs `image` in place over `radius` pixels each way, `passes` times; the edges repeat outwards.
void boxBlur(RgbaImage& image, int radius, int passes = 3);

}  // namespace qm
