#pragma once
// One app per data folder: the app holds "quillmere.lock" in its folder exclusively for its whole run, and
// tools that read the folder hold it shared, so neither sees the other's half-written save set.
#include <filesystem>
#include <string>

namespace qm {

class FolderLock {
 public:
  static constexpr const char* kFileName = "quillmere.lock";
  enum class Mode { Shared, Exclusive };
  enum class State {
    Held,         // this process holds it until the lock is destroyed
    Busy,         // another process holds it (the app runs there)
    Unavailable,  // the lock file cannot be made or opened (see error); nobody can hold it either
  };

  // Tries once, never waits.
  FolderLock(const std::filesystem::path& folder, Mode mode);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  State state() const { return state_; }
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
  std::string error_;
};

}  // namespace qm
