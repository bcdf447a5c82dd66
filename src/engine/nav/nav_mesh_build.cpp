// Building the navigation mesh: the ground's triangles through Recast's steps (a voxel height field, its
// walkable cells shrunk by the agent radius, regions, outlines, convex polygons), then into Detour's form.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/nav/detour_mesh.h"
#include "engine/nav/nav_mesh.h"

namespace qm::nav {

namespace {

// Keeps what Recast says went wrong, so that a failed step can be reported with its reason.
class BuildContext : public rcContext {
 public:
  // Logging has to be on, or doLog is never reached and failure() has no reason to give. The
  // timers are off as nothing here reads them.
  BuildContext() : rcContext(true) { enableTimer(false); }
  // The errors gathered over the whole life of the context are reported, which is why one context
  // serves one build.
  std::string failure(const std::string& step) const {
    return errors_.empty() ? step + " failed" : step + " failed: " + errors_;
  }

 protected:
  // Warnings and progress messages are dropped; several errors are joined as "first; second".
  void doLog(const rcLogCategory category, const char* message, const int length) override {
    if (category != RC_LOG_ERROR) return;
    if (!errors_.empty()) errors_ += "; ";
    errors_.append(message, static_cast<size_t>(length));
  }

 private:
  std::string errors_;
};

// The free function is part of the type, so the deleter holds no state. Recast's objects must go
// back through their own free functions, not through delete.
template <class T, void (*Free)(T*)>
struct RecastDeleter {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RecastDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, RecastDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, RecastDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RecastDeleter<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, RecastDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Recast rejects grids past 16 bits of cells a side; this also keeps a mistaken scale from exhausting memory.
constexpr int kMaxCellsPerSide = 4096;

// Prints 0.4 as "0.4", where std::to_string would give "0.400000".
std::string number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// The failures of build and fromData leave through here, so they share the prefix and carry a null
// mesh.
NavMesh::Built failed(const std::string& message) { return {nullptr, Status::failure("navigation mesh not built: " + message)}; }

// Walkable unless steeper than the limit; facing down counts as facing up, so the winding does not matter.
std::vector<unsigned char> triangleAreas(const Ground& ground, float maxSlopeDegrees) {
  // The upward share of a unit normal is the cosine of the slope: 1 for flat ground, about 0.707
  // at 45 degrees. A steeper triangle has a smaller share.
  const float minUp = std::cos(maxSlopeDegrees * 3.14159265f / 180);
  // One area per triangle, unwalkable until shown otherwise, so that triangles without a usable
  // normal stay unwalkable.
  std::vector<unsigned char> areas(ground.triangles.size() / 3, RC_NULL_AREA);
  for (size_t t = 0; t < areas.size(); ++t) {
    // The indices are used unchecked, so the ground has to pass validate first, as it does in
    // build.
    const Vec3 a = ground.vertices[ground.triangles[3 * t]];
    const Vec3 u = ground.vertices[ground.triangles[3 * t + 1]] - a;
    const Vec3 v = ground.vertices[ground.triangles[3 * t + 2]] - a;
    // The cross product of two edges. Its length is twice the triangle's area, so it is 0 when the
    // corners lie on one line.
    const Vec3 normal{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float len = length(normal);
    // The length is tested first to keep a degenerate triangle from dividing by 0.
    if (len > 0 && std::abs(normal.y) / len >= minUp) areas[t] = RC_WALKABLE_AREA;
  }
  return areas;
}

}  // namespace

// Reports the first setting that fails. Must pass before recastConfig and fitGrid run, as they
// divide by the cell sizes and cast the results to int.
Status validate(const NavMeshSettings& s) {
  auto positive = [](float v) { return std::isfinite(v) && v > 0; };
  auto atLeastZero = [](float v) { return std::isfinite(v) && v >= 0; };
  if (!positive(s.cellSize)) return Status::failure("the cell size must be above 0");
  if (!positive(s.cellHeight)) return Status::failure("the cell height must be above 0");
  if (!atLeastZero(s.agentRadius)) return Status::failure("the agent radius must not be below 0");
  // Keeps walkableHeight in recastConfig at three cells or more. With cells 0.1 high, the agent
  // must be at least 0.3 tall.
  if (!positive(s.agentHeight) || s.agentHeight < 3 * s.cellHeight) {
    return Status::failure("the agent height must be at least three cell heights");
  }
  if (!atLeastZero(s.agentMaxClimb)) return Status::failure("the agent's highest step must not be below 0");
  // Written as a negated range so that NaN, which fails every comparison, is refused too. 90
  // itself is left out because its cosine is about 0 and vertical triangles would then pass as
  // walkable.
  if (!(s.maxSlopeDegrees >= 0 && s.maxSlopeDegrees < 90)) return Status::failure("the steepest slope must be 0 to 90 degrees");
  if (!atLeastZero(s.minRegionArea) || !atLeastZero(s.mergeRegionArea)) return Status::failure("region areas must not be below 0");
  if (!atLeastZero(s.maxEdgeLength) || !atLeastZero(s.maxEdgeError)) return Status::failure("edge limits must not be below 0");
  // Detour's polygons hold their corners in a fixed array of this size, so more cannot be stored.
  if (s.maxVerticesPerPolygon < 3 || s.maxVerticesPerPolygon > DT_VERTS_PER_POLYGON) {
    return Status::failure("a polygon has 3 to " + std::to_string(DT_VERTS_PER_POLYGON) + " corners");
  }
  if (!atLeastZero(s.detailSampleDistance) || !atLeastZero(s.detailMaxError)) {
    return Status::failure("the surface sampling must not be below 0");
  }
  if (!positive(s.searchHalfExtents.x) || !positive(s.searchHalfExtents.y) || !positive(s.searchHalfExtents.z)) {
    return Status::failure("the search reach must be above 0 on every axis");
  }
  return Status::success();
}

namespace {

// Turns world units into Recast's cells: lengths on the ground are divided by cellSize, heights by
// cellHeight. Height and radius round up and the climb rounds down, so that rounding does not let
// an agent through where the settings would not.
rcConfig recastConfig(const NavMeshSettings& s) {
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlopeDegrees;
  // With the defaults, 1.8 / 0.1 gives 18 cells of headroom, 0.4 / 0.1 a climb of 4 cells, and 0.4
  // / 0.2 a radius of 2 cells. A radius of 0.5 would become 3 cells, which is 0.6 units.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
  // Stays a fraction of cells, by default 0.25 / 0.2 = 1.25.
  cfg.maxSimplificationError = s.maxEdgeError / s.cellSize;
  // Areas are divided by the area of one cell: 2.5 / 0.04 is 62.5, cut to 62 cells.
  cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
  cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (s.cellSize * s.cellSize));
  cfg.maxVertsPerPoly = s.maxVerticesPerPolygon;
  // Unlike the outline limits this stays in world units. The heights come from the cells, so
  // sampling much finer than one gains nothing and is turned off: with 0.2 cells a distance of 0.1
  // becomes 0, while the default 1.2 is kept.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f * s.cellSize ? 0 : s.detailSampleDistance;
  cfg.detailSampleMaxError = s.detailMaxError;
  return cfg;
}

// Sets the sampling grid round the ground; what keeps the ground from being sampled, if anything.
std::string fitGrid(const Ground& ground, rcConfig& cfg) {
  static_assert(sizeof(Vec3) == 3 * sizeof(float), "Recast reads the vertices as packed x, y, z floats");
  // Reads the vertices as one float array. front() needs at least one vertex.
  rcCalcBounds(&ground.vertices.front().x, static_cast<int>(ground.vertices.size()), cfg.bmin, cfg.bmax);
  // Counted in floats first: Recast's own count turns a vast ground into a wrapped-round int.
  const float across = (cfg.bmax[0] - cfg.bmin[0]) / cfg.cs, along = (cfg.bmax[2] - cfg.bmin[2]) / cfg.cs;
  // Negated so that NaN, as from bounds that overflowed, is refused as well. A ground 60 units
  // long makes 300 cells at the default size.
  if (!(across < kMaxCellsPerSide && along < kMaxCellsPerSide)) {
    return "the ground spans " + number(across) + " x " + number(along) + " cells, more than " +
           std::to_string(kMaxCellsPerSide) + " a side; use a larger cell size";
  }
  const float rise = (cfg.bmax[1] - cfg.bmin[1]) / cfg.ch;
  // A span keeps its bottom and top in a few bits and Recast clamps what does not fit, so ground
  // rising further would be flattened at the limit without an error.
  if (!(rise < RC_SPAN_MAX_HEIGHT)) {
    return "the ground rises " + number(rise) + " cells, more than " + std::to_string(RC_SPAN_MAX_HEIGHT) +
           "; use a larger cell height";
  }
  // Recast rounds to the nearest whole cell here, so a strip 0.05 wide with cells of 0.2 comes out
  // as 0 cells.
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Recast cannot sample a ground narrower than a cell.
  if (cfg.width < 1 || cfg.height < 1) return "the ground is narrower than a cell seen from above";
  return {};
}

// The cells of the ground where an agent may stand, the obstacles cut out and the rest shrunk by the
// agent's radius; null with `error` set when a step fails.
CompactHeightfield walkableCells(const Ground& ground, const NavMeshSettings& s, const rcConfig& cfg, BuildContext& ctx,
                                 std::string& error) {
  // Needed only until the compact field is built from it; it is freed on every way out.
  Heightfield heightfield(rcAllocHeightfield());
  if (!heightfield || !rcCreateHeightfield(&ctx, *heightfield, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = ctx.failure("creating the height field");
    return nullptr;
  }
  const auto areas = triangleAreas(ground, s.maxSlopeDegrees);
  // Where spans of one column merge, the climb decides whether tops this close together share
  // their walkable mark.
  if (!rcRasterizeTriangles(&ctx, &ground.vertices.front().x, static_cast<int>(ground.vertices.size()),
                            ground.triangles.data(), areas.data(), static_cast<int>(areas.size()), *heightfield,
                            cfg.walkableClimb)) {
    error = ctx.failure("sampling the ground triangles");
    return nullptr;
  }
  // The order matters: this filter can make a span walkable when it is a small step above a
  // walkable one, such as a kerb, while the next two only take walkable spans away. Run last, it
  // could bring back spans they had removed.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *heightfield);
  // Drops spans beside a fall deeper than the climb.
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *heightfield);
  // Drops spans with less than the agent's height free above them.
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *heightfield);

