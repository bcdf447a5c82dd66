#include "raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace spritegen {

namespace {

// Premultiplied colour, the form in which layers add up and average.
struct Premul {
  double r = 0, g = 0, b = 0, a = 0;
};

Premul premultiply(const Color& c, double alpha = 1) {
  const double a = c.a * alpha;
  return {c.r * a, c.g * a, c.b * a, a};
}

// `top` drawn over `under`.
Premul over(const Premul& top, const Premul& under) {
  const double k = 1 - top.a;
  return {top.r + under.r * k, top.g + under.g * k, top.b + under.b * k, top.a + under.a * k};
}

double smoothstep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

Vec2 minus(Vec2 p, Vec2 offset) { return {p.x - offset.x, p.y - offset.y}; }

// The layer's colour at one sample point.
Premul sampleLayer(const Layer& layer, Vec2 p) {
  Premul c;
  if (layer.shadow) {
    const auto& s = layer.shadow;
    const double d = layer.geometry.distance(minus(p, s->offset));
    c = premultiply(s->color, 1 - smoothstep(-s->blur / 2, s->blur / 2, d));
  }
  const double d = layer.geometry.distance(p);
  if (d >= 0) return c;
  if (layer.fill) {
    Premul f = premultiply(layer.fill->at(p));
    for (const auto& shade : layer.shades) {
      const double shifted = layer.geometry.distance(minus(p, shade.offset));
      // Outside the shifted shape the shade is full; it fades out `blur` pixels inside it.
      const double strength = 1 - smoothstep(0, shade.blur, -shifted);
      f = over(premultiply(shade.color, strength), f);
    }
    c = over(f, c);
  }
  if (layer.stroke && d > -layer.strokeWidth) c = over(premultiply(layer.stroke->at(p)), c);
  return c;
}

// Where a value sits against a threshold band for every sample of a pixel, from its value at the centre:
// samples lie at most 0.53 px from it, and the field moves no faster than they do.
enum class Side { Below, Above, Mixed };
constexpr double kSampleReach = 0.6;
Side side(double atCentre, double low, double high) {
  if (atCentre <= low - kSampleReach) return Side::Below;
  if (atCentre >= high + kSampleReach) return Side::Above;
  return Side::Mixed;
}

bool solid(const std::optional<Paint>& p) { return p && (p->kind == Paint::Kind::Solid || p->stops.size() == 1); }

// True when every sample of the pixel about `centre` gets the very same colour from the layer, so that one
// sample stands for all of them.
bool uniformOverPixel(const Layer& layer, Vec2 centre) {
  if (layer.shadow) {
    const auto& s = layer.shadow;
    if (side(layer.geometry.distance(minus(centre, s->offset)), -s->blur / 2, s->blur / 2) == Side::Mixed) return false;
  }
  const double d = layer.geometry.distance(centre);
  if (side(d, 0, 0) == Side::Above) return true;  // outside: only the shadow, settled above
  if (side(d, 0, 0) == Side::Mixed) return false;
  if (layer.stroke) {
    // Wholly in the border band, or wholly inside it.
    const bool band = d >= -layer.strokeWidth + kSampleReach && d <= -kSampleReach;
    if (!band && side(d, -layer.strokeWidth, -layer.strokeWidth) != Side::Below) return false;
    if (band && !solid(layer.stroke)) return false;
  }
  if (layer.fill) {
    if (!solid(layer.fill)) return false;
    for (const auto& shade : layer.shades) {
      // Full outside the shifted shape, none `blur` inside it.
      if (side(-layer.geometry.distance(minus(centre, shade.offset)), 0, shade.blur) == Side::Mixed) return false;
    }
  }
  return true;
}

// Pixels that the layer can touch, clipped to the sprite.
struct PixelRange {
  int x0, y0, x1, y1;
};

PixelRange reach(const Layer& layer, int width, int height) {
  Box b = layer.geometry.bounds();
  if (layer.shadow) {
    Box s = b.grown(layer.shadow->blur);
    s = {s.x0 + layer.shadow->offset.x, s.y0 + layer.shadow->offset.y, s.x1 + layer.shadow->offset.x,
         s.y1 + layer.shadow->offset.y};
    b = {std::min(b.x0, s.x0), std::min(b.y0, s.y0), std::max(b.x1, s.x1), std::max(b.y1, s.y1)};
  }
  if (!std::isfinite(b.x0) || !std::isfinite(b.x1)) return {0, 0, 0, 0};
  return {std::clamp(static_cast<int>(std::floor(b.x0)) - 1, 0, width),
          std::clamp(static_cast<int>(std::floor(b.y0)) - 1, 0, height),
          std::clamp(static_cast<int>(std::ceil(b.x1)) + 1, 0, width),
          std::clamp(static_cast<int>(std::ceil(b.y1)) + 1, 0, height)};
}

std::uint8_t toByte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

}  // namespace

