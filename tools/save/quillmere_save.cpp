// quillmere-save: looks into the save files of a private data folder.
//   quillmere-save dump DIR    every save file as one JSON document
//   quillmere-save check DIR   validates them and names what is damaged
//   quillmere-save seed DIR    writes a returning player's save set into DIR (for measuring and trying)
// Exit codes: 0 fine, 1 a file is damaged, 2 bad usage or no such folder.
#include <filesystem>
#include <iostream>
#include <string>

#include "core/save/save_inspector.h"
#include "engine/app_paths.h"
#include "seed_save_set.h"

namespace {

int usage() {
  std::cerr << "usage: quillmere-save dump DIR | check DIR | seed DIR\n"
               "  dump DIR   print every save file of the data folder DIR as one JSON document\n"
               "  check DIR  validate the save files of DIR and name what is damaged\n"
               "  seed DIR   write a returning player's save set into DIR (consent given, English, a full\n"
               "             backpack, 300 focus records, 40 to-dos), replacing its save files\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return usage();
  const std::string command = argv[1];
  const std::filesystem::path folder = argv[2];
  if (command != "dump" && command != "check" && command != "seed") return usage();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::cerr << "quillmere-save: " << folder.string() << " is not a folder\n";
    return 2;
  }
  if (command == "seed") {
    std::string error;
    qm::setAppPaths({std::filesystem::absolute(folder), qm::resolveAppPaths(std::nullopt, std::nullopt).assetsDir});
    if (!qm::tools::seedReturningPlayer(error)) {
      std::cerr << "quillmere-save: seeding " << folder.string() << " failed: " << error << "\n";
      return 1;
    }
    std::cout << "seeded " << folder.string() << "\n";
    return 0;
  }
  if (command == "dump") {
    std::cout << qm::dumpSaveFolder(folder);
    return 0;
  }
  int damaged = 0, present = 0;
  for (const auto& r : qm::checkSaveFolder(folder)) {
    switch (r.state) {
      case qm::SaveFileReport::State::Ok:
        ++present;
        std::cout << "ok       " << r.file << "\n";
        break;
      case qm::SaveFileReport::State::Absent: std::cout << "absent   " << r.file << "\n"; break;
      case qm::SaveFileReport::State::Damaged:
        ++present;
        ++damaged;
        std::cout << "DAMAGED  " << r.file << ": " << r.problem << "\n";
        break;
    }
  }
  std::cout << present << " save files, " << damaged << " damaged\n";
  return damaged ? 1 : 0;
}
