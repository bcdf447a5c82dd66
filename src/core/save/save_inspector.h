#pragma once
// Reads every save file of a private data folder for people: one JSON document of all of it, or a check
// that names what is damaged. Reads only; never moves or changes a file. A save a crash cut off after its
// journal stood is read as the next start completes it.
#include <filesystem>
#include <string>
#include <vector>

namespace qm {

struct SaveFileReport {
  std::string file;    // relative to the folder, e.g. "Data/FocusDatas.bytes"
  enum class State { Ok, Absent, Damaged } state = State::Absent;
  std::string problem;  // for Damaged
};

// Every known save file of the folder, in the order the app writes them.
std::vector<SaveFileReport> checkSaveFolder(const std::filesystem::path& folder);

// The record and every collection as one JSON document (UTF-8, indented). Absent files are left out;
// damaged ones appear as {"damaged": "..."}.
std::string dumpSaveFolder(const std::filesystem::path& folder);

}  // namespace qm
