/*
 * Replaces files by writing a complete temporary file beside the target and renaming it over the
 * old one, so a reader meets either version whole. writeTempFile() does the preparation for both
 * the replacing writers and the callers that rename for themselves; replaceFile() adds the rename
 * and, when asked, the folder sync. The order is write, permissions, sync, close, rename, folder
 * sync, and a failure before the rename removes the temporary file. Reading is bounded by a size
 * limit, and a sweep deletes temporary files whose writing process is gone.
 */
#include "engine/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/log.h"

namespace qm {
namespace {

std::string errnoText(int err) { return std::strerror(err); }

Status fail(std::string_view what, const std::filesystem::path& p, int err) {
  std::string msg(what);
  msg += " '";
  msg += p.string();
  msg += "': ";
  msg += errnoText(err);
  return Status::failure(std::move(msg));
}

// Unique within the process and across processes sharing the folder.
std::filesystem::path tempPathFor(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  // removeLeftoverTempFiles() recognises leftovers by this shape, so the two must change together:
  // "save.json" written by process 4711 starts as ".save.json.tmp-4711-0".
  std::string name = ".";
  name += target.filename().string();
  name += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  // The target's own folder keeps the rename within one filesystem, where it is atomic.
  return target.parent_path() / name;
}

// write() may accept only part of the data: if it takes 60 of 100 bytes, the next turn offers the
// remaining 40. An interrupted call is repeated.
bool writeAll(int fd, std::string_view bytes, int& err) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::atomic<std::uint64_t> syncs{0};

int countedSync(int fd) {
  // Counted before the call, so a sync that fails is included.
  syncs.fetch_add(1, std::memory_order_relaxed);
  return ::fsync(fd);
}

TempFileWrite writeTempFile(const std::filesystem::path& requested, std::string_view bytes, FileAccess access,
                            bool sync) {
  TempFileWrite out;
  auto failed = [&](std::string_view what, const std::filesystem::path& p, int err) {
    // ok() means `error` is 0, so a failure that arrives without an error number is given EIO.
    out.error = err != 0 ? err : EIO;
    out.message = fail(what, p, out.error).message();
    out.temp.clear();
    return out;
  };
  if (requested.empty() || !requested.has_filename()) {
    out.error = EINVAL;
    out.message = "cannot write '" + requested.string() + "': not a file path";
    return out;
  }
  // A bare "save.json" becomes "./save.json", so that the folder to create and sync is never an
  // empty path.
  const std::filesystem::path target = requested.has_parent_path() ? requested : std::filesystem::path(".") / requested;
  const std::filesystem::path folder = target.parent_path();

  std::error_code ec;
  // Gathered before create_directories, since afterwards new folders look like old ones; Shared
  // then changes the permissions of the new ones alone. With only /a present, a target in /a/b/c
  // yields /a/b/c and /a/b.
  std::vector<std::filesystem::path> missingFolders;
  for (auto p = folder; !p.empty() && !std::filesystem::exists(p, ec); p = p.parent_path()) {
    missingFolders.push_back(p);
    if (p == p.parent_path()) break;
  }
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    out.error = ec.value() != 0 ? ec.value() : EIO;
    out.message = "cannot create folder '" + folder.string() + "': " + ec.message();
    return out;
  }
  if (access == FileAccess::Shared) {
    for (const auto& created : missingFolders)
      if (::chmod(created.c_str(), 0755) != 0) return failed("cannot set permissions of", created, errno);
  }

  // Private: keep the permissions of the file being replaced; new files are the user's alone.
  mode_t mode = access == FileAccess::Shared ? 0644 : 0600;
  struct stat st{};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return failed("cannot replace", target, EISDIR);
    // The mask drops the file-type bits that st_mode also carries.
    if (access == FileAccess::Private) mode = st.st_mode & 07777;
  }

  const std::filesystem::path temp = tempPathFor(target);
  // O_EXCL fails on a name that already exists instead of writing into another writer's file.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return failed("cannot create temporary file", temp, errno);

  // The error number comes in as an argument, so it is read before close and unlink can overwrite
  // errno.
  auto abandon = [&](std::string_view what, int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return failed(what, temp, err);
  };

  int err = 0;
  if (!writeAll(fd, bytes, err)) return abandon("cannot write", err);
  // The mode given to open is cut by the umask, for example 0644 to 0600 under 077; this sets it
  // exactly.
  if (::fchmod(fd, mode) != 0) return abandon("cannot set permissions of", errno);
  // Must precede the rename, or a power cut could leave the target's name on content that never
  // reached the disk.
  if (sync && countedSync(fd) != 0) return abandon("cannot sync", errno);
  int closeResult = ::close(fd);
  // Keeps abandon() from closing the descriptor twice; its number may already belong to a file
  // opened by another thread.
  fd = -1;
  if (closeResult != 0) return abandon("cannot close", errno);
  out.temp = temp;
  return out;
}

