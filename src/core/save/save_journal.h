#pragma once
// The journal of a save set: which synced temporary copies are about to replace which save files. It is
// written before the first of those renames, as "save-journal" in the data folder, and removed after the
// last; a start that finds one completes the renames before anything is read. It appears whole or not at
// all (written as a synced temporary and renamed), so a set cut off before its journal stood never
// lands, and its temporaries are removed as leftovers.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

inline constexpr std::string_view kSaveJournalName = "save-journal";

// Both paths relative to the data folder; the temporary lies beside its target.
struct JournalEntry {
  std::filesystem::path temp;
  std::filesystem::path target;
  bool operator==(const JournalEntry&) const = default;
};

std::string encodeJournal(const std::vector<JournalEntry>& entries);
// None, with `error`, for text that is not a whole journal naming only temporaries beside their targets
// inside the data folder: a damaged journal moves nothing.
std::optional<std::vector<JournalEntry>> decodeJournal(std::string_view text, std::string& error);

struct JournalRead {
  enum class State { None, Ok, Damaged, Unreadable } state = State::None;
  std::vector<JournalEntry> entries;  // Ok
  std::string error;                  // Damaged, Unreadable
};
// The journal of the data folder `folder`, read through the save layer's file operations.
JournalRead readJournal(const std::filesystem::path& folder);

// For readers that only look: each save file (relative path) whose content, once the set a journal in
// `folder` describes is completed, lies in a temporary copy still waiting for its rename (absolute path).
std::map<std::filesystem::path, std::filesystem::path> pendingReplacements(const std::filesystem::path& folder);

}  // namespace qm