  CompactHeightfield cells(rcAllocCompactHeightfield());
  // Turns the solid spans into the open space above them and links neighbouring cells that an
  // agent can step between; the later steps work on this form.
  if (!cells || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *heightfield, *cells)) {
    error = ctx.failure("compacting the height field");
    return nullptr;
  }
  // Obstacles are cut out before the shrinking, so that figures keep their radius from them too.
  const float below = cfg.bmin[1] - s.agentHeight, above = cfg.bmax[1] + s.agentHeight;
  for (const auto& obstacle : ground.obstacles) {
    std::vector<float> outline;
    // The y of an outline point is not used by Recast, which takes the height range from below and
    // above instead.
    for (const auto& p : obstacle.outline) outline.insert(outline.end(), {p.x, 0, p.z});
    rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(obstacle.outline.size()), below, above, RC_NULL_AREA,
                         *cells);
  }
  // Shrinks by whole cells from every edge of the walkable area, the edges just cut by obstacles
  // included. A cut made after this would let figures' centres come right up to the obstacle.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *cells)) {
    error = ctx.failure("shrinking by the agent radius");
    return nullptr;
  }
  return cells;
}

// Null polys mean a failed step. Polys that are there but count none mean that nothing walkable
// was left, and then detail is not filled.
struct Polygons {
  PolyMesh polys;
  PolyMeshDetail detail;  // the surface's heights within each polygon
};