Status replaceFile(const std::filesystem::path& requested, std::string_view bytes, FileAccess access, bool sync) {
  const TempFileWrite written = writeTempFile(requested, bytes, access, sync);
  if (!written.ok()) return Status::failure(written.message);
  // Uses the folder the temporary file really landed in, "." for a bare file name.
  const std::filesystem::path target = written.temp.parent_path() / requested.filename();
  if (::rename(written.temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(written.temp.c_str());
    return fail("cannot replace", target, err);
  }
  // The new content is in place; a failed folder sync only weakens durability across a power cut.
  if (!sync) return Status::success();
  if (const int err = syncFolder(target.parent_path()); err != 0) {
    log::warning("[AtomicFile] cannot sync folder '" + target.parent_path().string() + "': " + errnoText(err));
  }
  return Status::success();
}

}  // namespace

TempFileWrite writeSyncedTempFile(const std::filesystem::path& target, std::string_view bytes, FileAccess access) {
  return writeTempFile(target, bytes, access, true);
}

std::uint64_t fileSyncCount() { return syncs.load(std::memory_order_relaxed); }

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& file) {
  struct stat st{};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  // A replacement normally shows in the inode, a rewrite in place in the size or modification
  // time. Seconds and nanoseconds join into one number: 2 s and 5 ns give 2000000005.
  return FileIdentity{static_cast<std::uintmax_t>(st.st_dev), static_cast<std::uintmax_t>(st.st_ino),
                      static_cast<std::uintmax_t>(st.st_size),
                      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

int syncFolder(const std::filesystem::path& folder) {
  const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return errno;
  const int result = countedSync(dirFd) == 0 ? 0 : errno;
  ::close(dirFd);
  return result;
}

Status writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, FileAccess access) {
  return replaceFile(path, bytes, access, true);
}

Status writeFileAtomicNoSync(const std::filesystem::path& path, std::string_view bytes, FileAccess access) {
  return replaceFile(path, bytes, access, false);
}

std::optional<std::string> readFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
  std::string bytes, error;
  if (readFileBounded(path, maxBytes, bytes, error) != BoundedRead::Ok) return std::nullopt;
  return bytes;
}

// `bytes` holds the whole file only on Ok: a failed open leaves it untouched, and a failure during
// reading leaves the part read so far.
BoundedRead readFileBounded(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string& bytes,
                            std::string& error) {
  auto cannot = [&](std::string_view what, std::string_view why) {
    error = std::string(what) + " '" + file.string() + "': " + std::string(why);
    return BoundedRead::ReadError;
  };
  // Non-blocking, so that opening a pipe without a writer returns at once; fstat then refuses it.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return BoundedRead::Missing;
    return cannot("cannot open", std::strerror(errno));
  }
  // Its argument is evaluated first, so the error text is taken from errno before close can change
  // it.
  auto closed = [fd](BoundedRead result) {
    ::close(fd);
    return result;
  };
  struct stat st{};
  if (::fstat(fd, &st) != 0) return closed(cannot("cannot read", std::strerror(errno)));
  if (S_ISDIR(st.st_mode)) return closed(cannot("cannot read", std::strerror(EISDIR)));
  if (!S_ISREG(st.st_mode)) return closed(cannot("cannot read", "not a regular file"));
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return closed(BoundedRead::TooLarge);
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return closed(cannot("cannot read", std::strerror(errno)));
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > maxBytes) return closed(BoundedRead::TooLarge);  // it grew while being read
  }
  return closed(BoundedRead::Ok);
}

int removeLeftoverTempFiles(const std::filesystem::path& folder) {
  int removed = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The last mark counts, so a target whose own name contains ".tmp-" is still split at the
    // right place.
    auto mark = name.rfind(".tmp-");
    if (name.empty() || name[0] != '.' || mark == std::string::npos || !it->is_regular_file(ec)) continue;
    // ".tmp-<pid>-<n>": only a writer that is gone is cleaned up after.
    std::string rest = name.substr(mark + 5);
    auto dash = rest.find('-');
    if (dash == std::string::npos || dash == 0) continue;
    std::string pidText = rest.substr(0, dash), counter = rest.substr(dash + 1);
    auto digits = [](const std::string& t) {
      // At most 11 digits, which a 64-bit long holds, so std::stol cannot throw on an overlong
      // number.
      return !t.empty() && t.size() < 12 && t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(pidText) || !digits(counter)) continue;
    long pid = std::stol(pidText);
    // Signal 0 delivers nothing and only probes for the process. This process's own files stay, as
    // another thread may be writing one. The pid > 0 test matters because kill would take 0 as the
    // whole process group.
    if (pid == ::getpid() || (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0)) continue;
    std::error_code rm;
    // A file that has vanished meanwhile or cannot be removed is not counted.
    if (std::filesystem::remove(it->path(), rm)) ++removed;
  }
  return removed;
}

}  // namespace qm