qm::RgbaImage render(const SpriteSpec& sprite) {
  const int w = std::max(sprite.width, 0), h = std::max(sprite.height, 0);
  std::vector<Premul> canvas(static_cast<size_t>(w) * static_cast<size_t>(h));
  constexpr int n = kSamplesPerAxis;
  constexpr double weight = 1.0 / (n * n);
  for (Layer layer : sprite.layers) {
    layer.geometry.prepare();
    const PixelRange r = reach(layer, w, h);
    const bool steady = layer.geometry.steadyField();
    // Blocks of pixels that lie wholly outside the shape and its shadow are left as they are: every sample
    // there is clear, and clear over a pixel leaves it unchanged.
    constexpr int kBlock = 8;
    std::vector<bool> clear;
    const int blocksAcross = (r.x1 - r.x0 + kBlock - 1) / kBlock;
    if (steady) {
      const int blocksDown = (r.y1 - r.y0 + kBlock - 1) / kBlock;
      clear.resize(static_cast<size_t>(blocksAcross) * static_cast<size_t>(std::max(blocksDown, 0)));
      const double radius = kBlock * std::numbers::sqrt2 / 2 + kSampleReach;
      for (int by = 0; by < blocksDown; ++by) {
        for (int bx = 0; bx < blocksAcross; ++bx) {
          const Vec2 c{r.x0 + (bx + 0.5) * kBlock, r.y0 + (by + 0.5) * kBlock};
          bool out = layer.geometry.distance(c) >= radius;
          if (out && layer.shadow) out = layer.geometry.distance(minus(c, layer.shadow->offset)) >= layer.shadow->blur / 2 + radius;
          clear[static_cast<size_t>(by) * static_cast<size_t>(blocksAcross) + static_cast<size_t>(bx)] = out;
        }
      }
    }
    for (int y = r.y0; y < r.y1; ++y) {
      for (int x = r.x0; x < r.x1; ++x) {
        if (steady && clear[static_cast<size_t>((y - r.y0) / kBlock) * static_cast<size_t>(blocksAcross) +
                            static_cast<size_t>((x - r.x0) / kBlock)]) {
          continue;
        }
        // A pixel that the layer paints evenly takes one sample, added up as often as the grid would, so the
        // result is the very same to the last bit.
        const bool uniform = steady && uniformOverPixel(layer, {x + 0.5, y + 0.5});
        const Premul once = uniform ? sampleLayer(layer, {x + 0.5 / n, y + 0.5 / n}) : Premul{};
        Premul sum;
        for (int sy = 0; sy < n; ++sy) {
          for (int sx = 0; sx < n; ++sx) {
            const Premul s = uniform ? once : sampleLayer(layer, {x + (sx + 0.5) / n, y + (sy + 0.5) / n});
            sum = {sum.r + s.r, sum.g + s.g, sum.b + s.b, sum.a + s.a};
          }
        }
        const double k = weight * layer.opacity;
        Premul& px = canvas[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        px = over({sum.r * k, sum.g * k, sum.b * k, sum.a * k}, px);
      }
    }
  }
  qm::RgbaImage image;
  image.width = w;
  image.height = h;
  image.pixels.resize(canvas.size() * 4);
  for (size_t i = 0; i < canvas.size(); ++i) {
    const Premul& p = canvas[i];
    const double a = p.a;
    image.pixels[i * 4 + 0] = toByte(a > 0 ? p.r / a : 0);
    image.pixels[i * 4 + 1] = toByte(a > 0 ? p.g / a : 0);
    image.pixels[i * 4 + 2] = toByte(a > 0 ? p.b / a : 0);
    image.pixels[i * 4 + 3] = toByte(a);
  }
  return image;
}

}  // namespace spritegen