// The walkable cells as convex polygons; empty with `error` set when a step fails.
Polygons polygonsOf(rcCompactHeightfield& cells, const rcConfig& cfg, BuildContext& ctx, std::string& error) {
  // The regions are grown from these distances, so this has to come first.
  if (!rcBuildDistanceField(&ctx, cells)) {
    error = ctx.failure("measuring the distances to the edges");
    return {};
  }
  // The border is 0 because the whole ground is a single tile with no neighbours to join.
  if (!rcBuildRegions(&ctx, cells, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = ctx.failure("dividing the ground into regions");
    return {};
  }
  ContourSet contours(rcAllocContourSet());
  // Simplifying lets an outline stray by the allowed error, then edges over the length limit are
  // split, at 60 cells by default.
  if (!contours || !rcBuildContours(&ctx, cells, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
    error = ctx.failure("tracing the region outlines");
    return {};
  }
  Polygons out{PolyMesh(rcAllocPolyMesh()), PolyMeshDetail(rcAllocPolyMeshDetail())};
  if (!out.polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *out.polys)) {
    error = ctx.failure("building the polygons");
    return {};
  }
  // Not a failed step: error stays empty and build reports the blocked ground in its own words.
  // There is nothing to sample heights for.
  if (out.polys->npolys == 0) return out;
  if (!out.detail ||
      !rcBuildPolyMeshDetail(&ctx, *out.polys, cells, cfg.detailSampleDist, cfg.detailSampleMaxError, *out.detail)) {
    error = ctx.failure("sampling the surface heights");
    return {};
  }
  return out;
}

// The polygons as Detour's tile data (allocated with dtAlloc); null with `error` set on failure.
unsigned char* detourData(Polygons& in, const NavMeshSettings& s, int& dataSize, std::string& error) {
  auto& polys = *in.polys;
  // Recast leaves the flags at 0, and a Detour filter passes no polygon without a flag, so queries
  // would find nothing if this were left out.
  for (int i = 0; i < polys.npolys; ++i) polys.flags[i] = polys.areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
  // The parameters only point into the Recast meshes. Detour copies everything into one block, so
  // those meshes may be freed afterwards.
  dtNavMeshCreateParams params{};
  params.verts = polys.verts;
  params.vertCount = polys.nverts;
  params.polys = polys.polys;
  params.polyAreas = polys.areas;
  params.polyFlags = polys.flags;
  params.polyCount = polys.npolys;
  params.nvp = polys.nvp;
  params.detailMeshes = in.detail->meshes;
  params.detailVerts = in.detail->verts;
  params.detailVertsCount = in.detail->nverts;
  params.detailTris = in.detail->tris;
  params.detailTriCount = in.detail->ntris;
  // These three are in world units, not in the cells recastConfig computed.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  // The vertices are stored as cell steps from bmin, so the bounds and cell sizes must be those of
  // the polygon mesh itself.
  rcVcopy(params.bmin, polys.bmin);
  rcVcopy(params.bmax, polys.bmax);
  params.cs = polys.cs;
  params.ch = polys.ch;
  // The tree lets box searches such as findNearestPoly skip most polygons instead of testing them
  // one by one.
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    error = "converting the polygons for path queries failed (" + std::to_string(polys.nverts) +
            " vertices; at most 65535)";
    return nullptr;
  }
  return data;
}

