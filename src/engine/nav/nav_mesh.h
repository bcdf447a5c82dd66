#pragma once
// A navigation mesh: the walkable ground, shrunk by the agents' radius, as convex polygons that path
// queries run over. Built once when a scene loads; answers queries on the thread that uses it (the main
// thread), as it keeps scratch space between queries.
#include <memory>
#include <optional>
#include <string_view>

#include "engine/nav/nav_ground.h"
#include "engine/nav/nav_surface.h"
#include "engine/status.h"

namespace qm::nav {

// How finely the ground is sampled and what the agents are like. The defaults suit a village of about
// 40 x 60 units with figures about 1.8 units tall; lengths are world units.
struct NavMeshSettings {
  float cellSize = 0.2f;    // the sampling grid's step on the ground; the mesh's edges are this exact
  float cellHeight = 0.1f;  // its step upwards
  float agentRadius = 0.4f;  // how far a figure's centre keeps from walls and obstacles
  float agentHeight = 1.8f;  // room a figure needs above the ground
  float agentMaxClimb = 0.4f;  // the highest step a figure walks up
  float maxSlopeDegrees = 45;  // steeper ground is not walkable
  float minRegionArea = 2.5f;  // walkable islands smaller than this (square units) are dropped
  float mergeRegionArea = 16;  // regions smaller than this are merged into a neighbour
  float maxEdgeLength = 12;    // longer outline edges are split
  float maxEdgeError = 0.25f;  // how far a simplified outline may stray from the sampled one
  int maxVerticesPerPolygon = 6;  // 3 to 6
  float detailSampleDistance = 1.2f;  // height samples of the surface; 0 leaves only the polygons' corners
  float detailMaxError = 0.1f;
  // How far queries look for the surface around a path's ends: a goal inside a building's footprint
  // must find the walkable ground beside it.
  Vec3 searchHalfExtents{8, 2, 8};
};

// Success, or what is wrong with the settings.
Status validate(const NavMeshSettings& settings);

class NavMesh final : public NavSurface {
 public:
  struct Built {
    std::shared_ptr<NavMesh> mesh;  // null when the build failed
    Status status;                  // on failure: which step failed and why
  };
  static Built build(const Ground& ground, const NavMeshSettings& settings = {});
  // A mesh from what data() of an earlier build gave, with the settings it was built with. Detour checks
  // the data's kind and version, not its inner consistency: give it only data this program wrote.
  static Built fromData(std::string_view data, const NavMeshSettings& settings);

  ~NavMesh() override;
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  std::optional<Vec3> nearestPoint(Vec3 point, Vec3 halfExtents) const override;
  std::optional<Vec3> surfacePointAt(Vec3 point) const override;
  Path findPath(Vec3 from, Vec3 to) const override;

  int polygonCount() const;
  // The mesh in Detour's own form, to be kept and read back by fromData.
  std::string_view data() const;
  const NavMeshSettings& settings() const { return settings_; }

  // The Detour mesh and its query object, for code that includes "engine/nav/detour_mesh.h" (the
  // benchmark's floor of raw queries); an incomplete type to everyone else.
  struct Detour;
  const Detour& detour() const { return *detour_; }

 private:
  NavMesh(std::unique_ptr<Detour> detour, const NavMeshSettings& settings);

  std::unique_ptr<Detour> detour_;
  NavMeshSettings settings_;
};

}  // namespace qm::nav
