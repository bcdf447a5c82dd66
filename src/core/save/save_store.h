#pragma once
// What this run knows of each save file, and the one way save files are written.
//
// A save hands over the bytes of every file it covers. The files whose bytes differ from what they hold
// (as last read or written this run) land as one set: a synced temporary copy of each, then, for two or
// more, a journal naming them (save_journal.h), the renames, the folder syncs and the journal's removal.
// Cut off at any point, the folder holds the old set or, once the journal stands, the new one, which the
// next start completes before anything is read (this store's creation does it).
//
// A file that exists but was not read is never written over: the loaders either move it aside (and the
// data it held starts afresh) or leave it untouched and have its saves refused for this run. Both, and
// every save that fails, are logged and reported to the player (save_notices.h).
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/base_manager.h"
#include "core/save/save_journal.h"
#include "engine/atomic_file.h"
#include "engine/status.h"

namespace qm {

struct SaveFileBytes {
  std::filesystem::path file;  // inside the data folder
  std::string bytes;
};

class SaveStore : public BaseManager<SaveStore> {
 public:
  // Writes the changed files of `files` as one set, leaving out those whose saves are refused. On failure
  // the files keep their old content (before the journal stands) or the next save or start completes the
  // set (after); either way the failure is logged, reported and returned.
  [[nodiscard]] Status commit(std::vector<SaveFileBytes> files);

  // `file` was read and holds `bytes`.
  void noteRead(const std::filesystem::path& file, std::string bytes);
  // `file` exists but could not be read: it stays untouched, and saves of it are refused for this run.
  void refuseSaves(const std::filesystem::path& file, const std::string& reason);
  // `file` exists but is damaged or of another kind: moves it aside so its data can start afresh, or, when
  // even the move fails, refuses its saves. Returns where the copy lies.
  std::optional<std::filesystem::path> setAside(const std::filesystem::path& file, const std::string& problem);
  bool savesRefused(const std::filesystem::path& file) const;

  // How many saves have covered `file` this run, whether they found it changed or not.
  int savesOf(const std::filesystem::path& file) const;

  // The name the player is told: relative to the data folder ("Data/FocusDatas.bytes").
  std::string dataName(const std::filesystem::path& file) const;

 private:
  friend class BaseManager<SaveStore>;
  SaveStore();

  struct Known {
    std::optional<std::string> bytes;  // what the file holds, when this run knows it
    std::optional<FileIdentity> stamp;  // the file as it was then: a file replaced behind our back differs
    std::optional<std::string> refused;
    int saves = 0;
  };
  // One file of a set whose journal stands and whose rename is still to come.
  struct Pending {
    std::filesystem::path temp, target;
    std::string bytes;
  };

  bool unchanged(const Known& known, const SaveFileBytes& file) const;
  void remember(const std::filesystem::path& file, std::string bytes);
  Status writeOne(SaveFileBytes& file);
  Status writeSet(std::vector<SaveFileBytes*>& files);
  // Renames what is still pending; false (with the journal kept) when a rename fails.
  bool finishPending(Status& failure);
  void completeInterruptedSet();
  Status failed(const std::filesystem::path& file, int error, const std::string& message);
  std::filesystem::path journalFile() const;

  std::filesystem::path dataDir_;
  std::map<std::filesystem::path, Known> known_;
  std::vector<Pending> pending_;
};

}  // namespace qm
