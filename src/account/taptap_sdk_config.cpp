/*
 * Loads the credential pair from the first settings file found and keeps it in a static cache. The
 * public getters go through credentials(), which reads the disk only while the cache is marked as
 * not loaded; Reload clears that mark and the texts.
 */
#include "account/taptap_sdk_config.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/app_paths.h"
#include "engine/atomic_file.h"
#include "engine/bounded_json.h"
#include "engine/log.h"

namespace qm {
namespace {

struct Credentials {
  bool loaded = false;
  std::string clientId;
  std::string clientToken;
};

Credentials& cache() {
  static Credentials c;
  return c;
}

// A missing key gives an empty text silently, a value of another type gives one with a warning.
// The warning names the file and key but not the value.
std::string textOf(const nlohmann::json& json, const char* key, const std::filesystem::path& from) {
  if (!json.contains(key)) return {};
  if (!json[key].is_string()) {
    log::warning(std::string("[TapLogin] ") + from.string() + ": \"" + key + "\" is not text; ignored");
    return {};
  }
  return json[key].get<std::string>();
}

// The private data folder's copy wins over the shipped one, so a build can be given its own credentials
// without touching the assets.
Credentials load() {
  Credentials c;
  // Set before anything is read, so a missing or broken file is remembered as well and is not read
  // and logged again on each use.
  c.loaded = true;
  const AppPaths& paths = appPaths();
  for (const auto& folder : {paths.dataDir, paths.assetsDir}) {
    if (folder.empty()) continue;
    const auto path = folder / TapTapSdkConfig::SettingsFileName;
    std::error_code ec;
    // The error_code form does not throw for a file system error; a path that cannot be checked is
    // skipped like an absent one.
    if (!std::filesystem::exists(path, ec)) continue;
    auto bytes = readFile(path, kMaxSettingsFileBytes);
    try {
      if (!bytes) throw std::runtime_error("unreadable");
      const auto json = parseJsonBoundedOrThrow(*bytes);
      if (!json.is_object()) throw std::runtime_error("not an object");
      c.clientId = textOf(json, "clientId", path);
      c.clientToken = textOf(json, "clientToken", path);
    } catch (const std::exception& e) {
      log::error("[TapLogin] cannot read " + path.string() + ": " + e.what());
    }
    // The first file that exists decides, even if it is broken. With an unreadable copy in dataDir
    // the result is empty, and the one in assetsDir is not tried.
    return c;
  }
  log::warning(std::string("[TapLogin] no ") + TapTapSdkConfig::SettingsFileName + " in the data or assets folder");
  return c;
}

const Credentials& credentials() {
  Credentials& c = cache();
  if (!c.loaded) c = load();
  return c;
}

}  // namespace

const std::string& TapTapSdkConfig::ClientId() { return credentials().clientId; }

const std::string& TapTapSdkConfig::ClientToken() { return credentials().clientToken; }

bool TapTapSdkConfig::HasCredentials() { return !ClientId().empty() && !ClientToken().empty(); }

// Assigns into the same static object, so references obtained earlier from ClientId or ClientToken
// stay valid but now show empty texts.
void TapTapSdkConfig::Reload() { cache() = Credentials{}; }

}  // namespace qm
