#include "core/save/binary_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/atomic_file.h"

namespace qm::binary_save_detail {

ReadOutcome readWholeFile(const std::filesystem::path& file, std::string& bytes, std::string& error) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadOutcome::Missing;
    error = "cannot open '" + file.string() + "': " + std::strerror(errno);
    return ReadOutcome::ReadError;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    error = "cannot read '" + file.string() + "': " + std::strerror(errno);
    ::close(fd);
    return ReadOutcome::ReadError;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "cannot read '" + file.string() + "': " + (S_ISDIR(st.st_mode) ? "it is a folder" : "not a regular file");
    ::close(fd);
    return ReadOutcome::ReadError;
  }
  auto tooLarge = [&] {
    error = file.string() + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB, not a collection file";
    ::close(fd);
    return ReadOutcome::TooLarge;
  };
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) return tooLarge();
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "cannot read '" + file.string() + "': " + std::strerror(errno);
      ::close(fd);
      return ReadOutcome::ReadError;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > kMaxFileBytes) return tooLarge();  // it grew while being read
  }
  ::close(fd);
  return ReadOutcome::Ok;
}

Status writeEncoded(const std::filesystem::path& file, const std::string& bytes) {
  return writeFileAtomic(file, bytes);
}

Status invalidLibraryName(const std::string& name) {
  return Status::failure("cannot save with the record library name '" + name +
                         "': it must be non-empty, without commas, brackets, '=' or control characters");
}

}  // namespace qm::binary_save_detail
