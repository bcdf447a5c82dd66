// Every template the app ships and its scene, built with every component type the app registers: each
// mistake they report (a property, an asset, an object reference, a panel's control) fails here, listed
// with its file and node path.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/scene_loader.h"
#include "engine/asset_problems.h"
#include "engine/resources.h"
#include "support/player_data_fixture.h"
#include "support/shipped_assets.h"

namespace qm::test {
namespace {

class ShippedTemplates : public PlayerDataTest {
 protected:
  void SetUp() override {
    PlayerDataTest::SetUp();
    useShippedAssets();
    takeAssetProblems();
  }
  void TearDown() override {
    takeAssetProblems();
    PlayerDataTest::TearDown();
    setResources(nullptr);
  }

  // The resource paths of every "*.tpl.json" in the asset folder.
  static std::vector<std::string> shippedTemplates() {
    const std::string ext = ".tpl.json";
    const std::filesystem::path dir = QUILLMERE_STAGED_ASSETS;
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      const std::string rel = entry.path().lexically_relative(dir).generic_string();
      if (entry.is_regular_file() && rel.ends_with(ext)) out.push_back(rel.substr(0, rel.size() - ext.size()));
    }
    return out;
  }
};

TEST_F(ShippedTemplates, EveryTemplateAndTheSceneBuildWithoutAReport) {
  const auto templates = shippedTemplates();
  ASSERT_FALSE(templates.empty());
  for (const auto& path : templates) EXPECT_NE(resources().instantiate(path), nullptr) << path;
  EXPECT_TRUE(app::loadScene("Main"));
  std::string listed;
  for (const auto& problem : takeAssetProblems()) listed += "\n  " + problem;
  EXPECT_TRUE(listed.empty()) << "reported:" << listed;
}

}  // namespace
}  // namespace qm::test
