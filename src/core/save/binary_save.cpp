/*
 * Holds the parts of the Binary back-end that do not depend on the collection type, for the
 * header's templates to call: a size-limited read, an atomic write and the failure for an unusable
 * library name.
 */
#include "core/save/binary_save.h"

#include "core/save/save_file_ops.h"
#include "engine/atomic_file.h"

namespace qm::binary_save_detail {

ReadOutcome readWholeFile(const std::filesystem::path& file, std::string& bytes, std::string& error) {
  switch (saveFileOps().read(file, kMaxFileBytes, bytes, error)) {
    case BoundedRead::Missing: return ReadOutcome::Missing;
    case BoundedRead::Ok: return ReadOutcome::Ok;
    case BoundedRead::ReadError: return ReadOutcome::ReadError;
    case BoundedRead::TooLarge: break;
  }
  // Only TooLarge gets here; the shift by 20 turns the limit of 67108864 bytes into 64.
  error = file.string() + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB, not a collection file";
  return ReadOutcome::TooLarge;
}

Status writeEncoded(const std::filesystem::path& file, const std::string& bytes) {
  return writeFileAtomic(file, bytes);
}

Status invalidLibraryName(const std::string& name) {
  return Status::failure("cannot save with the record library name '" + name +
                         "': it must be non-empty, without commas, brackets, '=' or control characters");
}

}  // namespace qm::binary_save_detail
