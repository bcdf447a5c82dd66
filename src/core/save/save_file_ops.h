#pragma once
// The file operations of the save layer in one place, so that a test can make any of them fail as a sick
// disk does (EIO, EACCES, a full disk) or end the process between two of them as a crash does. The app
// always runs the real ones.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/atomic_file.h"

namespace qm {

class SaveFileOps {
 public:
  virtual ~SaveFileOps() = default;
  // The whole regular file, as readFileBounded reads it.
  virtual BoundedRead read(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string& bytes,
                           std::string& error);
  // A synced temporary copy beside `target`, as writeSyncedTempFile writes it.
  virtual TempFileWrite writeTemp(const std::filesystem::path& target, std::string_view bytes);
  // 0 or the system's error number.
  virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to);
  virtual int syncFolder(const std::filesystem::path& folder);
  virtual int remove(const std::filesystem::path& file);
};

SaveFileOps& saveFileOps();
// For tests: the operations from now on; null puts the real ones back.
void setSaveFileOps(std::shared_ptr<SaveFileOps> ops);

}  // namespace qm
