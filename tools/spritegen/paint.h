#pragma once
// Colours and the paints that fill a shape: one colour, or a linear or radial gradient.
#include <optional>
#include <string_view>
#include <vector>

#include "geometry.h"

namespace spritegen {

// Straight (not premultiplied) components in 0..1.
struct Color {
  double r = 0, g = 0, b = 0, a = 0;
};

// "#rgb", "#rrggbb" or "#rrggbbaa"; none for anything else.
std::optional<Color> parseHexColor(std::string_view text);

struct Paint {
  enum class Kind { Solid, Linear, Radial };
  struct Stop {
    double at = 0;
    Color color;
  };
  Kind kind = Kind::Solid;
  std::vector<Stop> stops;  // one stop for a solid paint, ascending `at` for gradients
  Vec2 from, to;            // linear: the line the stops run along
  Vec2 centre;              // radial: stops run from the centre out to `radius`
  double radius = 1;

  static Paint solid(Color c) { return Paint{Kind::Solid, {{0, c}}}; }
  Color at(Vec2 p) const;
};

}  // namespace spritegen