// Detour's mesh over tile data from dtAlloc, which it takes over in every case; null with `error` set on
// failure.
std::unique_ptr<NavMesh::Detour> detourMesh(unsigned char* data, int dataSize, std::string& error) {
  auto detour = std::make_unique<NavMesh::Detour>();
  detour->mesh.reset(dtAllocNavMesh());
  // On success the mesh owns the data and frees it with itself.
  if (!detour->mesh || dtStatusFailed(detour->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    error = "Detour refused the mesh data";
    return nullptr;
  }
  detour->query.reset(dtAllocNavMeshQuery());
  // The query keeps a pointer to the mesh, so both live in the same Detour object. The node count
  // caps how far one search can spread. If this fails, the mesh already owns the data and frees
  // it, so there is no dtFree here.
  if (!detour->query || dtStatusFailed(detour->query->init(detour->mesh.get(), kQueryNodes))) {
    error = "out of memory for path queries";
    return nullptr;
  }
  // The cast selects the public const getTile; the overload for a non-const mesh is private. The
  // mesh has a single tile, so tile 0 holds all polygons.
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(detour->mesh.get())->getTile(0);
  detour->polygonCount = tile && tile->header ? tile->header->polyCount : 0;
  // The scratch buffers get their size once; findPath passes these sizes to Detour as its limits,
  // with three floats for each corner.
  detour->corridor.resize(kMaxCorridorPolygons);
  detour->straight.resize(3 * kMaxStraightCorners);
  return detour;
}

}  // namespace

