#include "core/save/save_store.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include "core/save/damaged_file.h"
#include "core/save/save_file_ops.h"
#include "core/save_notices.h"
#include "engine/app_paths.h"
#include "engine/atomic_file.h"
#include "engine/log.h"

namespace qm {

namespace fs = std::filesystem;

namespace {

// "cannot open '/x/Data/FocusDatas.bytes': Input/output error" -> "Input/output error": the player is told
// which data apart from why.
std::string plainReason(const std::string& message) {
  const auto at = message.rfind("': ");
  return at == std::string::npos ? message : message.substr(at + 3);
}

bool isRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(p, ec));
}

// The folders of `files`, each once, in order of appearance.
std::vector<fs::path> foldersOf(const std::vector<fs::path>& files) {
  std::vector<fs::path> folders;
  std::set<fs::path> seen;
  for (const auto& f : files) {
    if (seen.insert(f.parent_path()).second) folders.push_back(f.parent_path());
  }
  return folders;
}

void syncOrWarn(const fs::path& folder) {
  if (const int err = saveFileOps().syncFolder(folder); err != 0) {
    log::warning("[Save] cannot sync folder '" + folder.string() + "': " + std::strerror(err));
  }
}

}  // namespace

SaveStore::SaveStore() : dataDir_(appPaths().dataDir) {
  if (dataDir_.empty()) return;
  completeInterruptedSet();
  // Only a set whose journal was kept still needs its temporaries.
  if (!isRegularFile(journalFile())) {
    removeLeftoverTempFiles(dataDir_);
    removeLeftoverTempFiles(dataDir_ / "Data");
  }
}

fs::path SaveStore::journalFile() const { return dataDir_ / kSaveJournalName; }

std::string SaveStore::dataName(const fs::path& file) const {
  const fs::path relative = file.lexically_relative(dataDir_);
  return relative.empty() || relative.begin()->string() == ".." ? file.string() : relative.generic_string();
}

void SaveStore::noteRead(const fs::path& file, std::string bytes) {
  Known& known = known_[file];
  known.bytes = std::move(bytes);
  known.stamp = fileIdentity(file);
}

void SaveStore::remember(const fs::path& file, std::string bytes) { noteRead(file, std::move(bytes)); }

void SaveStore::refuseSaves(const fs::path& file, const std::string& reason) {
  Known& known = known_[file];
  if (known.refused) return;
  known.refused = plainReason(reason);
  log::error("[Save] " + file.string() + " exists but cannot be read (" + reason +
             "); it is left untouched and not saved until the app starts again");
  ReportSaveNotice({SaveNotice::Kind::SavesRefused, dataName(file), *known.refused, std::nullopt});
}

std::optional<fs::path> SaveStore::setAside(const fs::path& file, const std::string& problem) {
  std::string moveFailure;
  std::optional<fs::path> copy = setAsideDamagedFile(file, "damaged " + file.filename().string(), &moveFailure);
  if (copy) {
    known_.erase(file);
    ReportSaveNotice({SaveNotice::Kind::SetAside, dataName(file), plainReason(problem), copy});
  } else {
    refuseSaves(file, plainReason(problem) + "; it could not be moved aside: " + moveFailure);
  }
  return copy;
}

bool SaveStore::savesRefused(const fs::path& file) const {
  auto it = known_.find(file);
  return it != known_.end() && it->second.refused.has_value();
}

int SaveStore::savesOf(const fs::path& file) const {
  auto it = known_.find(file);
  return it == known_.end() ? 0 : it->second.saves;
}

bool SaveStore::unchanged(const Known& known, const SaveFileBytes& file) const {
  return known.bytes && *known.bytes == file.bytes && known.stamp && fileIdentity(file.file) == known.stamp;
}

Status SaveStore::failed(const fs::path& file, int error, const std::string& message) {
  log::error("[Save] cannot save " + file.string() + ": " + message);
  ReportSaveNotice({SaveNotice::Kind::SaveFailed, dataName(file),
                    error != 0 ? std::string(std::strerror(error)) : plainReason(message), std::nullopt});
  return Status::failure(message);
}

Status SaveStore::commit(std::vector<SaveFileBytes> files) {
  Status failure;
  if (!finishPending(failure)) return failure;
  std::vector<SaveFileBytes*> changed;
  Status refused;
  for (SaveFileBytes& f : files) {
    Known& known = known_[f.file];
    ++known.saves;
    if (unchanged(known, f)) continue;
    if (known.refused) {
      // Reported when it was refused; the rest of the set is still saved.
      if (refused.ok()) refused = Status::failure("saves of " + dataName(f.file) + " are refused until the app starts again: " + *known.refused);
      continue;
    }
    changed.push_back(&f);
  }
  Status written;
  if (changed.size() == 1) written = writeOne(*changed.front());
  if (changed.size() > 1) written = writeSet(changed);
  return written.ok() ? refused : written;
}

// One file needs no journal: its rename replaces it whole.
Status SaveStore::writeOne(SaveFileBytes& file) {
  SaveFileOps& ops = saveFileOps();
  const TempFileWrite temp = ops.writeTemp(file.file, file.bytes);
  if (!temp.ok()) return failed(file.file, temp.error, temp.message);
  if (const int err = ops.rename(temp.temp, file.file); err != 0) {
    ops.remove(temp.temp);
    return failed(file.file, err, "cannot replace '" + file.file.string() + "': " + std::strerror(err));
  }
  syncOrWarn(file.file.parent_path());
  remember(file.file, std::move(file.bytes));
  return Status::success();
}

