#pragma once
// A contact sheet: sprites laid out left to right in rows on a light checkerboard, so that their shapes,
// colours and transparent edges can be looked at side by side.
#include <vector>

#include "engine/render/image_file.h"

namespace spritegen {

struct SheetPlace {
  int x = 0, y = 0;
};

// Places the images in order, a new row when the next one would pass `width`; `places` receives where each
// one went. A single image wider than `width` gets a row of its own and widens the sheet.
qm::RgbaImage contactSheet(const std::vector<qm::RgbaImage>& images, int width, int gap,
                           std::vector<SheetPlace>* places = nullptr);

}  // namespace spritegen
