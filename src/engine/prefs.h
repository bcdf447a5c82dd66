#pragma once
// A small typed key-value store for settings outside the player record (the focus switches, for one).
// Every change is written to disk at once; the file is read on first use. Main thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "engine/status.h"

namespace qm {

class Prefs {
 public:
  static constexpr const char* kFileName = "prefs.json";

  // The store kept in `folder`/prefs.json.
  explicit Prefs(std::filesystem::path folder);

  // A getter answers `fallback` when the key is missing or holds another type.
  int32_t getInt(const std::string& key, int32_t fallback = 0);
  float getFloat(const std::string& key, float fallback = 0.0f);
  std::string getString(const std::string& key, const std::string& fallback = "");
  bool hasKey(const std::string& key);

  // Each change is saved before returning; a failed save is logged and returned, and the value stays in
  // memory for the rest of the run.
  Status setInt(const std::string& key, int32_t value);
  Status setFloat(const std::string& key, float value);
  Status setString(const std::string& key, std::string value);
  Status deleteKey(const std::string& key);
  Status deleteAll();

  const std::filesystem::path& filePath() const { return file_; }

  // Forgets the process-wide store so the next prefs() reads appPaths().dataDir afresh.
  static void resetForTests();

 private:
  using Value = std::variant<int32_t, float, std::string>;
  void ensureLoaded();
  Status set(const std::string& key, Value value);
  Status save();

  std::filesystem::path file_;
  bool loaded_ = false;
  std::map<std::string, Value> values_;
};

// The process-wide store in the private data folder.
Prefs& prefs();

}  // namespace qm
