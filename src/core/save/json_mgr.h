#pragma once
// The Json save back-end: a record as "<name>.json" in the private data folder, UTF-8 without a byte-order
// mark, in the compact form of json_writer.h. Reads look in the read-only asset folder first, so a copy
// shipped with the app takes precedence over the player's own; saves always go to the private folder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/base_manager.h"
#include "core/save/json/json_reader.h"
#include "core/save/json/json_writer.h"
#include "core/save/save_store.h"
#include "engine/atomic_file.h"
#include "engine/status.h"

namespace qm {

enum class JsonLoadStatus {
  Ok,         // read from `path`
  Missing,    // no file in either folder: the defaults, not an error
  Malformed,   // a file exists but is damaged (or too large): the defaults, see `error` and `setAsideAs`
  Unreadable,  // a file exists but could not be read: the defaults, and it is left untouched (see `error`)
};

template <class T>
struct JsonLoadResult {
  T data{};  // the stored record, or a fresh one with the constructor defaults unless Ok
  JsonLoadStatus status = JsonLoadStatus::Missing;
  std::optional<std::filesystem::path> path;        // the file that was looked at
  std::string error;                                // Malformed, Unreadable: what was wrong
  std::optional<std::filesystem::path> setAsideAs;  // Malformed private file: where it was moved

  bool ok() const { return status == JsonLoadStatus::Ok; }
};

class JsonMgr : public BaseManager<JsonMgr> {
 public:
  // A record file is about a kilobyte; a larger one than this is refused unread.
  static constexpr std::uintmax_t kMaxRecordBytes = 1u << 20;

  // Replaces <private data folder>/<fileName>.json atomically; a failure (full disk, unwritable folder)
  // is logged, reported and returned, and the old file keeps its content. An unchanged file is not
  // written again; one whose saves are refused stays as it is.
  template <json::JsonRecord T>
  [[nodiscard]] Status SaveData(const T& data, std::string_view fileName) {
    return SaveStore::GetInstance().commit({Encode(data, fileName)});
  }

  // What SaveData writes, for a save set that lands several files as one.
  template <json::JsonRecord T>
  SaveFileBytes Encode(const T& data, std::string_view fileName) const {
    return {privateFilePath(fileName), json::writeRecord(data)};
  }

  // The record from the file GetResolvedJsonFilePath names. A private-folder file that is damaged is moved
  // aside (never deleted) and the defaults load, so the next save starts a good file; one that cannot be
  // read at all, or not moved aside, is left untouched and its saves are refused for this run. A faulty
  // copy in the asset folder is read-only and only logged. All are logged as errors.
  template <json::JsonRecord T>
  JsonLoadResult<T> LoadData(std::string_view fileName) {
    JsonLoadResult<T> result;
    SaveStore& store = SaveStore::GetInstance();  // completes a save cut off by a crash before the read
    const std::optional<Located> file = locate(fileName);
    if (!file) return result;
    result.path = file->path;
    std::string text;
    switch (readText(file->path, text, result.error)) {
      case BoundedRead::Ok: {
        const Status parsed = json::readRecord(text, result.data);  // leaves the defaults on failure
        if (parsed.ok()) {
          result.status = JsonLoadStatus::Ok;
          if (!file->inAssets) store.noteRead(file->path, std::move(text));
          return result;
        }
        result.error = parsed.message();
        result.status = JsonLoadStatus::Malformed;
        break;
      }
      case BoundedRead::TooLarge: result.status = JsonLoadStatus::Malformed; break;
      case BoundedRead::Missing:
      case BoundedRead::ReadError: result.status = JsonLoadStatus::Unreadable; break;
    }
    result.setAsideAs = reportUnusable(*file, result);
    return result;
  }

  // The path LoadData would read: <asset folder>/<fileName>.json when that file exists, else
  // <private data folder>/<fileName>.json when that one does; none when neither exists.
  std::optional<std::filesystem::path> GetResolvedJsonFilePath(std::string_view fileName) const;

  // Where SaveData writes.
  std::filesystem::path privateFilePath(std::string_view fileName) const;

 private:
  friend class BaseManager<JsonMgr>;
  JsonMgr() = default;

  struct Located {
    std::filesystem::path path;
    bool inAssets = false;
  };

  std::optional<Located> locate(std::string_view fileName) const;
  // The file's text through the save layer's file operations; `error` says why when it is not Ok.
  static BoundedRead readText(const std::filesystem::path& file, std::string& text, std::string& error);
  // Logs why the file cannot be used and, for a private file, moves a damaged one aside or refuses the
  // saves of an unreadable one; returns where a copy went.
  template <class T>
  std::optional<std::filesystem::path> reportUnusable(const Located& file, const JsonLoadResult<T>& result) {
    return reportUnusable(file, result.status, result.error);
  }
  std::optional<std::filesystem::path> reportUnusable(const Located& file, JsonLoadStatus status,
                                                      const std::string& error);
};

}  // namespace qm
