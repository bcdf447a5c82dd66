#pragma once
// Where the app keeps its private data and where it finds its read-only assets.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace qm {

struct AppPaths {
  std::filesystem::path dataDir;    // private, writable: save files, preferences, logs
  std::filesystem::path assetsDir;  // read-only: data tables, fonts, templates
};

// Everything the folders are chosen from, so the choice can be checked without touching the real
// environment.
struct AppPathSources {
  std::optional<std::string> cliDataDir;    // --data-dir
  std::optional<std::string> cliAssetsDir;  // --assets
  std::function<std::optional<std::string>(const char* name)> getenv;  // none or empty = unset
  std::filesystem::path executable;         // empty = unknown
  std::filesystem::path homeFallback;       // used when HOME is unset; empty = the user database
  std::filesystem::path sourceAssets;       // the build tree's assets folder
};

// Data: --data-dir, else $QUILLMERE_DATA_DIR, else $XDG_DATA_HOME/quillmere, else ~/.local/share/quillmere.
// Assets: --assets, else $QUILLMERE_ASSETS_DIR, else an "assets" folder installed beside the executable
// (../share/quillmere/assets, ../assets, ../../assets from its folder), else the build tree's assets.
// Relative paths are made absolute against the current folder.
AppPaths resolveAppPaths(const AppPathSources& sources);
AppPaths resolveAppPaths(std::optional<std::string> cliDataDir, std::optional<std::string> cliAssetsDir);

// The folders the process uses. Resolved from the real environment on first use unless set before.
// Set them at start-up (or in a test's setup), before other threads read them.
const AppPaths& appPaths();
void setAppPaths(AppPaths paths);

}  // namespace qm
