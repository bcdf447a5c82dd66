#pragma once
// Inside the navigation mesh: the Detour objects that hold it and answer queries. Only the mesh's own
// sources include this, so Detour's headers stay out of everyone else's.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <vector>

#include "engine/nav/nav_mesh.h"

namespace qm::nav {

struct NavMesh::Detour {
  struct FreeMesh {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
  };
  struct FreeQuery {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
  };

  std::unique_ptr<dtNavMesh, FreeMesh> mesh;
  std::unique_ptr<dtNavMeshQuery, FreeQuery> query;
  dtQueryFilter filter;  // every polygon, at cost 1 a unit
  int polygonCount = 0;
  // Scratch of path queries, kept to spare an allocation per query.
  mutable std::vector<dtPolyRef> corridor;
  mutable std::vector<float> straight;
};

// The flag every walkable polygon carries: the default filter passes only polygons with a flag set.
inline constexpr unsigned short kWalkableFlag = 1;
inline constexpr int kMaxCorridorPolygons = 1024;
inline constexpr int kMaxStraightCorners = 256;
inline constexpr int kQueryNodes = 4096;

}  // namespace qm::nav