Status SaveStore::writeSet(std::vector<SaveFileBytes*>& files) {
  SaveFileOps& ops = saveFileOps();
  std::vector<fs::path> temps;
  auto abandon = [&](const fs::path& file, int err, const std::string& message) {
    for (const auto& t : temps) ops.remove(t);
    return failed(file, err, message);
  };
  for (SaveFileBytes* f : files) {
    const TempFileWrite temp = ops.writeTemp(f->file, f->bytes);
    if (!temp.ok()) return abandon(f->file, temp.error, temp.message);
    temps.push_back(temp.temp);
  }
  // The temporaries must be on disk by name before the journal names them; the data folder's own entries
  // are synced with the journal's.
  for (const auto& folder : foldersOf(temps)) {
    if (folder == dataDir_) continue;
    if (const int err = ops.syncFolder(folder); err != 0) {
      return abandon(files.front()->file, err, "cannot sync folder '" + folder.string() + "': " + std::strerror(err));
    }
  }
  std::vector<JournalEntry> entries;
  for (std::size_t i = 0; i < files.size(); ++i) {
    entries.push_back({temps[i].lexically_relative(dataDir_), files[i]->file.lexically_relative(dataDir_)});
  }
  const TempFileWrite journal = ops.writeTemp(journalFile(), encodeJournal(entries));
  if (!journal.ok()) return abandon(files.front()->file, journal.error, journal.message);
  if (const int err = ops.rename(journal.temp, journalFile()); err != 0) {
    ops.remove(journal.temp);
    return abandon(files.front()->file, err, "cannot write the save journal: " + std::string(std::strerror(err)));
  }
  if (const int err = ops.syncFolder(dataDir_); err != 0) {
    // The journal may not last: take it back while nothing is renamed, so the old set stays whole.
    ops.remove(journalFile());
    return abandon(files.front()->file, err, "cannot sync folder '" + dataDir_.string() + "': " + std::strerror(err));
  }
  // From here the set lands: what a failure leaves pending, the next save or start completes.
  for (std::size_t i = 0; i < files.size(); ++i) {
    pending_.push_back({temps[i], files[i]->file, std::move(files[i]->bytes)});
  }
  Status failure;
  finishPending(failure);
  return failure;
}

bool SaveStore::finishPending(Status& failure) {
  if (pending_.empty()) return true;
  SaveFileOps& ops = saveFileOps();
  std::vector<fs::path> targets;
  while (!pending_.empty()) {
    Pending& p = pending_.front();
    if (const int err = ops.rename(p.temp, p.target); err != 0) {
      // Its old content no longer belongs with the files already renamed: whatever this run knew of it,
      // it is written again.
      known_[p.target].bytes.reset();
      failure = failed(p.target, err, "cannot replace '" + p.target.string() + "': " + std::strerror(err) +
                                          "; the save is completed at the next save or start");
      return false;
    }
    targets.push_back(p.target);
    remember(p.target, std::move(p.bytes));
    pending_.erase(pending_.begin());
  }
  for (const auto& folder : foldersOf(targets)) syncOrWarn(folder);
  if (const int err = ops.remove(journalFile()); err != 0 && err != ENOENT) {
    // Harmless: a journal whose temporaries are gone renames nothing at the next start.
    log::warning("[Save] cannot remove the save journal: " + std::string(std::strerror(err)));
  }
  return true;
}

void SaveStore::completeInterruptedSet() {
  const JournalRead journal = readJournal(dataDir_);
  switch (journal.state) {
    case JournalRead::State::None: return;
    case JournalRead::State::Unreadable:
      // Which files it names is unknown: none is safe to save over, and its temporaries are kept.
      log::error("[Save] the save journal cannot be read (" + journal.error +
                 "); a save cut off by a crash may be incomplete");
      return;
    case JournalRead::State::Damaged:
      log::error("[Save] the save journal is damaged (" + journal.error + "); it renames nothing");
      setAsideDamagedFile(journalFile(), "damaged journal");
      return;
    case JournalRead::State::Ok: break;
  }
  SaveFileOps& ops = saveFileOps();
  std::vector<fs::path> targets;
  int completed = 0;
  for (std::size_t i = 0; i < journal.entries.size(); ++i) {
    const fs::path temp = dataDir_ / journal.entries[i].temp;
    const fs::path target = dataDir_ / journal.entries[i].target;
    targets.push_back(target);
    if (!isRegularFile(temp)) continue;  // renamed before the crash
    if (const int err = ops.rename(temp, target); err != 0) {
      // Half of a set must not be saved over: its files stay as they are until a start completes it.
      for (std::size_t j = 0; j < journal.entries.size(); ++j) {
        refuseSaves(dataDir_ / journal.entries[j].target,
                    "a save cut off by a crash cannot be completed: " + std::string(std::strerror(err)));
      }
      return;
    }
    ++completed;
  }
  for (const auto& folder : foldersOf(targets)) syncOrWarn(folder);
  ops.remove(journalFile());
  log::info("[Save] completed a save cut off by a crash: " + std::to_string(completed) + " of " +
            std::to_string(journal.entries.size()) + " files were still to be renamed");
}

}  // namespace qm
