#pragma once
// Built navigation meshes kept in a folder, keyed by everything a mesh is built from (the ground, the
// obstacles, the settings and the mesh format), so that a scene loaded again reads its mesh back in well
// under a millisecond instead of building it in tens. A kept file that is damaged, cut short or of another
// build is not used: the mesh is built anew and the file replaced. The folder holds only what this
// program wrote there; nothing in it is the user's.
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/nav/nav_mesh.h"

namespace qm::nav {

// Everything that decides the mesh, hashed; meshes of equal keys are the same mesh.
std::uint64_t meshKey(const Ground& ground, const NavMeshSettings& settings);
// "navmesh-<key in 16 hex digits>.bin"
std::string meshFileName(std::uint64_t key);

struct CachedMesh {
  NavMesh::Built built;
  bool readBack = false;  // true when the mesh came from the folder
  std::string note;       // why a kept file was not used, or why the new one could not be kept; empty when fine
};

// The mesh of `ground`: read back from `folder` when a good file of the same key is there, else built and,
// when the build succeeds, kept there (written whole or not at all, without waiting for the disk).
CachedMesh buildOrReadBack(const Ground& ground, const NavMeshSettings& settings, const std::filesystem::path& folder);

// The folder the scene's navigation surfaces keep their meshes in; empty (the default) keeps none.
void setMeshCacheFolder(std::filesystem::path folder);
const std::filesystem::path& meshCacheFolder();

}  // namespace qm::nav
