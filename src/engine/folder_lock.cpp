#include "engine/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qm {

FolderLock::FolderLock(const std::filesystem::path& folder, Mode mode) {
  const std::filesystem::path file = folder / kFileName;
  // Close-on-exec: a program the app starts (the browser) must not keep the folder locked after it.
  // A reader opens the file as it is, and makes it only when no app ever ran there (one may start now).
  if (mode == Mode::Shared) fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd_ < 0) fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) {
    error_ = "cannot open '" + file.string() + "': " + std::strerror(errno);
    return;
  }
  const int operation = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  int result;
  do result = ::flock(fd_, operation);
  while (result != 0 && errno == EINTR);
  if (result == 0) {
    state_ = State::Held;
    return;
  }
  const int err = errno;
  state_ = err == EWOULDBLOCK ? State::Busy : State::Unavailable;
  error_ = "cannot lock '" + file.string() + "': " + std::strerror(err);
  ::close(fd_);
  fd_ = -1;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

}  // namespace qm
