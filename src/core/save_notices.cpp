/*
 * Hands save notices to the registered presenter, or queues them while there is none. The queue is
 * one list shared by the reporting, taking and clearing functions. The helpers further down
 * shorten a path and a failure message for the player and report through the same entry, so their
 * notices queue alike.
 */
#include "core/save_notices.h"

#include <utility>

#include "engine/app_paths.h"

namespace qm {

namespace {
std::vector<SaveNotice>& pending() {
  static std::vector<SaveNotice> notices;
  return notices;
}
}  // namespace

void ReportSaveNotice(SaveNotice notice) {
  if (SaveNoticePresenter* presenter = SaveNoticePresenter::Current()) {
    presenter->Show(notice);
    return;
  }
  // Every change saves, so a failing save repeats: one waiting notice per file, with the newest reason.
  if (notice.kind == SaveNotice::Kind::SaveFailed) {
    // Overwritten in place, a repeated failure keeps its position in the queue; notices of the
    // other kinds are appended even when they repeat.
    for (SaveNotice& waiting : pending()) {
      if (waiting.kind == SaveNotice::Kind::SaveFailed && waiting.data == notice.data) {
        waiting = std::move(notice);
        return;
      }
    }
  }
  pending().push_back(std::move(notice));
}

// Leaves the list empty, so a notice is handed out once.
std::vector<SaveNotice> TakePendingSaveNotices() { return std::exchange(pending(), {}); }

void ClearPendingSaveNotices() { pending().clear(); }

std::string SaveDataName(const std::filesystem::path& file) {
  const std::filesystem::path folder = appPaths().dataDir;
  if (!folder.empty()) {
    // A file outside the folder yields a path starting with "..", and gets its bare file name
    // instead.
    const std::filesystem::path relative = file.lexically_normal().lexically_relative(folder.lexically_normal());
    if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
  }
  return file.filename().string();
}

std::string PlainFailureReason(std::string_view message) {
  const std::size_t end = message.rfind("': ");
  // A message that ends right after the separator is returned whole, so the reason is not empty.
  if (end == std::string_view::npos || end + 3 >= message.size()) return std::string(message);
  return std::string(message.substr(end + 3));
}

void ReportSaveFailed(const std::filesystem::path& file, const Status& failure) {
  ReportSaveNotice({SaveNotice::Kind::SaveFailed, SaveDataName(file), PlainFailureReason(failure.message()), {}});
}

std::optional<std::filesystem::path> ReportSetAside(const std::filesystem::path& file, const std::string& reason,
                                                    std::optional<std::filesystem::path> copy) {
  if (copy) ReportSaveNotice({SaveNotice::Kind::SetAside, SaveDataName(file), reason, copy});
  return copy;
}

}  // namespace qm
