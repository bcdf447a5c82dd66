/*
 * Lays images out in rows and composites them onto an opaque checkerboard. The first pass only
 * fixes positions, since the sheet's final size must be known before its pixels are allocated; the
 * last pass blends each image in at its recorded place.
 */
#include "sheet.h"

#include <algorithm>

namespace spritegen {

qm::RgbaImage contactSheet(const std::vector<qm::RgbaImage>& images, int width, int gap,
                           std::vector<SheetPlace>* places) {
  std::vector<SheetPlace> at;
  int x = gap, y = gap, rowHeight = 0, sheetWidth = width;
  for (const auto& image : images) {
    // The first image of a row never wraps, however wide. With gap 10 and width 100, a second
    // image 50 wide would start at 70 and need 130, so it moves down.
    if (x > gap && x + image.width + gap > width) {
      x = gap;
      y += rowHeight + gap;
      rowHeight = 0;
    }
    at.push_back({x, y});
    x += image.width + gap;
    sheetWidth = std::max(sheetWidth, x);
    rowHeight = std::max(rowHeight, image.height);
  }
  qm::RgbaImage sheet;
  sheet.width = sheetWidth;
  sheet.height = y + rowHeight + gap;
  sheet.pixels.resize(static_cast<size_t>(sheet.width) * static_cast<size_t>(sheet.height) * 4);
  for (int py = 0; py < sheet.height; ++py) {
    for (int px = 0; px < sheet.width; ++px) {
      const bool light = ((px / 16) + (py / 16)) % 2 == 0;
      std::uint8_t* p = &sheet.pixels[(static_cast<size_t>(py) * static_cast<size_t>(sheet.width) + static_cast<size_t>(px)) * 4];
      p[0] = light ? 0xf4 : 0xe6;
      p[1] = light ? 0xee : 0xde;
      p[2] = light ? 0xe2 : 0xcc;
      p[3] = 0xff;
    }
  }
  for (size_t i = 0; i < images.size(); ++i) {
    const auto& image = images[i];
    for (int iy = 0; iy < image.height; ++iy) {
      for (int ix = 0; ix < image.width; ++ix) {
        const std::uint8_t* s = &image.pixels[(static_cast<size_t>(iy) * static_cast<size_t>(image.width) + static_cast<size_t>(ix)) * 4];
        std::uint8_t* d = &sheet.pixels[(static_cast<size_t>(at[i].y + iy) * static_cast<size_t>(sheet.width) +
                                         static_cast<size_t>(at[i].x + ix)) * 4];
        // Adding 127 rounds to nearest: 255 at alpha 128 over 244 gives 250, not 249. Alpha stays
        // opaque.
        for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((s[c] * s[3] + d[c] * (255 - s[3]) + 127) / 255);
      }
    }
  }
  if (places) *places = std::move(at);
  return sheet;
}

}  // namespace spritegen
