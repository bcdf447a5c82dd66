#pragma once
// Finds the copies that loading kept of damaged save files ("FocusDatas.bytes.damaged-20261223-174502-
// bad-json", see damaged_file.h) in a private data folder and its Data folder, and reads what their names
// say. Reads only.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qm {

struct DamagedCopy {
  std::string file;                   // relative to the folder: "Data/FocusDatas.bytes.damaged-…"
  std::string original;               // the save file it was: "Data/FocusDatas.bytes"
  std::uintmax_t bytes = 0;
  std::optional<std::string> setAsideAt;  // "2026-12-23 17:45:02" (local time), when the name says it
  std::string reason;                 // the name's last part: "bad-json"
};

// Every copy, regular files only, by name.
std::vector<DamagedCopy> findDamagedCopies(const std::filesystem::path& folder);

}  // namespace qm