// Checks the input, fits the grid, then runs Recast's steps and hands the result to Detour. The
// first fault ends the build, and each stage relies on the checks before it.
NavMesh::Built NavMesh::build(const Ground& ground, const NavMeshSettings& s) {
  if (auto st = validate(s); !st) return failed(st.message());
  if (auto st = validate(ground); !st) return failed(st.message());
  rcConfig cfg = recastConfig(s);
  if (auto fault = fitGrid(ground, cfg); !fault.empty()) return failed(fault);

  // Shared by all the Recast steps, so that whichever one fails can give its reason.
  BuildContext ctx;
  std::string error;
  auto cells = walkableCells(ground, s, cfg, ctx, error);
  if (!cells) return failed(error);
  auto polygons = polygonsOf(*cells, cfg, ctx, error);
  if (!polygons.polys) return failed(error);
  if (polygons.polys->npolys == 0) {
    return failed("no walkable ground is left for an agent of radius " + number(s.agentRadius) + " and height " +
                  number(s.agentHeight) + " (it is all blocked, too steep or too narrow)");
  }
  int dataSize = 0;
  unsigned char* data = detourData(polygons, s, dataSize, error);
  if (!data) return failed(error);
  // The raw data passes straight to detourMesh, which owns it from here even when it fails, so it
  // must not be freed here.
  auto detour = detourMesh(data, dataSize, error);
  if (!detour) return failed(error);
  // The constructor is private, which rules out std::make_shared. The settings are copied into the
  // mesh because its queries go on using them.
  return {std::shared_ptr<NavMesh>(new NavMesh(std::move(detour), s)), Status::success()};
}

NavMesh::Built NavMesh::fromData(std::string_view bytes, const NavMeshSettings& s) {
  if (auto st = validate(s); !st) return failed(st.message());
  // Detour takes the size as an int, so a larger one would wrap in the casts below.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    return failed("the mesh data is empty or too large");
  }
  // A copy is needed: Detour writes its links into the data and later frees it with dtFree. The
  // caller's bytes may go away as soon as this returns.
  auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
  if (!data) return failed("out of memory for the mesh data");
  std::memcpy(data, bytes.data(), bytes.size());
  std::string error;
  auto detour = detourMesh(data, static_cast<int>(bytes.size()), error);
  if (!detour) return failed(error);
  // build does not hand out a mesh without polygons either, so both ways in give the same promise.
  if (detour->polygonCount == 0) return failed("the mesh data holds no polygons");
  return {std::shared_ptr<NavMesh>(new NavMesh(std::move(detour), s)), Status::success()};
}

// A view into the mesh's own tile, valid only while the mesh lives. Empty if there is no tile.
std::string_view NavMesh::data() const {
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(detour_->mesh.get())->getTile(0);
  if (!tile || !tile->data) return {};
  return {reinterpret_cast<const char*>(tile->data), static_cast<size_t>(tile->dataSize)};
}

}  // namespace qm::nav
