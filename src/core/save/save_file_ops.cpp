/*
 * Forwards the save layer's file operations to the file helpers and std::filesystem, turning error
 * codes into plain ints. One process-wide instance, created on first use, serves all callers until
 * it is replaced.
 */
#include "core/save/save_file_ops.h"

#include <cerrno>
#include <system_error>

namespace qm {

namespace {
std::shared_ptr<SaveFileOps>& installed() {
  static std::shared_ptr<SaveFileOps> ops = std::make_shared<SaveFileOps>();
  return ops;
}
}  // namespace

BoundedRead SaveFileOps::read(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string& bytes,
                              std::string& error) {
  return readFileBounded(file, maxBytes, bytes, error);
}

TempFileWrite SaveFileOps::writeTemp(const std::filesystem::path& target, std::string_view bytes) {
  return writeSyncedTempFile(target, bytes);
}

int SaveFileOps::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  return ec ? (ec.value() != 0 ? ec.value() : EIO) : 0;
}

// The qm:: is needed: unqualified, the name would find this member and call itself.
int SaveFileOps::syncFolder(const std::filesystem::path& folder) { return qm::syncFolder(folder); }

int SaveFileOps::remove(const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::remove(file, ec)) return 0;
  // remove returns false without an error when nothing was there, reported here as ENOENT.
  return ec ? (ec.value() != 0 ? ec.value() : EIO) : ENOENT;
}

// The reference does not share ownership, so do not keep it across setSaveFileOps.
SaveFileOps& saveFileOps() { return *installed(); }

void setSaveFileOps(std::shared_ptr<SaveFileOps> ops) {
  installed() = ops ? std::move(ops) : std::make_shared<SaveFileOps>();
}

}  // namespace qm
