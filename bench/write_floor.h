#pragma once
// The floor of a durable save on a disk: the bytes written over a plain file and synced, with nothing of
// the temporary copy, the rename or the folder sync that keep a save whole across a crash.
#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace qm::bench {

inline void writeAndSync(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  for (std::string_view left = bytes; !left.empty();) {
    const ssize_t n = ::write(fd, left.data(), left.size());
    if (n <= 0) throw std::runtime_error("cannot write " + path);
    left.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::fsync(fd) != 0) throw std::runtime_error("cannot sync " + path);
  ::close(fd);
}

}  // namespace qm::bench
