#pragma once
// Plain value types of the drawing layer. Positions are in canvas pixels with y pointing down unless a
// name says otherwise.
#include <algorithm>
#include <optional>
#include <string_view>

namespace qm {

struct Vec2 {
  float x = 0;
  float y = 0;

  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct PixelSize {
  int width = 0;
  int height = 0;

  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// Straight (not premultiplied) colour, each channel 0..1.
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color rgba8(int r, int g, int b, int a = 255) {
    return {static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f, static_cast<float>(b) / 255.f,
            static_cast<float>(a) / 255.f};
  }
  // "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (the forms rich-text colour tags use); none otherwise.
  static std::optional<Color> fromHex(std::string_view text);

  Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
  // Channel-wise product, as a tint applies to a picture.
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  friend bool operator==(const Color&, const Color&) = default;
};

// A channel as a byte, clamped and rounded.
inline int toByte(float channel) { return static_cast<int>(std::clamp(channel, 0.f, 1.f) * 255.f + 0.5f); }

struct Rect {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;

  float right() const { return x + w; }
  float bottom() const { return y + h; }
  bool empty() const { return !(w > 0 && h > 0); }
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < right() && p.y < bottom(); }
  // The overlap of the two rects; an empty rect (w or h 0) when they do not overlap.
  Rect intersect(const Rect& o) const {
    float left = std::max(x, o.x);
    float top = std::max(y, o.y);
    float r = std::min(right(), o.right());
    float b = std::min(bottom(), o.bottom());
    return {left, top, std::max(0.f, r - left), std::max(0.f, b - top)};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace qm
