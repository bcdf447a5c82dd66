/*
 * Names a directory under the system temp path, empties and creates it on construction, and
 * deletes it with its contents on destruction.
 */
#pragma once
// A fresh folder per test, removed afterwards.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace qm::test {

class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    // The process id separates test binaries running at once, the counter separates objects within
    // one.
    path_ = std::filesystem::temp_directory_path() /
            ("quillmere-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids get reused, so a killed run may have left this folder behind.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    // The error_code overload reports failure without throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace qm::test
