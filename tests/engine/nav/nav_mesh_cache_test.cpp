/*
 * Checks that a navigation mesh is kept on disk under a name derived from its inputs, read back
 * instead of built again, and rebuilt when the kept file cannot be used. The fixture gives each
 * test a ground, default settings and a folder of its own. Between them the tests look at three
 * results of one call: the mesh, whether it came from disk, and a note saying why a kept file was
 * passed over or could not be written.
 */
#include "engine/nav/nav_mesh_cache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "../../platform/test_temp_folder.h"
#include "engine/atomic_file.h"
#include "nav_test_ground.h"

namespace qm {
namespace {

using test::Building;

class NavMeshCacheTest : public ::testing::Test {
 protected:
  nav::Ground ground = test::squareWithBuilding(Building::Obstacle);
  nav::NavMeshSettings settings;
  test::TempFolder folder;
  // Computed from the members above it, so it must stay declared after them: members are
  // initialized in declaration order.
  std::filesystem::path file = folder / nav::meshFileName(nav::meshKey(ground, settings));

  std::string bytes() const { return readFile(file).value_or(""); }
  void overwrite(const std::string& content) const { std::ofstream(file, std::ios::binary | std::ios::trunc) << content; }
};

TEST_F(NavMeshCacheTest, AMeshIsBuiltAndKeptOnceThenReadBackAnsweringTheSame) {
  auto first = nav::buildOrReadBack(ground, settings, folder.path());
  ASSERT_TRUE(first.built.mesh) << first.built.status.message();
  EXPECT_FALSE(first.readBack);
  EXPECT_EQ(first.note, "");
  ASSERT_TRUE(std::filesystem::exists(file));

  auto second = nav::buildOrReadBack(ground, settings, folder.path());
  ASSERT_TRUE(second.built.mesh) << second.built.status.message();
  EXPECT_TRUE(second.readBack);
  EXPECT_EQ(second.note, "");
  EXPECT_EQ(second.built.mesh->polygonCount(), first.built.mesh->polygonCount());
  EXPECT_EQ(second.built.mesh->data(), first.built.mesh->data());
  // The straight line at z = 20 runs into the building, which spans 15 to 25 on both axes, so
  // equal corners here compare a real detour and not just a start and an end.
  const nav::Vec3 from{2, 0, 20}, to{38, 0, 20};
  EXPECT_EQ(second.built.mesh->findPath(from, to).corners, first.built.mesh->findPath(from, to).corners);
}

TEST_F(NavMeshCacheTest, EverythingTheMeshIsBuiltFromIsInItsKey) {
  const auto key = nav::meshKey(ground, settings);
  // Each change is applied to a fresh copy and touches one input, so a failure points at what the
  // key misses. The swap keeps the same set of indices, so the key has to depend on their order
  // too.
  const std::function<void(nav::Ground&, nav::NavMeshSettings&)> changes[] = {
      [](nav::Ground& g, nav::NavMeshSettings&) { g.vertices[0].x += 0.001f; },
      [](nav::Ground& g, nav::NavMeshSettings&) { std::swap(g.triangles[0], g.triangles[1]); },
      [](nav::Ground& g, nav::NavMeshSettings&) { g.obstacles[0].outline[2].z += 1; },
      [](nav::Ground& g, nav::NavMeshSettings&) { g.obstacles.clear(); },
      [](nav::Ground&, nav::NavMeshSettings& s) { s.agentRadius = 0.5f; },
      [](nav::Ground&, nav::NavMeshSettings& s) { s.maxVerticesPerPolygon = 5; },
      [](nav::Ground&, nav::NavMeshSettings& s) { s.searchHalfExtents.y = 3; },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    nav::Ground g = ground;
    nav::NavMeshSettings s = settings;
    changes[i](g, s);
    EXPECT_NE(nav::meshKey(g, s), key);
  }
  // Equal content built separately must give an equal key, or a later run would never find its
  // file.
  EXPECT_EQ(nav::meshKey(test::squareWithBuilding(Building::Obstacle), nav::NavMeshSettings{}), key);
}

TEST_F(NavMeshCacheTest, AKeptFileThatIsDamagedOrOfOtherGroundIsBuiltOverAndReplaced) {
  ASSERT_TRUE(nav::buildOrReadBack(ground, settings, folder.path()).built.mesh);
  const std::string good = bytes();
  nav::Ground other = test::squareWithBuilding(Building::Hole);
  ASSERT_TRUE(nav::buildOrReadBack(other, settings, folder.path()).built.mesh);
  const std::string otherGround = readFile(folder / nav::meshFileName(nav::meshKey(other, settings))).value();
  // The reasons also fix the order of the checks. A changed format byte must be reported as such
  // and not as damage, and the other ground's file is intact but sits under this ground's name.
  // Flipping a bit with 0x40 is sure to change the byte, whatever it held.
  const struct {
    const char* name;
    std::string content;
    const char* why;
  } cases[] = {
      {"empty", "", "it is not a kept mesh"},
      {"not a mesh", "hello, world, this is not a mesh at all", "it is not a kept mesh"},
      {"another format", [&] { auto b = good; b[8] = 9; return b; }(), "it is of another format"},
      {"of other ground", otherGround, "it was built from other ground"},
      {"cut short", good.substr(0, good.size() - 10), "it is damaged or cut short"},
      {"a byte changed", [&] { auto b = good; b[good.size() / 2] ^= 0x40; return b; }(), "it is damaged or cut short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    overwrite(c.content);
    auto kept = nav::buildOrReadBack(ground, settings, folder.path());
    ASSERT_TRUE(kept.built.mesh);
    EXPECT_FALSE(kept.readBack);
    EXPECT_EQ(kept.note, "the kept mesh " + file.string() + " was not used (" + c.why + ")");
    // The rebuild must write the same bytes as the first build did, so the output may not depend
    // on anything that varies between builds.
    EXPECT_EQ(bytes(), good);
    EXPECT_TRUE(nav::buildOrReadBack(ground, settings, folder.path()).readBack);
  }
}

TEST_F(NavMeshCacheTest, AFolderThatCannotBeMadeStillGivesTheMeshAndSaysItWasNotKept) {
  // A regular file takes the name of the parent directory, so creating the folder beneath it has
  // to fail.
  std::ofstream(folder / "taken") << "a file where the folder would go";
  auto kept = nav::buildOrReadBack(ground, settings, folder / "taken" / "navigation");
  ASSERT_TRUE(kept.built.mesh);
  EXPECT_NE(kept.note.find("the mesh could not be kept: "), std::string::npos) << kept.note;
}

TEST_F(NavMeshCacheTest, AFailedBuildKeepsNothing) {
  nav::Ground flat;
  flat.addRectangle(0, 0, 0.5f, 0.5f);  // narrower than an agent
  auto kept = nav::buildOrReadBack(flat, settings, folder.path());
  EXPECT_FALSE(kept.built.mesh);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace qm
