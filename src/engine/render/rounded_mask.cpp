/*
 * Builds the mask by testing a 4 by 4 grid of points in each pixel and turning the share that
 * lands in the shape into alpha.
 */
#include "engine/render/rounded_mask.h"

#include <algorithm>
#include <cstdint>

namespace qm {

namespace {

bool insideRounded(float px, float py, float x0, float y0, float x1, float y1, float r) {
  if (px < x0 || py < y0 || px > x1 || py > y1) return false;
  // Clamping finds the nearest point of the rect shrunk by r, so the distance test rounds only the
  // corners. It needs 2 * r to be no more than either side.
  float cx = std::clamp(px, x0 + r, x1 - r);
  float cy = std::clamp(py, y0 + r, y1 - r);
  float dx = px - cx;
  float dy = py - cy;
  return dx * dx + dy * dy <= r * r;
}

}  // namespace

RgbaImage roundedRectMask(int corner, int radius, int thickness) {
  radius = std::max(0, radius);
  thickness = std::max(0, thickness);
  // Raising corner keeps size above twice the radius and twice the thickness, so the clamps in
  // insideRounded never get crossed bounds.
  corner = std::max({corner, radius, thickness, 1});
  const int size = 2 * corner + 1;
  const float outer = static_cast<float>(size);
  const float r = static_cast<float>(radius);
  const float t = static_cast<float>(thickness);
  const float innerR = std::max(0.f, r - t);
  RgbaImage mask;
  mask.width = size;
  mask.height = size;
  mask.pixels.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 255);
  constexpr int kSamples = 4;  // per axis, for smooth curves
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples;
          float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples;
          bool in = insideRounded(px, py, 0, 0, outer, outer, r);
          if (in && thickness > 0) in = !insideRounded(px, py, t, t, outer - t, outer - t, innerR);
          hits += in ? 1 : 0;
        }
      }
      // Adding half the sample count rounds to nearest: 8 hits of 16 give (2040 + 8) / 16 = 128,
      // and 16 give 255.
      mask.pixels[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4 + 3] =
          static_cast<std::uint8_t>((hits * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
    }
  }
  return mask;
}

}  // namespace qm
