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
#include "engine/atomic_file.h"
#include "engine/status.h"

namespace qm {

enum class JsonLoadStatus {
  Ok,         // read from `path`
  Missing,    // no file in either folder: the defaults, not an error
  Malformed,  // a file exists but could not be read or parsed: the defaults, see `error`
};

template <class T>
struct JsonLoadResult {
  T data{};  // the stored record, or a fresh one with the constructor defaults unless Ok
  JsonLoadStatus status = JsonLoadStatus::Missing;
  std::optional<std::filesystem::path> path;        // the file that was looked at
  std::string error;                                // Malformed: what was wrong
  std::optional<std::filesystem::path> setAsideAs;  // Malformed private file: where it was moved

  bool ok() const { return status == JsonLoadStatus::Ok; }
};

class JsonMgr : public BaseManager<JsonMgr> {
 public:
  // A record file is about a kilobyte; a larger one than this is refused unread.
  static constexpr std::uintmax_t kMaxRecordBytes = 4u << 20;

  // Replaces <private data folder>/<fileName>.json atomically; a failure (full disk, unwritable folder)
  // is logged and returned, and the old file keeps its content.
  template <json::JsonRecord T>
  [[nodiscard]] Status SaveData(const T& data, std::string_view fileName) {
    return saveText(fileName, json::writeRecord(data));
  }

  // The record from the file GetResolvedJsonFilePath names. A private-folder file that cannot be read or
  // parsed is moved aside (never deleted) and the defaults load, so the next save starts a good file; a
  // damaged copy in the asset folder is read-only and only logged. Both are logged as errors.
  template <json::JsonRecord T>
  JsonLoadResult<T> LoadData(std::string_view fileName) {
    JsonLoadResult<T> result;
    const std::optional<Located> file = locate(fileName);
    if (!file) return result;
    result.path = file->path;
    std::string readError;
    const std::optional<std::string> text = readText(file->path, readError);
    if (text) {
      const Status parsed = json::readRecord(*text, result.data);  // leaves the defaults on failure
      if (parsed.ok()) {
        result.status = JsonLoadStatus::Ok;
        return result;
      }
      result.error = parsed.message();
    } else {
      result.error = "the file cannot be read";
    }
    result.status = JsonLoadStatus::Malformed;
    result.setAsideAs = reportDamaged(*file, result.error, text.has_value());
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
  // The file's text through the save layer's file operations; none when it cannot be read.
  static std::optional<std::string> readText(const std::filesystem::path& file, std::string& error);
  Status saveText(std::string_view fileName, std::string_view text);
  // Logs the damage and, for a private file, moves it aside; returns where it went.
  std::optional<std::filesystem::path> reportDamaged(const Located& file, const std::string& error, bool wasRead);
};

}  // namespace qm
