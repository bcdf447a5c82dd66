#pragma once
// A save file that exists but cannot be read is never deleted: it is moved aside under a name that says
// when and why ("PlayerData.json.damaged-20261223-174502-bad-json"), an error is logged, and loading goes
// on as if the file were absent, so the app always starts.
#include <filesystem>
#include <optional>
#include <string>

namespace qm {

// Moves `file` aside; `reason` is a short word or two ("bad json", "cut short"). Returns the new path once
// the copy is seen in place and the file gone, or none when the move failed (the error is logged and, with
// `failure`, said in plain words; the file stays where it was).
std::optional<std::filesystem::path> setAsideDamagedFile(const std::filesystem::path& file, const std::string& reason,
                                                         std::string* failure = nullptr);

}  // namespace qm
