/*
 * Turns a point into a colour. Paint::at() reduces the point to a position t along the gradient,
 * then blends the two stops around it. The search takes the first stop at or beyond t, so stops
 * must be in ascending order.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>

#include "engine/render/types.h"

namespace spritegen {

namespace {

Color mix(const Color& a, const Color& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

std::optional<Color> parseHexColor(std::string_view text) {
  const std::optional<qm::Color> c = qm::Color::fromHex(text);  // the same forms the UI's colours take
  if (!c) return std::nullopt;
  return Color{c->r, c->g, c->b, c->a};
}

Color Paint::at(Vec2 p) const {
  if (stops.empty()) return {};
  if (kind == Kind::Solid || stops.size() == 1) return stops.front().color;
  double t = 0;
  if (kind == Kind::Linear) {
    const double ex = to.x - from.x, ey = to.y - from.y, len2 = ex * ex + ey * ey;
    // Projects onto the line, so points across it share a colour; a line of no length gives 0.
    t = len2 > 0 ? ((p.x - from.x) * ex + (p.y - from.y) * ey) / len2 : 0;
  } else {
    t = radius > 0 ? std::hypot(p.x - centre.x, p.y - centre.y) / radius : 0;
  }
  // Before the first stop its colour holds, as the last one's does past the end.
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
