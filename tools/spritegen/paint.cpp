#include "paint.h"

#include <algorithm>
#include <cmath>

namespace spritegen {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Color mix(const Color& a, const Color& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

std::optional<Color> parseHexColor(std::string_view text) {
  if (text.size() < 2 || text[0] != '#') return std::nullopt;
  std::string_view digits = text.substr(1);
  int values[8];
  for (size_t i = 0; i < digits.size() && i < 8; ++i) {
    values[i] = hexDigit(digits[i]);
    if (values[i] < 0) return std::nullopt;
  }
  if (digits.size() == 3) {
    return Color{values[0] / 15.0, values[1] / 15.0, values[2] / 15.0, 1};
  }
  if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
  auto byte = [&](int i) { return (values[2 * i] * 16 + values[2 * i + 1]) / 255.0; };
  return Color{byte(0), byte(1), byte(2), digits.size() == 8 ? byte(3) : 1.0};
}

Color Paint::at(Vec2 p) const {
  if (stops.empty()) return {};
  if (kind == Kind::Solid || stops.size() == 1) return stops.front().color;
  double t = 0;
  if (kind == Kind::Linear) {
    const double ex = to.x - from.x, ey = to.y - from.y, len2 = ex * ex + ey * ey;
    t = len2 > 0 ? ((p.x - from.x) * ex + (p.y - from.y) * ey) / len2 : 0;
  } else {
    t = radius > 0 ? std::hypot(p.x - centre.x, p.y - centre.y) / radius : 0;
  }
  if (t <= stops.front().at) return stops.front().color;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].at) {
      const double span = stops[i].at - stops[i - 1].at;
      return mix(stops[i - 1].color, stops[i].color, span > 0 ? (t - stops[i - 1].at) / span : 1);
    }
  }
  return stops.back().color;
}

}  // namespace spritegen
