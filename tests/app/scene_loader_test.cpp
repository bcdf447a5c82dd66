// The scene file is checked whole before anything of it is created: a mistake anywhere in it, down to an
// object reference inside a template it uses, is reported with its file and node path and leaves no object.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/scene_loader.h"
#include "engine/app_paths.h"
#include "engine/asset_problems.h"
#include "engine/device.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/ui/ui_system.h"
#include "support/engine_fixture.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

class SceneLoaderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    registerUiComponents();
    dir = fs::path(::testing::TempDir()) / "scene_loader_test";
    fs::remove_all(dir);
    fs::create_directories(dir / "Scene");
    fs::create_directories(dir / "Parts");
    setAppPaths({dir, dir});
    setResources(std::make_shared<Resources>(dir));
    takeAssetProblems();
  }
  void TearDown() override {
    takeAssetProblems();
    setResources(nullptr);
    setAppPaths({});
    fs::remove_all(dir);
    EngineTest::TearDown();
  }
  void write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }
  fs::path dir;
};

TEST_F(SceneLoaderTest, AWrongReferenceInAUsedTemplateStopsTheWholeSceneBeforeAnythingIsCreated) {
  write("Parts/Meter.tpl.json", R"({"name": "Meter", "components": [{"type": "Slider", "fillRect": "@Fill"}]})");
  write("Scene/Broken.scene.json", R"({"name": "Broken", "objects": [
      {"name": "First"},
      {"name": "Gauge", "use": "Parts/Meter"}]})");
  EXPECT_FALSE(app::loadScene("Broken"));
  EXPECT_EQ(GameObject::find("First"), nullptr);
  EXPECT_EQ(GameObject::find("Gauge"), nullptr);
  EXPECT_TRUE(logs->contains(R"(Parts/Meter: Meter.components[0] (Slider): "fillRect": no object "@Fill")"));

  write("Parts/Mended.tpl.json", R"({"name": "Meter", "components": [{"type": "Slider", "fillRect": "@Fill"}],
      "children": [{"name": "Fill"}]})");
  write("Scene/Mended.scene.json", R"({"name": "Mended", "objects": [
      {"name": "First"},
      {"name": "Gauge", "use": "Parts/Mended"}]})");
  EXPECT_TRUE(app::loadScene("Mended"));
  EXPECT_NE(GameObject::find("Gauge"), nullptr);
}

TEST_F(SceneLoaderTest, TheLoadedSceneSetsASleepTimeoutInSecondsBackToTheSystemSetting) {
  write("Scene/Plain.scene.json", R"({"name": "Plain", "objects": [{"name": "First"}]})");
  Device::get().setSleepTimeout(90);  // left by an earlier run of the engine
  EXPECT_TRUE(app::loadScene("Plain"));
  EXPECT_EQ(Device::get().sleepTimeout(), SleepTimeout::SystemSetting);
  Device::get().reset();
}

}  // namespace
}  // namespace qm::test
