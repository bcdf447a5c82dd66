#pragma once
// Shapes as signed distance fields: negative inside, positive outside, in sprite pixels. Distances let one
// description give fill, inside border, soft shades and shadows from the same outline.
#include <memory>
#include <optional>
#include <vector>

namespace spritegen {

struct Vec2 {
  double x = 0;
  double y = 0;
};

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  Box grown(double by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
};

// A rotation about the origin and an even scale, followed by a shift; distances scale with it and stay true.
struct Placement {
  double cos = 1, sin = 0, dx = 0, dy = 0, scale = 1;

  static Placement rotation(double degrees, Vec2 pivot);
  static Placement shift(Vec2 by) { return {1, 0, by.x, by.y}; }
  static Placement scaling(double by, Vec2 pivot) { return {1, 0, pivot.x * (1 - by), pivot.y * (1 - by), by}; }
  Vec2 apply(Vec2 p) const { return {scale * (cos * p.x - sin * p.y) + dx, scale * (sin * p.x + cos * p.y) + dy}; }
  Vec2 invert(Vec2 p) const {
    const double x = (p.x - dx) / scale, y = (p.y - dy) / scale;
    return {cos * x + sin * y, -sin * x + cos * y};
  }
  // This placement after `first`.
  Placement after(const Placement& first) const;
};

struct Geometry {
  enum class Kind { RoundedRect, Ellipse, Polygon, Line, Union };
  Kind kind = Kind::Union;

  // RoundedRect: x, y, w, h and corner radius (clamped to half the shorter side).
  double x = 0, y = 0, w = 0, h = 0, radius = 0;
  // Ellipse: centre and radii.
  Vec2 centre;
  double rx = 0, ry = 0;
  // Polygon (closed, even-odd) or Line (open, round caps). `thickness` is the line's full width; `round`
  // grows a polygon outwards with rounded corners.
  std::vector<Vec2> points;
  double thickness = 0, round = 0;
  // Union members; `cuts` are taken away from the shape of any kind.
  std::vector<Geometry> parts, cuts;
  Placement placement;

  // Set by prepare(): each part's bounds, kept only for parts whose field never undercuts the distance to
  // them (the box of another part is skipped where it cannot come nearer than the nearest found).
  std::vector<std::optional<Box>> partBoxes;

  double distance(Vec2 p) const;
  // Readies the union members' bounds that make distance() quicker; the distances stay exactly the same.
  void prepare();
  // True when the field is the true distance, or a lower bound of it, and changes no faster than the point
  // moves. The quick ellipse distance is neither.
  bool steadyField() const;
  // A box that holds every point with distance < 0.
  Box bounds() const;
  // Centre of the unplaced bounds, the default pivot of a rotation.
  Vec2 localCentre() const;
};

// Catmull-Rom through the points, `steps` segments between each pair; ends stay where they are.
std::vector<Vec2> smoothPath(const std::vector<Vec2>& points, int steps);

}  // namespace spritegen
