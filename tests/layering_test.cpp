// The folders of src/ are layers that depend in one direction: a file includes headers of its own folder
// and of lower layers only, and the app folders of one layer reach each other through interfaces in core.
// Only the engine and the platform seam include SDL or the operating system's headers. The CMake library
// graph links along the same direction.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace qm::test {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(QUILLMERE_ASSETS_DIR).parent_path();

// Lower layers first. Folders of the same rank are siblings and do not include each other.
const std::map<std::string, int> kLayerRank = {
    {"engine", 0}, {"platform", 1}, {"core", 2}, {"ui", 3},  //
    {"focus", 4},  {"todo", 4},     {"village", 4}, {"rewards", 4}, {"account", 4}, {"ads", 4},  //
    {"app", 5},
};
// Files directly in src/ (main.cpp) sit above every folder.
constexpr int kTopRank = 6;

// Includes between siblings that are part of the design, each with its reason. `from` is a file or a
// folder prefix under src/, `to` a header or a folder prefix.
struct AllowedCrossing {
  const char* from;
  const char* to;
  const char* reason;
};
const AllowedCrossing kAllowedCrossings[] = {
    {"rewards/rewarded_ad_flow.cpp", "ads/",
     "the rewarded-ad flow drives the advertising facade (starts the SDK, loads and shows the reward "
     "video); the facade itself calls nothing above core"},
    {"account/settings_panel.cpp", "focus/music_mgr.h",
     "the settings screen sets the volumes and stops or restarts the village music through the music "
     "manager, a plain manager without a screen"},
    {"focus/focus_panel_todos.cpp", "todo/todo_data_mgr.h",
     "the focus panel shows the to-do items tied to its period; it reads them from the to-do data, which "
     "calls nothing of the focus screens"},
    {"focus/focus_cell.cpp", "todo/todo_data_mgr.h",
     "a focus panel's to-do row ticks its item off through the to-do data"},
};

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The layer folder of a path under src/ ("core/save/json/x.h" -> "core"); empty for files in src/ itself.
std::string folderOf(const std::string& relative) {
  const auto slash = relative.find('/');
  return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

int rankOf(const std::string& folder) {
  if (folder.empty()) return kTopRank;
  auto it = kLayerRank.find(folder);
  return it == kLayerRank.end() ? -1 : it->second;
}

const AllowedCrossing* allowedCrossing(const std::string& from, const std::string& to) {
  for (const AllowedCrossing& c : kAllowedCrossings)
    if (startsWith(from, c.from) && startsWith(to, c.to)) return &c;
  return nullptr;
}

// Why `from` (a file or folder under src/) may not include `to` (a header under src/); empty when it may.
std::string directionFault(const std::string& from, const std::string& to) {
  const std::string fromFolder = folderOf(from), toFolder = folderOf(to);
  const int fromRank = rankOf(fromFolder), toRank = rankOf(toFolder);
  if (toRank < 0) return "\"" + to + "\" is not in a layer folder of src/";
  if (fromFolder == toFolder || toRank < fromRank || allowedCrossing(from, to)) return {};
  if (toRank == fromRank)
    return "\"" + to + "\": " + fromFolder + "/ and " + toFolder +
           "/ are siblings; reach the other side through an interface in core/";
  return "\"" + to + "\": " + fromFolder + "/ is below " + toFolder + "/; call upward through an interface in core/";
}

// Standard C++ headers have no extension; the one library the app layers use is the JSON mapper. Anything
// else (<SDL.h>, <unistd.h>, <jni.h>) is the platform's and belongs behind src/engine or src/platform.
bool isPortableHeader(const std::string& header) {
  return header.find('.') == std::string::npos || startsWith(header, "nlohmann/");
}

std::vector<std::string> sourceFiles() {
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(kRoot / "src")) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".h" || ext == ".cpp"))
      files.push_back(fs::relative(e.path(), kRoot / "src").generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "\n  " + l;
  return out;
}

