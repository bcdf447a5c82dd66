/*
 * Picks the data and assets folders by trying sources in order of precedence and taking the first
 * usable one. Both overloads of resolveAppPaths end in the same two resolvers, which look up their
 * variables through the function handed to them. The chosen pair sits in one slot that appPaths()
 * fills on first use and setAppPaths() overwrites.
 */
#include "engine/app_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#ifndef QUILLMERE_SOURCE_ASSETS
#define QUILLMERE_SOURCE_ASSETS "assets"
#endif

namespace qm {
namespace fs = std::filesystem;
namespace {

// An empty setting counts as unset, so the search moves on to the next source instead of settling
// on the current folder.
std::optional<std::string> nonEmpty(std::optional<std::string> v) {
  if (v && v->empty()) return std::nullopt;
  return v;
}

fs::path absoluteOrSame(const fs::path& p) {
  std::error_code ec;
  fs::path a = fs::absolute(p, ec);
  // Folds ".." by text alone, without following links: "/opt/bin/../assets" becomes "/opt/assets".
  return ec ? p : a.lexically_normal();
}

std::optional<std::string> processEnv(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

fs::path userDatabaseHome() {
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* result = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir &&
      *result->pw_dir) {
    // pw_dir points into `buf`; building the returned path copies it before the buffer goes.
    return result->pw_dir;
  }
  return {};
}

fs::path currentExecutable() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path{} : p;
}

fs::path resolveDataDir(const AppPathSources& s, const std::function<std::optional<std::string>(const char*)>& env) {
  if (auto cli = nonEmpty(s.cliDataDir)) return absoluteOrSame(*cli);
  if (auto v = nonEmpty(env("QUILLMERE_DATA_DIR"))) return absoluteOrSame(*v);
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (auto xdg = nonEmpty(env("XDG_DATA_HOME")); xdg && fs::path(*xdg).is_absolute()) {
    return (fs::path(*xdg) / "quillmere").lexically_normal();
  }
  fs::path home;
  if (auto h = nonEmpty(env("HOME"))) home = *h;
  if (home.empty()) home = s.homeFallback.empty() ? userDatabaseHome() : s.homeFallback;
  if (home.empty()) return fs::temp_directory_path() / "quillmere";
  return (absoluteOrSame(home) / ".local" / "share" / "quillmere").lexically_normal();
}

fs::path resolveAssetsDir(const AppPathSources& s,
                          const std::function<std::optional<std::string>(const char*)>& env) {
  if (auto cli = nonEmpty(s.cliAssetsDir)) return absoluteOrSame(*cli);
  if (auto v = nonEmpty(env("QUILLMERE_ASSETS_DIR"))) return absoluteOrSame(*v);
  if (!s.executable.empty()) {
    const fs::path bin = s.executable.parent_path();
    // For /usr/bin/app these are /usr/share/quillmere/assets, /usr/assets and /assets; a candidate
    // that cannot be examined is passed over like a missing one.
    for (const fs::path& candidate :
         {bin / ".." / "share" / "quillmere" / "assets", bin / ".." / "assets", bin / ".." / ".." / "assets"}) {
      std::error_code ec;
      if (fs::is_directory(candidate, ec)) return absoluteOrSame(candidate);
    }
  }
  return absoluteOrSame(s.sourceAssets);
}

struct PathsSlot {
  std::mutex mutex;
  std::optional<AppPaths> paths;
};

PathsSlot& slot() {
  static PathsSlot s;
  return s;
}

}  // namespace

AppPaths resolveAppPaths(const AppPathSources& sources) {
  // Calling an empty std::function would throw, so a source without a lookup reads the process
  // environment.
  auto env = sources.getenv ? sources.getenv : std::function<std::optional<std::string>(const char*)>(processEnv);
  return AppPaths{resolveDataDir(sources, env), resolveAssetsDir(sources, env)};
}

AppPaths resolveAppPaths(std::optional<std::string> cliDataDir, std::optional<std::string> cliAssetsDir) {
  AppPathSources s;
  s.cliDataDir = std::move(cliDataDir);
  s.cliAssetsDir = std::move(cliAssetsDir);
  s.getenv = processEnv;
  s.executable = currentExecutable();
  s.sourceAssets = QUILLMERE_SOURCE_ASSETS;
  return resolveAppPaths(s);
}

const AppPaths& appPaths() {
  PathsSlot& s = slot();
  std::lock_guard lock(s.mutex);
  if (!s.paths) s.paths = resolveAppPaths(std::nullopt, std::nullopt);
  // The reference outlives the lock, which therefore guards the filling of the slot but not later
  // reads through it.
  return *s.paths;
}

void setAppPaths(AppPaths paths) {
  PathsSlot& s = slot();
  std::lock_guard lock(s.mutex);
  s.paths = std::move(paths);
}

}  // namespace qm
