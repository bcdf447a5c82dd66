// Path queries over the navigation mesh.
#include "engine/nav/nav_mesh.h"

#include <cmath>

#include "engine/nav/detour_mesh.h"

namespace qm::nav {

namespace {

struct Floats {
  float v[3];
  explicit Floats(Vec3 p) : v{p.x, p.y, p.z} {}
};

Vec3 toVec(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace

// Takes over an already initialised Detour mesh; build and fromData are the callers that make one.
NavMesh::NavMesh(std::unique_ptr<Detour> detour, const NavMeshSettings& settings)
    : detour_(std::move(detour)), settings_(settings) {}

NavMesh::~NavMesh() = default;

int NavMesh::polygonCount() const { return detour_->polygonCount; }

// Detour turns a point that is not a number into grid cells with undefined casts: such points find nothing.

std::optional<Vec3> NavMesh::nearestPoint(Vec3 point, Vec3 halfExtents) const {
  if (!isFinite(point) || !isFinite(halfExtents)) return std::nullopt;
  const Floats center(point), extents(halfExtents);
  float nearest[3];
  dtPolyRef ref = 0;
  detour_->query->findNearestPoly(center.v, extents.v, &detour_->filter, &ref, nearest);
  // The returned status is not looked at: when no polygon passes the filter in the search box, ref
  // keeps its initial 0 and nearest holds nothing usable.
  if (!ref) return std::nullopt;
  return toVec(nearest);
}

std::optional<Vec3> NavMesh::surfacePointAt(Vec3 point) const {
  if (!isFinite(point)) return std::nullopt;
  const Floats center(point);
  // Only one cell of slack sideways, because the answer must lie under or over the point itself,
  // unlike in nearestPoint.
  const float extents[3] = {settings_.cellSize, settings_.agentHeight, settings_.cellSize};
  float nearest[3];
  dtPolyRef ref = 0;
  bool over = false;
  detour_->query->findNearestPoly(center.v, extents, &detour_->filter, &ref, nearest, &over);
  // Without the over test a point just past the edge would be answered with the edge. The height
  // is tested again because the box is matched against polygon bounds, and a sloping polygon may
  // touch the box while its surface at the point is farther off. With the default height of 1.8, a
  // point 2 above the surface finds nothing.
  if (!ref || !over || std::abs(nearest[1] - point.y) > settings_.agentHeight) return std::nullopt;
  return toVec(nearest);
}

// Snaps both ends to the mesh, finds a corridor of polygons between them and pulls it straight
// into corners. An end without ground in reach, or a failed query, gives a default Path.
Path NavMesh::findPath(Vec3 from, Vec3 to) const {
  if (!isFinite(from) || !isFinite(to)) return {};
  const auto& query = *detour_->query;
  const auto* filter = &detour_->filter;
  const Floats extents(settings_.searchHalfExtents);
  const Floats fromPoint(from), toPoint(to);
  float start[3], end[3];
  dtPolyRef startRef = 0, endRef = 0;
  query.findNearestPoly(fromPoint.v, extents.v, filter, &startRef, start);
  query.findNearestPoly(toPoint.v, extents.v, filter, &endRef, end);
  if (!startRef || !endRef) return {};

  auto& corridor = detour_->corridor;
  int polys = 0;
  const dtStatus found = query.findPath(startRef, endRef, start, end, filter, corridor.data(), &polys,
                                        static_cast<int>(corridor.size()));
  if (dtStatusFailed(found) || polys == 0) return {};
  // Out of reach (another island, or a corridor too long to hold): the path ends where it got nearest.
  bool partial = corridor[polys - 1] != endRef;
  // The end moves onto the last polygon reached, since the corners can only be traced inside the
  // corridor.
  if (partial) query.closestPointOnPoly(corridor[polys - 1], end, end, nullptr);

  auto& straight = detour_->straight;
  int corners = 0;
  const dtStatus straightened = query.findStraightPath(start, end, corridor.data(), polys, straight.data(), nullptr,
                                                       nullptr, &corners, static_cast<int>(straight.size() / 3));
  if (dtStatusFailed(straightened) || corners == 0) return {};
  // A full corner buffer still counts as success in Detour, so its detail bit must be read or a
  // cut path would pass as complete.
  partial = partial || dtStatusDetail(straightened, DT_BUFFER_TOO_SMALL);

  Path path;
  path.status = partial ? PathStatus::Partial : PathStatus::Complete;
  path.corners.reserve(static_cast<size_t>(corners));
  // The corners are copied out because the next query overwrites the scratch buffer.
  for (int i = 0; i < corners; ++i) path.corners.push_back(toVec(&straight[3 * static_cast<size_t>(i)]));
  return path;
}

}  // namespace qm::nav
