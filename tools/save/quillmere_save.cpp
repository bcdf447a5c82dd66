// quillmere-save: looks into the save files of a private data folder.
//   quillmere-save dump DIR    every save file as one JSON document
//   quillmere-save check DIR   validates them, names what is damaged and the copies kept of damaged files
//   quillmere-save seed DIR [--now yyyy-MM-ddTHH:mm] [--culture NAME]
//                              writes a returning player's save set into DIR (for measuring and trying)
// Exit codes: 0 fine, 1 a file is damaged, 2 bad usage or no such folder, 3 the app is running there.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "core/dotnet/culture_info.h"
#include "core/dotnet/date_format.h"
#include "core/dotnet/date_time.h"
#include "core/save/damaged_copies.h"
#include "core/save/save_inspector.h"
#include "engine/app_paths.h"
#include "engine/clock.h"
#include "engine/folder_lock.h"
#include "platform/desktop/desktop_platform.h"
#include "seed_save_set.h"

namespace {

// The seed's now unless told otherwise: a Monday evening, so the set is the same on every run.
constexpr const char* kDefaultNow = "2026-03-02T20:00";

int usage() {
  std::cerr << "usage: quillmere-save dump DIR | check DIR | seed DIR [--now yyyy-MM-ddTHH:mm] [--culture NAME]\n"
               "  dump DIR   print every save file of the data folder DIR as one JSON document\n"
               "  check DIR  validate the save files of DIR, name what is damaged and the copies kept of\n"
               "             damaged files (\".damaged-...\")\n"
               "  seed DIR   write a returning player's save set into DIR (consent given, English, a full\n"
               "             backpack, 300 focus records, 40 to-dos), replacing its save files; DIR is created\n"
               "             when missing. Its dates lie before --now (local time, default "
            << kDefaultNow << ") and\n"
               "             are written in the culture --culture (default: the one the app reads from\n"
               "             LC_ALL, LC_TIME or LANG)\n";
  return 2;
}

// The seed's options after DIR; false on anything it does not understand.
bool readSeedOptions(int argc, char** argv, qm::dotnet::DateTime& now, std::optional<std::string>& culture) {
  std::string nowText = kDefaultNow;
  for (int i = 3; i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[i + 1];
    if (option == "--now") nowText = value;
    else if (option == "--culture" && qm::dotnet::CultureInfo::GetCultureInfo(value)) culture = value;
    else return false;
  }
  auto parsed =
      qm::dotnet::ParseExactDateTime(nowText, "yyyy-MM-dd'T'HH:mm", qm::dotnet::CultureInfo::InvariantCulture());
  if (parsed) now = *parsed;
  return parsed.has_value();
}

// The culture the app reads in this session.
std::string sessionCulture() {
  qm::platform::DesktopSettings settings;
  settings.getenv = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  return qm::platform::desktopCultureName(settings);
}

constexpr int kExitAppRunning = 3;

// Reads take the folder's lock shared and the seed exclusive, so none of them meets a running app's saves.
// A folder that cannot hold the lock (read-only) cannot have a running app's saves either.
bool appRunsIn(const std::filesystem::path& folder, const qm::FolderLock& lock) {
  if (lock.state() != qm::FolderLock::State::Busy) return false;
  std::cerr << "quillmere-save: Quillmere is running with the data folder " << folder.string()
            << "; close it first\n";
  return true;
}

int seed(const std::filesystem::path& folder, const qm::dotnet::DateTime& now, std::optional<std::string> culture) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) {
    std::cerr << "quillmere-save: cannot create the folder " << folder.string() << "\n";
    return 2;
  }
  const qm::FolderLock lock(folder, qm::FolderLock::Mode::Exclusive);
  if (appRunsIn(folder, lock)) return kExitAppRunning;
  // The seed never reads the real clock: its now is a local time of this machine's zone.
  const qm::TimeZone zone = qm::TimeZone::system();
  qm::setClock(std::make_shared<qm::VirtualClock>(
      zone.fromLocal(now.Year(), now.Month(), now.Day(), now.Hour(), now.Minute(), 0), zone));
  qm::setAppPaths({std::filesystem::absolute(folder), qm::resolveAppPaths(std::nullopt, std::nullopt).assetsDir});
  std::string error;
  if (!qm::tools::seedReturningPlayer(error, {culture ? culture : sessionCulture()})) {
    std::cerr << "quillmere-save: seeding " << folder.string() << " failed: " << error << "\n";
    return 1;
  }
  std::cout << "seeded " << folder.string() << "\n";
  return 0;
}

// The copies kept of damaged files: what the player lost at a start, and where it still lies.
void printDamagedCopies(const std::filesystem::path& folder) {
  const auto copies = qm::findDamagedCopies(folder);
  for (const auto& c : copies) {
    std::cout << "aside    " << c.file << ": copy of " << c.original << ", " << c.bytes << " bytes, set aside "
              << c.setAsideAt.value_or("at an unknown time") << (c.reason.empty() ? "" : " (" + c.reason + ")")
              << "\n";
  }
  if (!copies.empty()) std::cout << copies.size() << " damaged copies kept aside\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string command = argv[1];
  const std::filesystem::path folder = argv[2];
  if (command == "seed") {
    qm::dotnet::DateTime now;
    std::optional<std::string> culture;
    if (!readSeedOptions(argc, argv, now, culture)) return usage();
    return seed(folder, now, culture);
  }
  if (argc != 3 || (command != "dump" && command != "check")) return usage();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::cerr << "quillmere-save: " << folder.string() << " is not a folder\n";
    return 2;
  }
  const qm::FolderLock lock(folder, qm::FolderLock::Mode::Shared);
  if (appRunsIn(folder, lock)) return kExitAppRunning;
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
  printDamagedCopies(folder);
  return damaged ? 1 : 0;
}
