/*
 * Blurs a picture in place by averaging each row and then each column, once per pass. Each line is
 * first copied to a scratch buffer shared by all lines, because the averages still need old values
 * of pixels already overwritten.
 */
#include "engine/world/blur.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qm {

namespace {

// One pass along a line of `count` pixels `stride` bytes apart, through a scratch copy of the line.
void blurLine(uint8_t* first, int count, int stride, int radius, std::vector<uint8_t>& line) {
  line.resize(static_cast<size_t>(count) * 4);
  for (int i = 0; i < count; ++i)
    std::copy_n(first + static_cast<ptrdiff_t>(i) * stride, 4, line.begin() + static_cast<ptrdiff_t>(i) * 4);
  auto at = [&](int i, int channel) { return line[static_cast<size_t>(std::clamp(i, 0, count - 1)) * 4 + channel]; };
  const int window = 2 * radius + 1;
  for (int channel = 0; channel < 4; ++channel) {
    int sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += at(i, channel);
    for (int i = 0; i < count; ++i) {
      // Adding half the window rounds to nearest: a sum of 8 over 3 pixels gives (8 + 1) / 3 = 3.
      first[static_cast<ptrdiff_t>(i) * stride + channel] = static_cast<uint8_t>((sum + window / 2) / window);
      // Moves the window one pixel on, so the cost per pixel does not grow with the radius.
      sum += at(i + radius + 1, channel) - at(i - radius, channel);
    }
  }
}

}  // namespace

void boxBlur(RgbaImage& image, int radius, int passes) {
  if (radius <= 0 || image.width <= 0 || image.height <= 0) return;
  std::vector<uint8_t> line;
  const int rowBytes = image.width * 4;
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < image.height; ++y)
      blurLine(image.pixels.data() + static_cast<ptrdiff_t>(y) * rowBytes, image.width, 4, radius, line);
    for (int x = 0; x < image.width; ++x)
      blurLine(image.pixels.data() + static_cast<ptrdiff_t>(x) * 4, image.height, rowBytes, radius, line);
  }
}

}  // namespace qm
