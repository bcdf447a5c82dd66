// Building the navigation mesh: the ground's triangles through Recast's steps (a voxel height field, its
// walkable cells shrunk by the agent radius, regions, outlines, convex polygons), then into Detour's form.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/nav/detour_mesh.h"
#include "engine/nav/nav_mesh.h"

namespace qm::nav {

namespace {

// Keeps what Recast says went wrong, so that a failed step can be reported with its reason.
class BuildContext : public rcContext {
 public:
  BuildContext() : rcContext(true) { enableTimer(false); }
  std::string failure(const std::string& step) const {
    return errors_.empty() ? step + " failed" : step + " failed: " + errors_;
  }

 protected:
  void doLog(const rcLogCategory category, const char* message, const int length) override {
    if (category != RC_LOG_ERROR) return;
    if (!errors_.empty()) errors_ += "; ";
    errors_.append(message, static_cast<size_t>(length));
  }

 private:
  std::string errors_;
};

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

std::string number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

NavMesh::Built failed(const std::string& message) { return {nullptr, Status::failure("navigation mesh not built: " + message)}; }

// Walkable unless steeper than the limit; facing down counts as facing up, so the winding does not matter.
std::vector<unsigned char> triangleAreas(const Ground& ground, float maxSlopeDegrees) {
  const float minUp = std::cos(maxSlopeDegrees * 3.14159265f / 180);
  std::vector<unsigned char> areas(ground.triangles.size() / 3, RC_NULL_AREA);
  for (size_t t = 0; t < areas.size(); ++t) {
    const Vec3 a = ground.vertices[ground.triangles[3 * t]];
    const Vec3 u = ground.vertices[ground.triangles[3 * t + 1]] - a;
    const Vec3 v = ground.vertices[ground.triangles[3 * t + 2]] - a;
    const Vec3 normal{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float len = length(normal);
    if (len > 0 && std::abs(normal.y) / len >= minUp) areas[t] = RC_WALKABLE_AREA;
  }
  return areas;
}

}  // namespace

Status validate(const NavMeshSettings& s) {
  auto positive = [](float v) { return std::isfinite(v) && v > 0; };
  auto atLeastZero = [](float v) { return std::isfinite(v) && v >= 0; };
  if (!positive(s.cellSize)) return Status::failure("the cell size must be above 0");
  if (!positive(s.cellHeight)) return Status::failure("the cell height must be above 0");
  if (!atLeastZero(s.agentRadius)) return Status::failure("the agent radius must not be below 0");
  if (!positive(s.agentHeight) || s.agentHeight < 3 * s.cellHeight) {
    return Status::failure("the agent height must be at least three cell heights");
  }
  if (!atLeastZero(s.agentMaxClimb)) return Status::failure("the agent's highest step must not be below 0");
  if (!(s.maxSlopeDegrees >= 0 && s.maxSlopeDegrees < 90)) return Status::failure("the steepest slope must be 0 to 90 degrees");
  if (!atLeastZero(s.minRegionArea) || !atLeastZero(s.mergeRegionArea)) return Status::failure("region areas must not be below 0");
  if (!atLeastZero(s.maxEdgeLength) || !atLeastZero(s.maxEdgeError)) return Status::failure("edge limits must not be below 0");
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

NavMesh::Built NavMesh::build(const Ground& ground, const NavMeshSettings& s) {
  if (auto st = validate(s); !st) return failed(st.message());
  if (auto st = validate(ground); !st) return failed(st.message());

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlopeDegrees;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
  cfg.maxSimplificationError = s.maxEdgeError / s.cellSize;
  cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
  cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (s.cellSize * s.cellSize));
  cfg.maxVertsPerPoly = s.maxVerticesPerPolygon;
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f * s.cellSize ? 0 : s.detailSampleDistance;
  cfg.detailSampleMaxError = s.detailMaxError;

  const auto* verts = &ground.vertices.front().x;
  const int vertCount = static_cast<int>(ground.vertices.size());
  const int triCount = static_cast<int>(ground.triangles.size() / 3);
  static_assert(sizeof(Vec3) == 3 * sizeof(float), "Recast reads the vertices as packed x, y, z floats");
  rcCalcBounds(verts, vertCount, cfg.bmin, cfg.bmax);
  // Counted in floats first: Recast's own count turns a vast ground into a wrapped-round int.
  const float across = (cfg.bmax[0] - cfg.bmin[0]) / cfg.cs, along = (cfg.bmax[2] - cfg.bmin[2]) / cfg.cs;
  if (!(across < kMaxCellsPerSide && along < kMaxCellsPerSide)) {
    return failed("the ground spans " + number(across) + " x " + number(along) + " cells, more than " +
                  std::to_string(kMaxCellsPerSide) + " a side; use a larger cell size");
  }
  const float rise = (cfg.bmax[1] - cfg.bmin[1]) / cfg.ch;
  if (!(rise < RC_SPAN_MAX_HEIGHT)) {
    return failed("the ground rises " + number(rise) + " cells, more than " + std::to_string(RC_SPAN_MAX_HEIGHT) +
                  "; use a larger cell height");
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Recast cannot sample a ground narrower than a cell.
  if (cfg.width < 1 || cfg.height < 1) return failed("the ground is narrower than a cell seen from above");

  BuildContext ctx;
  Heightfield heightfield(rcAllocHeightfield());
  if (!heightfield || !rcCreateHeightfield(&ctx, *heightfield, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    return failed(ctx.failure("creating the height field"));
  }
  const auto areas = triangleAreas(ground, s.maxSlopeDegrees);
  if (!rcRasterizeTriangles(&ctx, verts, vertCount, ground.triangles.data(), areas.data(), triCount, *heightfield,
                            cfg.walkableClimb)) {
    return failed(ctx.failure("sampling the ground triangles"));
  }
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *heightfield);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *heightfield);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *heightfield);

