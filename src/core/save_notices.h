#pragma once
// What the save layer has to tell the player: a save that failed, a file that could not be read and was set
// aside (the data it held starts afresh), or a file left untouched whose saves are refused for this run. The
// save layer reports here as it happens; a screen-side presenter, registered while it exists, shows the
// notices in the player's language. Notices made before a presenter exists wait for it. Main thread only.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/current_instance.h"
#include "engine/status.h"

namespace qm {

struct SaveNotice {
  enum class Kind {
    SaveFailed,    // a save did not land; the file keeps its last good content
    SetAside,      // a damaged file was moved aside and its data reset; `copy` is where it lies
    SavesRefused,  // a file that could not be read stays untouched, and its data is not saved this run
  };
  Kind kind = Kind::SaveFailed;
  std::string data;    // which data, as a file name ("PlayerData.json", "Data/FocusDatas.bytes")
  std::string reason;  // why, in plain words ("No space left on device")
  std::optional<std::filesystem::path> copy;
};

class SaveNoticePresenter : public CurrentInstance<SaveNoticePresenter> {
 public:
  virtual ~SaveNoticePresenter() = default;
  virtual void Show(const SaveNotice& notice) = 0;
};

// Hands the notice to the presenter, or keeps it until one registers and calls TakePendingSaveNotices.
void ReportSaveNotice(SaveNotice notice);
std::vector<SaveNotice> TakePendingSaveNotices();
// For tests: forgets the waiting notices.
void ClearPendingSaveNotices();

// How the save layer reports, each in one call at the place it happens.
// The data folder's name for a save file ("PlayerData.json", "Data/FocusDatas.bytes").
std::string SaveDataName(const std::filesystem::path& file);
// The system's own words at the end of a failure message ("cannot replace 'x': No space left on device"
// gives "No space left on device"); the whole message when it has no such end.
std::string PlainFailureReason(std::string_view message);
// A save of `file` that failed with `failure`.
void ReportSaveFailed(const std::filesystem::path& file, const Status& failure);
// A damaged `file` moved aside to `copy`, for the caller to return; nothing is reported when the move
// failed (`copy` is none), since the file then still lies where it was.
std::optional<std::filesystem::path> ReportSetAside(const std::filesystem::path& file, const std::string& reason,
                                                    std::optional<std::filesystem::path> copy);

}  // namespace qm
