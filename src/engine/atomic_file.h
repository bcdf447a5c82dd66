#pragma once
// Whole-file writes that either fully replace the old content or leave it untouched, even across a crash
// or a full disk; every file holding user state goes through here.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/status.h"

namespace qm {

// Who may read a written file.
enum class FileAccess {
  // The user's state: a new file is the user's alone (0600); a replaced file keeps its permissions.
  Private,
  // Data every user of the machine reads (the staged assets): the file ends 0644 and the folders created
  // for it 0755, whatever the umask.
  Shared,
};

// Writes `bytes` to a temporary file beside `path`, syncs it, renames it over `path` and syncs the folder.
// Missing parent folders are created. On failure the temporary file is removed, the old file keeps its
// content, and the status says what went wrong (with the system's error text).
[[nodiscard]] Status writeFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                                     FileAccess access = FileAccess::Private);

// As writeFileAtomic, without waiting for the disk: readers still see the old content or the new one whole,
// but a crash of the machine may lose the new version. For files that are only clues (diagnostics reports),
// written on the main thread, where a sync would hold up the frame.
[[nodiscard]] Status writeFileAtomicNoSync(const std::filesystem::path& path, std::string_view bytes,
                                           FileAccess access = FileAccess::Private);

// A synced temporary copy of `bytes` beside `target` (".<name>.tmp-<pid>-<n>", with the permissions
// writeFileAtomic gives the file), for a caller that renames it into place itself, such as a save set
// that lands several files as one. Missing parent folders are created. On failure nothing is left behind:
// `error` holds the system's error number and `message` says what went wrong.
struct TempFileWrite {
  std::filesystem::path temp;
  int error = 0;
  std::string message;
  bool ok() const { return error == 0; }
};
TempFileWrite writeSyncedTempFile(const std::filesystem::path& target, std::string_view bytes,
                                  FileAccess access = FileAccess::Private);

// Syncs `folder` so that renames and removals in it last across a power cut; 0 or the system's error number.
int syncFolder(const std::filesystem::path& folder);

// How many file and folder syncs the writers here have asked for in this process, for telling a write that
// waits for the disk from one that does not.
std::uint64_t fileSyncCount();

// What tells one version of a file from another without reading it: a file replaced or rewritten since
// differs. None when there is no such file.
struct FileIdentity {
  std::uintmax_t device = 0, inode = 0, size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& file);

// Removes the temporary files that writers killed mid-write left in `folder` (".<name>.tmp-<pid>-<n>" of a
// process that no longer runs). Returns how many it removed.
int removeLeftoverTempFiles(const std::filesystem::path& folder);

// Whole-file reads are capped at this unless the caller says less: far above any file of ours.
inline constexpr std::uintmax_t kMaxReadBytes = std::uintmax_t{64} << 20;

// The whole regular file as bytes (readFileBounded); none when it is missing, is not a regular file, is
// larger than `maxBytes` or cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path, std::uintmax_t maxBytes = kMaxReadBytes);

// The whole regular file into `bytes`, refused unread (or as soon as it grows past the limit) when it holds
// more than `maxBytes`. What is not a regular file (a folder, a pipe, a device) is a ReadError and is never
// waited on: a pipe without a writer does not hold the reader. For ReadError, `error` says what went wrong,
// naming the file and the system's error text; for TooLarge the caller words the refusal.
enum class BoundedRead { Missing, Ok, ReadError, TooLarge };
BoundedRead readFileBounded(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& bytes,
                            std::string& error);

}  // namespace qm