TEST(Layering, TheTableNamesEverySourceFolder) {
  std::vector<std::string> unknown;
  for (const auto& e : fs::directory_iterator(kRoot / "src"))
    if (e.is_directory() && !kLayerRank.count(e.path().filename().string()))
      unknown.push_back("src/" + e.path().filename().string() + "/ has no place in the layer table");
  EXPECT_TRUE(unknown.empty()) << joined(unknown);
}

TEST(Layering, EveryIncludeRunsDownTheLayers) {
  const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<std::string> faults;
  for (const std::string& file : sourceFiles()) {
    std::ifstream in(kRoot / "src" / file);
    const std::string folder = folderOf(file);
    const bool systemSide = folder == "engine" || folder == "platform";
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string header = m[2];
      const std::string where = "src/" + file + ":" + std::to_string(number) + ": ";
      if (m[1] == "<") {
        if (!systemSide && !isPortableHeader(header))
          faults.push_back(where + "<" + header + "> is a platform header; only src/engine and src/platform include those");
        continue;
      }
      // A header named without a folder is one beside the including file.
      const bool beside = header.find('/') == std::string::npos;
      if (beside && fs::exists((kRoot / "src" / file).parent_path() / header)) continue;
      if (const std::string fault = directionFault(file, header); !fault.empty()) faults.push_back(where + fault);
    }
  }
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(Layering, EveryAllowedCrossingIsStillTaken) {
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  for (const AllowedCrossing& c : kAllowedCrossings) {
    bool taken = false;
    for (const std::string& file : sourceFiles()) {
      if (!startsWith(file, c.from)) continue;
      std::ifstream in(kRoot / "src" / file);
      std::string line;
      std::smatch m;
      while (!taken && std::getline(in, line))
        taken = std::regex_search(line, m, include) && startsWith(m[1], c.to);
      if (taken) break;
    }
    EXPECT_TRUE(taken) << "the allowed crossing " << c.from << " -> " << c.to
                       << " is no longer used; remove it from the table";
  }
}

// quillmere_layer(qm_<name> <folder> <libraries>...) lines of the root CMakeLists.txt.
TEST(Layering, TheLibrariesLinkAlongTheSameDirection) {
  std::ifstream in(kRoot / "CMakeLists.txt");
  std::stringstream text;
  text << in.rdbuf();
  const std::string cmake = text.str();
  const std::regex layer(R"(quillmere_layer\((qm_\w+)\s+(\w+)([^)]*)\))");
  std::map<std::string, std::string> folderOfLibrary;
  for (auto it = std::sregex_iterator(cmake.begin(), cmake.end(), layer); it != std::sregex_iterator(); ++it)
    folderOfLibrary[(*it)[1]] = (*it)[2];
  std::vector<std::string> faults;
  for (const auto& [folder, rank] : kLayerRank)
    if (std::none_of(folderOfLibrary.begin(), folderOfLibrary.end(), [&](auto& l) { return l.second == folder; }))
      faults.push_back("src/" + folder + "/ has no quillmere_layer library");
  for (auto it = std::sregex_iterator(cmake.begin(), cmake.end(), layer); it != std::sregex_iterator(); ++it) {
    const std::string library = (*it)[1], folder = (*it)[2];
    std::istringstream links((*it)[3].str());
    for (std::string linked; links >> linked;) {
      auto target = folderOfLibrary.find(linked);
      if (target == folderOfLibrary.end()) continue;  // an outside library
      // A link is as good as an include of anything in the linked folder, so a crossing allowed for one
      // file needs the link of its whole folder.
      const std::string& to = target->second;
      const bool crossingNeedsIt = std::any_of(std::begin(kAllowedCrossings), std::end(kAllowedCrossings),
                                               [&](const AllowedCrossing& c) {
                                                 return folderOf(c.from) == folder && folderOf(c.to) == to;
                                               });
      if (std::string fault = directionFault(folder + "/", to + "/"); !fault.empty() && !crossingNeedsIt)
        faults.push_back(library + " links " + linked + ": " + fault);
    }
  }
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

}  // namespace
}  // namespace qm::test
