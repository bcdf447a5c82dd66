#pragma once
// The save layer's file operations with faults on chosen files: a read or a temporary write that fails with
// a system error, a rename out of a file that fails, or a process that ends between two steps of a save as
// a SIGKILL would end it. Installed for the lifetime of the object.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/save/save_file_ops.h"

namespace qm::test {

class FaultySaveFiles {
 public:
  FaultySaveFiles() : ops_(std::make_shared<Ops>()) { setSaveFileOps(ops_); }
  ~FaultySaveFiles() { setSaveFileOps(nullptr); }
  FaultySaveFiles(const FaultySaveFiles&) = delete;
  FaultySaveFiles& operator=(const FaultySaveFiles&) = delete;

  void failRead(const std::filesystem::path& file, int err) { ops_->readFaults[file] = err; }
  void failWrite(const std::filesystem::path& target, int err) { ops_->writeFaults[target] = err; }
  void failRenameFrom(const std::filesystem::path& file, int err) { ops_->renameFaults[file] = err; }
  void failRenameTo(const std::filesystem::path& target, int err) { ops_->renameToFaults[target] = err; }
  void failEveryWrite(int err) { ops_->everyWrite = err; }
  void heal() { *ops_ = Ops{}; }
  // The process ends, without any clean-up, before the step of a save that comes after `steps` more
  // writes, renames, folder syncs and removals; for a forked child.
  void endProcessAfter(int steps) { ops_->stepsLeft = steps; }
  // Temporary copies written so far: how many files the saves wrote, in all or to one target.
  int writes() const { return ops_->writes; }
  int writesOf(const std::filesystem::path& target) const { return fault(ops_->writesTo, target); }

 private:
  struct Ops : SaveFileOps {
    std::map<std::filesystem::path, int> readFaults, writeFaults, renameFaults, renameToFaults;
    int everyWrite = 0;
    int stepsLeft = -1;
    int writes = 0;
    std::map<std::filesystem::path, int> writesTo;

    void step() {
      if (stepsLeft == 0) ::_exit(0);
      if (stepsLeft > 0) --stepsLeft;
    }
    BoundedRead read(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string& bytes,
                     std::string& error) override {
      if (auto it = readFaults.find(file); it != readFaults.end()) {
        error = "cannot read '" + file.string() + "': " + std::strerror(it->second);
        return BoundedRead::ReadError;
      }
      return SaveFileOps::read(file, maxBytes, bytes, error);
    }
    TempFileWrite writeTemp(const std::filesystem::path& target, std::string_view bytes) override {
      step();
      const int err = everyWrite != 0 ? everyWrite : fault(writeFaults, target);
      if (err != 0) return TempFileWrite{{}, err, "cannot write '" + target.string() + "': " + std::strerror(err)};
      ++writes;
      ++writesTo[target];
      return SaveFileOps::writeTemp(target, bytes);
    }
    int rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
      step();
      if (const int err = fault(renameFaults, from); err != 0) return err;
      if (const int err = fault(renameToFaults, to); err != 0) return err;
      return SaveFileOps::rename(from, to);
    }
    int syncFolder(const std::filesystem::path& folder) override {
      step();
      return SaveFileOps::syncFolder(folder);
    }
    int remove(const std::filesystem::path& file) override {
      step();
      return SaveFileOps::remove(file);
    }
  };
  static int fault(const std::map<std::filesystem::path, int>& faults, const std::filesystem::path& file) {
    auto it = faults.find(file);
    return it == faults.end() ? 0 : it->second;
  }
  std::shared_ptr<Ops> ops_;
};

}  // namespace qm::test
