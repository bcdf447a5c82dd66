/*
 * Answers how far a point lies from a shape's outline, negative inside, and supplies the boxes and
 * paths that go with it. Geometry::distance() takes the point back through the placement, hands it
 * to the helper for the kind or recurses into the parts, carves out the cuts and scales the
 * result. Call prepare() after the last change to the parts: it stores the boxes by which a union
 * skips distant parts, and stale boxes would skip wrongly. Without it distance() measures every
 * part. bounds() works the other way, from a local box out through the placement.
 */
#include "geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace spritegen {

namespace {

double length(double x, double y) { return std::sqrt(x * x + y * y); }

// Folds the point into one quadrant and measures from the rectangle left after shrinking by r. For
// a 10 x 10 box at the origin with radius 2, the point (12, 5) gives qx 4 and qy -3, hence 4 + 0 -
// 2 = 2; the centre gives 0 - 3 - 2 = -5.
double roundedRectDistance(const Geometry& g, Vec2 p) {
  const double hw = g.w / 2, hh = g.h / 2;
  const double r = std::clamp(g.radius, 0.0, std::min(hw, hh));
  const double qx = std::abs(p.x - (g.x + hw)) - (hw - r);
  const double qy = std::abs(p.y - (g.y + hh)) - (hh - r);
  return length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

// Close to the true distance near the outline, which is where fills, borders and shades need it.
double ellipseDistance(const Geometry& g, Vec2 p) {
  const double px = p.x - g.centre.x, py = p.y - g.centre.y;
  // A circle gets the exact distance, which steadyField() relies on when it accepts equal radii.
  if (g.rx == g.ry) return length(px, py) - g.rx;
  const double k0 = length(px / g.rx, py / g.ry);
  const double k1 = length(px / (g.rx * g.rx), py / (g.ry * g.ry));
  // k1 is zero at the centre, where the formula below would be 0 / 0; the nearest outline is the
  // smaller radius away.
  if (k1 == 0) return -std::min(g.rx, g.ry);
  return k0 * (k0 - 1) / k1;
}

double segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const double ex = b.x - a.x, ey = b.y - a.y;
  const double len2 = ex * ex + ey * ey;
  // t is the projection onto the segment, 0 at a and 1 at b. Coinciding ends leave t at 0, so the
  // result is the distance to that point.
  double t = len2 > 0 ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return length(p.x - (a.x + t * ex), p.y - (a.y + t * ey));
}

double polygonDistance(const Geometry& g, Vec2 p) {
  const auto& v = g.points;
  double best = std::numeric_limits<double>::infinity();
  bool inside = false;
  // j trails i and starts at the last point, so the closing edge is covered too.
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    best = std::min(best, segmentDistance(p, v[j], v[i]));
    // Each edge that a ray towards +x crosses flips `inside`. The strict test on both ends counts
    // a shared vertex once and rules out horizontal edges, so the division is never by zero.
    if ((v[i].y > p.y) != (v[j].y > p.y) &&
        p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
      inside = !inside;
    }
  }
  return (inside ? -best : best) - g.round;
}

double lineDistance(const Geometry& g, Vec2 p) {
  double best = std::numeric_limits<double>::infinity();
  // A single point has no segment for the loop below, and becomes a round dot.
  if (g.points.size() == 1) best = length(p.x - g.points[0].x, p.y - g.points[0].y);
  for (size_t i = 1; i < g.points.size(); ++i) best = std::min(best, segmentDistance(p, g.points[i - 1], g.points[i]));
  return best - g.thickness / 2;
}

// How far p is from the box; 0 inside it.
double boxDistance(const Box& b, Vec2 p) {
  const double dx = std::max({b.x0 - p.x, 0.0, p.x - b.x1});
  const double dy = std::max({b.y0 - p.y, 0.0, p.y - b.y1});
  return length(dx, dy);
}

