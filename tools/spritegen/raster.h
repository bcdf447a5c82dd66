#pragma once
// Renders a sprite's layers, bottom first, to straight-alpha RGBA8 pixels. Each pixel is the mean of a grid
// of samples, which is what smooths the edges.
#include <optional>
#include <string>
#include <vector>

#include "engine/render/image_file.h"
#include "engine/render/sprite.h"
#include "geometry.h"
#include "paint.h"

namespace spritegen {

// A soft band inside the outline: the shape moved by `offset` is what stays clear, so an upward offset
// darkens (or lights) the bottom edge. `blur` is the width of the fade.
struct InnerShade {
  Color color;
  Vec2 offset;
  double blur = 1;
};

// A blurred copy of the outline under the fill.
struct DropShadow {
  Color color;
  Vec2 offset;
  double blur = 1;
};

struct Layer {
  Geometry geometry;
  std::optional<Paint> fill;
  std::optional<Paint> stroke;  // a border inside the outline
  double strokeWidth = 0;
  std::vector<InnerShade> shades;
  std::optional<DropShadow> shadow;
  double opacity = 1;
};

// A seamless tile repeats across, down or both.
struct Wrap {
  bool across = false, down = false;
};

struct SpriteSpec {
  std::string name;  // resource path without extension, e.g. "UI/Sprites/panel"
  int width = 0;
  int height = 0;
  qm::SliceBorder border;
  Wrap wrap;
  std::vector<Layer> layers;
};

// Samples per pixel along each axis.
inline constexpr int kSamplesPerAxis = 4;

qm::RgbaImage render(const SpriteSpec& sprite);

}  // namespace spritegen
