/*
 * Locates record files by name, reads them up to a size limit and deals with those that cannot be
 * used. A file in the asset folder wins over one in the data folder, and Located remembers which
 * it was, because reportUnusable merely logs a bad asset but acts on a bad private file.
 */
#include "core/save/json_mgr.h"

#include "core/save/damaged_file.h"
#include "core/save/save_file_ops.h"
#include "engine/app_paths.h"
#include "engine/atomic_file.h"
#include "engine/log.h"

namespace qm {

namespace {

std::filesystem::path jsonFile(const std::filesystem::path& folder, std::string_view fileName) {
  // Appended as text, so a dot inside the name is kept.
  return folder / (std::string(fileName) + ".json");
}

bool isFile(const std::filesystem::path& path) {
  // The error_code overload does not throw; a path that cannot be examined counts as no file.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// Ignores the asset folder, even when a file of that name exists there.
std::filesystem::path JsonMgr::privateFilePath(std::string_view fileName) const {
  return jsonFile(appPaths().dataDir, fileName);
}

std::optional<JsonMgr::Located> JsonMgr::locate(std::string_view fileName) const {
  const auto& paths = appPaths();
  if (!paths.assetsDir.empty()) {
    auto asset = jsonFile(paths.assetsDir, fileName);
    if (isFile(asset)) return Located{std::move(asset), true};
  }
  auto own = jsonFile(paths.dataDir, fileName);
  if (isFile(own)) return Located{std::move(own), false};
  return std::nullopt;
}

std::optional<std::filesystem::path> JsonMgr::GetResolvedJsonFilePath(std::string_view fileName) const {
  auto file = locate(fileName);
  if (!file) return std::nullopt;
  return std::move(file->path);
}

BoundedRead JsonMgr::readText(const std::filesystem::path& file, std::string& text, std::string& error) {
  const BoundedRead read = saveFileOps().read(file, kMaxRecordBytes, text, error);
  // These two outcomes get their own wording; for the others `error` stays as the read left it.
  if (read == BoundedRead::Missing) error = "cannot read '" + file.string() + "': it vanished";
  if (read == BoundedRead::TooLarge) error = "larger than " + std::to_string(kMaxRecordBytes >> 20) + " MiB";
  return read;
}

std::optional<std::filesystem::path> JsonMgr::reportUnusable(const Located& file, JsonLoadStatus status,
                                                             const std::string& error) {
  if (file.inAssets) {
    log::error("[JsonMgr] " + file.path.string() + " in the read-only asset folder cannot be used (" + error +
               "); loading the defaults");
    return std::nullopt;
  }
  log::error("[JsonMgr] " + file.path.string() + " cannot be used (" + error + "); loading the defaults");
  SaveStore& store = SaveStore::GetInstance();
  // The file stays in place here, and the store is told to refuse saves to it; other statuses move
  // it aside and return the new path, if any.
  if (status == JsonLoadStatus::Unreadable) {
    store.refuseSaves(file.path, error);
    return std::nullopt;
  }
  return store.setAside(file.path, error);
}

}  // namespace qm
