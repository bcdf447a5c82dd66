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
// Shapes also take "move": [dx, dy] (after the rotation) and "row": [n, dx, dy] (n copies, each a step on).
//
// Reuse and animation:
//   "parts": { "tree": [layers...] } at the top names layer lists; a layer { "use": "tree", "scale": s,
//   "rotate": degrees, "pivot": [x, y], "move": [dx, dy] } draws one, scaled and turned about the pivot
//   (default: the sprite's centre), then moved. A sprite's own "palette" stands over the set's for its layers and the parts it uses.
//   "clips": { "walk": { "frames": 8, "params": { "swing": { "wave": 20 }, "bob": [0, 1, ...] } } } at the top
//   names frame sequences; a sprite with "clip": "walk" and "{frame}" in its name is drawn once a frame, and
//   any number in it may then be a text such as "40 + swing * 0.5" over the clip's parameters and "frame",
//   "frames". A parameter is one number, a list of one value a frame, or a wave over the clip:
//   { "wave": height, "cycles": 1, "phase": degrees, "base": 0 } gives base + height * sin(360 * cycles *
//   frame / frames + phase), so a looping clip closes on itself.
//   "wrap": true (or "x", "y") makes a seamless tile: what leaves one edge comes in at the other.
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
