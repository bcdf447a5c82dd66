#pragma once
// Reads a sprite set: a JSON file with an optional "palette" of named colours and a list of "sprites".
//
//   { "palette": { "cream": "#fff3dc" },
//     "sprites": [ { "name": "UI/Sprites/panel", "size": [96, 96], "border": [32, 32, 32, 32],
//                    "layers": [ { "rect": [4, 4, 88, 88], "radius": 24, "fill": "cream" } ] } ] }
//
// A layer is one shape with its paints. Shape keys (also inside "union" and "cut" members):
//   "rect": [x, y, w, h] with "radius"; "circle": [cx, cy, r]; "ellipse": [cx, cy, rx, ry];
//   "polygon": [[x, y], ...] with "round" (grows it with rounded corners);
//   "line": [[x, y], ...] with "thickness" and "smooth" (a curve through the points);
//   "union": [shape, ...]; "cut": [shape, ...] (taken away);
//   "rotate": degrees about "pivot" (default: the shape's centre);
//   "repeat": n copies turned evenly about "around" (default: the sprite's centre), joined as one shape.
// Paint keys: "fill", "outline" with "outlineWidth" (inside the outline), "shade": [{ "color", "offset",
// "blur" }], "shadow": { "color", "offset", "blur" }, "opacity".
// A paint is a colour ("#rrggbb", "#rrggbbaa", a palette name, or "name@alpha") or a gradient:
//   { "linear": [x0, y0, x1, y1], "stops": [...] } or { "radial": [cx, cy, r], "stops": [...] }, where
//   stops are colours spread evenly or [at, colour] pairs.
// Unknown keys are errors, so a misspelt key never silently draws the wrong thing.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "raster.h"

namespace spritegen {

struct DescriptionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws DescriptionError naming `source`, the sprite and the layer of the first mistake.
std::vector<SpriteSpec> parseDescription(std::string_view text, const std::string& source);

}  // namespace spritegen
