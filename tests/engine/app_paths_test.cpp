#include "engine/app_paths.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/test_temp_folder.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

struct Env {
  std::map<std::string, std::string> vars;
  // The lambda holds its own copy of the map, so it still works after the Env is gone, as with the
  // temporary in Env{}.fn(). A name that is not in the map gives nullopt.
  std::function<std::optional<std::string>(const char*)> fn() const {
    return [vars = vars](const char* name) -> std::optional<std::string> {
      auto it = vars.find(name);
      return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
  }
};

// Leaves executable unset, so a test about installed assets must set it itself.
AppPathSources sources(const Env& env) {
  AppPathSources s;
  s.getenv = env.fn();
  s.sourceAssets = "/src/quillmere/assets";
  s.homeFallback = "/home/fallback";
  return s;
}

TEST(AppPaths, DataFolderFollowsFlagThenVariablesThenHome) {
  struct Case {
    const char* name;
    std::optional<std::string> cli;
    std::map<std::string, std::string> vars;
    fs::path expected;
  };
  // Several rows also set variables of lower rank than the expected winner, so a wrong order shows
  // up as a wrong folder.
  const std::vector<Case> cases = {
      {"flag wins", "/flag/data", {{"QUILLMERE_DATA_DIR", "/env/data"}, {"XDG_DATA_HOME", "/xdg"}}, "/flag/data"},
      {"empty flag is unset", "", {{"QUILLMERE_DATA_DIR", "/env/data"}}, "/env/data"},
      {"own variable", std::nullopt, {{"QUILLMERE_DATA_DIR", "/env/data"}, {"XDG_DATA_HOME", "/xdg"}}, "/env/data"},
      {"xdg", std::nullopt, {{"QUILLMERE_DATA_DIR", ""}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}},
       "/xdg/quillmere"},
      {"relative xdg is ignored", std::nullopt, {{"XDG_DATA_HOME", "rel/xdg"}, {"HOME", "/home/u"}},
       "/home/u/.local/share/quillmere"},
      {"home", std::nullopt, {{"HOME", "/home/u/"}}, "/home/u/.local/share/quillmere"},
      {"no home at all", std::nullopt, {}, "/home/fallback/.local/share/quillmere"},
  };
  for (const auto& c : cases) {
    Env env{c.vars};
    AppPathSources s = sources(env);
    s.cliDataDir = c.cli;
    EXPECT_EQ(resolveAppPaths(s).dataDir, c.expected) << c.name;
  }
}

TEST(AppPaths, RelativeFoldersBecomeAbsolute) {
  AppPathSources s = sources(Env{});
  s.cliDataDir = "relative/data";
  s.cliAssetsDir = "relative/assets";
  AppPaths p = resolveAppPaths(s);
  EXPECT_TRUE(p.dataDir.is_absolute());
  // The expected path is normalized too, since path equality compares element by element and would
  // tell "a/./b" from "a/b".
  EXPECT_EQ(p.dataDir, (fs::current_path() / "relative/data").lexically_normal());
  EXPECT_EQ(p.assetsDir, (fs::current_path() / "relative/assets").lexically_normal());
}

class AssetsFolder : public ::testing::Test {
 protected:
  // An install tree: <root>/bin/quillmere, with asset folders made by each case.
  TempFolder root;
  fs::path exe() const { return root / "bin/quillmere"; }
};

TEST_F(AssetsFolder, FlagThenVariableThenInstalledBesideTheBinaryThenTheSourceTree) {
  fs::create_directories(root / "bin");
  AppPathSources s = sources(Env{{{"QUILLMERE_ASSETS_DIR", "/env/assets"}}});
  s.executable = exe();
  s.cliAssetsDir = "/flag/assets";
  EXPECT_EQ(resolveAppPaths(s).assetsDir, "/flag/assets");
  s.cliAssetsDir.reset();
  EXPECT_EQ(resolveAppPaths(s).assetsDir, "/env/assets");

  // With flag and variable gone the disk decides, and only bin exists so far.
  s.getenv = Env{}.fn();
  EXPECT_EQ(resolveAppPaths(s).assetsDir, "/src/quillmere/assets") << "nothing installed";

  fs::create_directories(root / "assets");  // beside bin
  EXPECT_EQ(resolveAppPaths(s).assetsDir, root / "assets");

  // The assets folder made above stays, so both layouts are present and their order decides.
  fs::create_directories(root / "share/quillmere/assets");
  EXPECT_EQ(resolveAppPaths(s).assetsDir, root / "share/quillmere/assets") << "installed layout first";
}

TEST_F(AssetsFolder, BuildTreeLayoutTwoLevelsUp) {
  // <root>/build/bin/quillmere with the sources' assets at <root>/assets.
  fs::create_directories(root / "build/bin");
  fs::create_directories(root / "assets");
  AppPathSources s = sources(Env{});
  s.executable = root / "build/bin/quillmere";
  EXPECT_EQ(resolveAppPaths(s).assetsDir, root / "assets");
}

TEST(AppPaths, ProcessWideFoldersCanBeSetForTests) {
  // Must be a copy: a reference would follow the calls below, and the last line would then restore
  // the wrong folders.
  AppPaths saved = appPaths();
  setAppPaths({"/tmp/a-data", "/tmp/a-assets"});
  const AppPaths& ref = appPaths();
  EXPECT_EQ(ref.dataDir, "/tmp/a-data");
  setAppPaths({"/tmp/b-data", "/tmp/b-assets"});
  EXPECT_EQ(ref.dataDir, "/tmp/b-data") << "a reference taken earlier sees the new folders";
  // The folders are shared by the whole process, so without this later tests would run with the
  // /tmp ones.
  setAppPaths(saved);
}

}  // namespace
}  // namespace qm::test