  CompactHeightfield cells(rcAllocCompactHeightfield());
  if (!cells || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *heightfield, *cells)) {
    return failed(ctx.failure("compacting the height field"));
  }
  heightfield.reset();
  // Obstacles are cut out before the shrinking, so that figures keep their radius from them too.
  const float below = cfg.bmin[1] - s.agentHeight, above = cfg.bmax[1] + s.agentHeight;
  for (const auto& obstacle : ground.obstacles) {
    std::vector<float> outline;
    for (const auto& p : obstacle.outline) outline.insert(outline.end(), {p.x, 0, p.z});
    rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(obstacle.outline.size()), below, above, RC_NULL_AREA,
                         *cells);
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *cells)) return failed(ctx.failure("shrinking by the agent radius"));
  if (!rcBuildDistanceField(&ctx, *cells)) return failed(ctx.failure("measuring the distances to the edges"));
  if (!rcBuildRegions(&ctx, *cells, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    return failed(ctx.failure("dividing the ground into regions"));
  }
  ContourSet contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *cells, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
    return failed(ctx.failure("tracing the region outlines"));
  }
  PolyMesh polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) {
    return failed(ctx.failure("building the polygons"));
  }
  if (polys->npolys == 0) {
    return failed("no walkable ground is left for an agent of radius " + number(s.agentRadius) +
                  " and height " + number(s.agentHeight) + " (it is all blocked, too steep or too narrow)");
  }
  PolyMeshDetail detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *cells, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
    return failed(ctx.failure("sampling the surface heights"));
  }
  for (int i = 0; i < polys->npolys; ++i) polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    return failed("converting the polygons for path queries failed (" + std::to_string(polys->nverts) +
                  " vertices; at most 65535)");
  }

  auto detour = std::make_unique<Detour>();
  detour->mesh.reset(dtAllocNavMesh());
  if (!detour->mesh) {
    dtFree(data);
    return failed("out of memory for the mesh");
  }
  if (dtStatusFailed(detour->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return failed("Detour refused the mesh data");
  }
  detour->query.reset(dtAllocNavMeshQuery());
  if (!detour->query || dtStatusFailed(detour->query->init(detour->mesh.get(), kQueryNodes))) {
    return failed("out of memory for path queries");
  }
  detour->polygonCount = polys->npolys;
  detour->corridor.resize(kMaxCorridorPolygons);
  detour->straight.resize(3 * kMaxStraightCorners);
  return {std::shared_ptr<NavMesh>(new NavMesh(std::move(detour), s)), Status::success()};
}

}  // namespace qm::nav
