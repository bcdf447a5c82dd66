#pragma once
// SharedPreferences kept as "shared_prefs/<name>.json" in the private data folder. Both apply() and
// commit() write the file at once (atomically); apply() only logs a failed write, commit() answers false.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/shared_preferences_store.h"

namespace qm::platform {

// Throws IllegalArgumentException for a name that could leave the folder or is no usable file name
// (empty, ".", "..", a path separator, a control character, longer than 120 bytes).
void checkSharedPreferencesName(const std::string& name);

class DesktopSharedPreferences final : public StoredSharedPreferences {
 public:
  // Reads `folder`/<name>.json; a damaged file is logged once, kept as <name>.json.bad, and the
  // preferences start empty.
  static std::shared_ptr<DesktopSharedPreferences> open(const std::filesystem::path& folder, const std::string& name);

  const std::filesystem::path& filePath() const { return file_; }

 protected:
  bool persist(const Values& values, bool synchronous) override;

 private:
  DesktopSharedPreferences(std::filesystem::path file, Values initial)
      : StoredSharedPreferences(std::move(initial)), file_(std::move(file)) {}
  std::filesystem::path file_;
};

}  // namespace qm::platform
