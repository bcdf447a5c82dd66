/*
 * Lists set-aside save files by taking their names apart at the mark. findDamagedCopies runs
 * collect on the folder and on its Data subfolder, both appending to one list, and then sorts it.
 * A folder that cannot be opened simply adds nothing.
 */
#include "core/save/damaged_copies.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

namespace qm {
namespace {

constexpr std::string_view kMark = ".damaged-";

bool digits(std::string_view text) {
  // all_of holds for empty text, so that case is ruled out first.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// "20261223-174502" as "2026-12-23 17:45:02"; none when the text is not such a stamp.
std::optional<std::string> readStamp(std::string_view stamp) {
  // The length is tested first, which keeps the index and the substr calls within the text.
  if (stamp.size() != 15 || stamp[8] != '-' || !digits(stamp.substr(0, 8)) || !digits(stamp.substr(9, 6)))
    return std::nullopt;
  std::string out;
  out.append(stamp.substr(0, 4)).append("-").append(stamp.substr(4, 2)).append("-").append(stamp.substr(6, 2));
  out.append(" ").append(stamp.substr(9, 2)).append(":").append(stamp.substr(11, 2)).append(":");
  out.append(stamp.substr(13, 2));
  return out;
}

void collect(const std::filesystem::path& folder, const std::string& prefix, std::vector<DamagedCopy>& out) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::size_t mark = name.find(kMark);
    if (mark == std::string::npos || mark == 0) continue;
    std::error_code statError;
    // is_regular_file follows links, so a link to a regular file needs the second test to be left
    // out.
    if (!it->is_regular_file(statError) || it->is_symlink(statError)) continue;
    DamagedCopy copy;
    copy.file = prefix + name;
    copy.original = prefix + name.substr(0, mark);
    copy.bytes = it->file_size(statError);
    const std::string_view rest = std::string_view(name).substr(mark + kMark.size());
    copy.setAsideAt = readStamp(rest.substr(0, std::min<std::size_t>(15, rest.size())));
    // For "20261223-174502-bad-json" the stamp takes 15 characters, the dash is skipped and the
    // reason starts at 16. Without a readable stamp the whole rest becomes the reason.
    copy.reason = std::string(copy.setAsideAt && rest.size() > 16 ? rest.substr(16) : copy.setAsideAt ? "" : rest);
    out.push_back(std::move(copy));
  }
}

}  // namespace

std::vector<DamagedCopy> findDamagedCopies(const std::filesystem::path& folder) {
  std::vector<DamagedCopy> copies;
  collect(folder, "", copies);
  collect(folder / "Data", "Data/", copies);
  std::sort(copies.begin(), copies.end(),
            [](const DamagedCopy& a, const DamagedCopy& b) { return a.file < b.file; });
  return copies;
}

}  // namespace qm