// Cuts are ignored here: they can only raise the distance, so the box still holds the shape.
Box localBounds(const Geometry& g) {
  switch (g.kind) {
    case Geometry::Kind::RoundedRect: return {g.x, g.y, g.x + g.w, g.y + g.h};
    case Geometry::Kind::Ellipse:
      return {g.centre.x - g.rx, g.centre.y - g.ry, g.centre.x + g.rx, g.centre.y + g.ry};
    case Geometry::Kind::Polygon:
    case Geometry::Kind::Line: {
      // Starts inside out so that the first point replaces every side; with no points it stays
      // infinite, which bounds() checks for.
      Box b{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
      for (const auto& q : g.points) {
        b.x0 = std::min(b.x0, q.x);
        b.y0 = std::min(b.y0, q.y);
        b.x1 = std::max(b.x1, q.x);
        b.y1 = std::max(b.y1, q.y);
      }
      return b.grown(g.kind == Geometry::Kind::Line ? g.thickness / 2 : g.round);
    }
    case Geometry::Kind::Union: {
      Box b{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
      for (const auto& part : g.parts) {
        Box pb = part.bounds();
        b = {std::min(b.x0, pb.x0), std::min(b.y0, pb.y0), std::max(b.x1, pb.x1), std::max(b.y1, pb.y1)};
      }
      return b;
    }
  }
  return {};
}

}  // namespace

Placement Placement::rotation(double degrees, Vec2 pivot) {
  const double a = degrees * std::numbers::pi / 180;
  // The shift must still be zero here, as apply() below has to give the pure rotation. Turning 90
  // degrees about (5, 5) sends the pivot to (-5, 5), so the shift becomes (10, 0).
  Placement r{std::cos(a), std::sin(a), 0, 0};
  // Keep the pivot fixed: p' = R(p - pivot) + pivot.
  const Vec2 turned = r.apply(pivot);
  r.dx = pivot.x - turned.x;
  r.dy = pivot.y - turned.y;
  return r;
}

Placement Placement::after(const Placement& first) const {
  Placement out;
  out.cos = cos * first.cos - sin * first.sin;
  out.sin = sin * first.cos + cos * first.sin;
  out.scale = scale * first.scale;
  // The first shift is itself turned, scaled and moved by this placement, so the order of the two
  // matters.
  const Vec2 shifted = apply({first.dx, first.dy});
  out.dx = shifted.x;
  out.dy = shifted.y;
  return out;
}

double Geometry::distance(Vec2 p) const {
  const Vec2 q = placement.invert(p);
  double d = std::numeric_limits<double>::infinity();
  switch (kind) {
    case Kind::RoundedRect: d = roundedRectDistance(*this, q); break;
    case Kind::Ellipse: d = ellipseDistance(*this, q); break;
    // Fewer than three points enclose nothing, so the distance stays infinite.
    case Kind::Polygon: d = points.size() >= 3 ? polygonDistance(*this, q) : d; break;
    case Kind::Line: d = points.empty() ? d : lineDistance(*this, q); break;
    case Kind::Union:
      for (size_t i = 0; i < parts.size(); ++i) {
        // Outside its box a part is at least as far as the box; inside it, it may be anywhere below that.
        if (i < partBoxes.size() && partBoxes[i]) {
          const double nearest = boxDistance(*partBoxes[i], q);
          if (nearest > 0 && nearest >= d) continue;
        }
        d = std::min(d, parts[i].distance(q));
      }
      break;
  }
  // Inside a cut its negated distance is positive and wins: 3 deep in the cut means at least 3
  // outside the result. Cuts are measured at q, so they move with the shape.
  for (const auto& cut : cuts) d = std::max(d, -cut.distance(q));
  // invert() divided by the scale, so lengths are multiplied back: 1.5 locally is 3 at scale 2.
  return d * placement.scale;
}

void Geometry::prepare() {
  partBoxes.clear();
  for (auto& part : parts) {
    part.prepare();
    // Parts without a steady field still get an empty entry, which keeps the indices in step with
    // `parts`.
    partBoxes.push_back(part.steadyField() ? std::optional<Box>(part.bounds()) : std::nullopt);
  }
  for (auto& cut : cuts) cut.prepare();
}

bool Geometry::steadyField() const {
  // With radii 4 and 2, the point (0.4, 0) yields -3.6 though the outline is less than 2 away.
  if (kind == Kind::Ellipse && rx != ry) return false;
  for (const auto& part : parts) {
    if (!part.steadyField()) return false;
  }
  for (const auto& cut : cuts) {
    if (!cut.steadyField()) return false;
  }
  return true;
}

Box Geometry::bounds() const {
  const Box b = localBounds(*this);
  // Turning infinite corners could produce NaN, so an empty shape's box is returned as it is.
  if (!std::isfinite(b.x0)) return b;
  const Vec2 corners[4] = {placement.apply({b.x0, b.y0}), placement.apply({b.x1, b.y0}),
                           placement.apply({b.x0, b.y1}), placement.apply({b.x1, b.y1})};
  // Any corner can become an extreme after a turn. The box may be loose: a circle 10 wide turned
  // by 45 degrees gets one about 14.1 wide.
  Box out{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const auto& c : corners) {
    out = {std::min(out.x0, c.x), std::min(out.y0, c.y), std::max(out.x1, c.x), std::max(out.y1, c.y)};
  }
  return out;
}

Vec2 Geometry::localCentre() const {
  const Box b = localBounds(*this);
  return {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
}

std::vector<Vec2> smoothPath(const std::vector<Vec2>& points, int steps) {
  if (points.size() < 3 || steps < 2) return points;
  std::vector<Vec2> out;
  const size_t n = points.size();
  // Each span emits t from 0 up to but not including 1, because the next span starts on that
  // point; the last point is added after the loop. Three points with 4 steps give 2 * 4 + 1 = 9.
  // End spans repeat the end point as their missing neighbour.
  for (size_t i = 0; i + 1 < n; ++i) {
    const Vec2 p0 = points[i == 0 ? 0 : i - 1], p1 = points[i], p2 = points[i + 1];
    const Vec2 p3 = points[std::min(i + 2, n - 1)];
    for (int s = 0; s < steps; ++s) {
      const double t = static_cast<double>(s) / steps, t2 = t * t, t3 = t2 * t;
      auto blend = [&](double a, double b, double c, double d) {
        return 0.5 * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (3 * b - a - 3 * c + d) * t3);
      };
      out.push_back({blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y)});
    }
  }
  out.push_back(points.back());
  return out;
}

}  // namespace spritegen
