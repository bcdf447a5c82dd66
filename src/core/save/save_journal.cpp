/*
 * Encodes and decodes the journal that pairs temporary copies with the save files they are to
 * replace, and works out which replacements are still open. The text is a header, one
 * tab-separated pair per line and a closing count, so a journal cut off at any point is refused
 * whole. Paths are checked while decoding, before any of them is joined to the data folder.
 * Nothing here renames or removes a file.
 */
#include "core/save/save_journal.h"

#include <charconv>

#include "core/save/save_file_ops.h"

namespace qm {

namespace {

constexpr std::string_view kHeader = "quillmere save journal 1";
// A journal names a few files; anything larger is not one.
constexpr std::uintmax_t kMaxJournalBytes = 64u << 10;

// A plain relative path inside the data folder: no root, no "..", no ".", no empty part.
bool insideFolder(const std::filesystem::path& p) {
  if (p.empty() || p.is_absolute() || p.has_root_name()) return false;
  // A trailing slash yields an empty last part, so "Data/" is refused too.
  for (const auto& part : p) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  return true;
}

// For "Data/a.bytes" this accepts "Data/.a.bytes.tmp-1": same folder, leading dot, then the
// target's full name.
bool isTempOf(const std::filesystem::path& temp, const std::filesystem::path& target) {
  return temp.parent_path() == target.parent_path() &&
         temp.filename().string().starts_with("." + target.filename().string() + ".tmp-");
}

bool isRegularFile(const std::filesystem::path& p) {
  std::error_code ec;
  // symlink_status does not follow links, so a link to a regular file does not count; a failed
  // lookup gives false as well.
  return std::filesystem::is_regular_file(std::filesystem::symlink_status(p, ec));
}

}  // namespace

// One entry gives three lines: the header, "temp<TAB>target" and "end 1". Paths are written
// unescaped, so a tab or newline in one would not survive decoding.
std::string encodeJournal(const std::vector<JournalEntry>& entries) {
  std::string text(kHeader);
  text += '\n';
  for (const auto& e : entries) text += e.temp.string() + '\t' + e.target.string() + '\n';
  text += "end " + std::to_string(entries.size()) + '\n';
  return text;
}

std::optional<std::vector<JournalEntry>> decodeJournal(std::string_view text, std::string& error) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    // Even the last line must end in a newline; otherwise "end 1" could be the remains of "end
    // 12".
    if (end == std::string_view::npos) {
      error = "the last line is cut off";
      return std::nullopt;
    }
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  // Header and count line are the minimum; with "end 0" between no entries the result is an empty
  // list, not an error.
  if (lines.size() < 2 || lines.front() != kHeader) {
    error = "not a save journal";
    return std::nullopt;
  }
  std::vector<JournalEntry> entries;
  // Skips the header and the count line. Messages use i + 1 because people count lines from 1.
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    const auto tab = lines[i].find('\t');
    if (tab == std::string_view::npos) {
      error = "line " + std::to_string(i + 1) + " names no target";
      return std::nullopt;
    }
    JournalEntry e{std::filesystem::path(lines[i].substr(0, tab)), std::filesystem::path(lines[i].substr(tab + 1))};
    if (!insideFolder(e.temp) || !insideFolder(e.target) || !isTempOf(e.temp, e.target)) {
      error = "line " + std::to_string(i + 1) + " is not a temporary copy beside a save file";
      return std::nullopt;
    }
    entries.push_back(std::move(e));
  }
  const std::string_view last = lines.back();
  std::size_t count = 0;
  // from_chars stops at the first character that is no digit and still succeeds, so the last test
  // refuses "end 2x". A bare "end " or a number too large fails in from_chars itself.
  const bool counted = last.starts_with("end ") &&
                       std::from_chars(last.data() + 4, last.data() + last.size(), count).ec == std::errc{} &&
                       last.find_first_not_of("0123456789", 4) == std::string_view::npos;
  if (!counted || count != entries.size()) {
    error = "the journal does not end with the count of its files";
    return std::nullopt;
  }
  return entries;
}

JournalRead readJournal(const std::filesystem::path& folder) {
  JournalRead out;
  std::string text;
  switch (saveFileOps().read(folder / kSaveJournalName, kMaxJournalBytes, text, out.error)) {
    // A missing journal leaves the state at its default.
    case BoundedRead::Missing: return out;
    case BoundedRead::ReadError: out.state = JournalRead::State::Unreadable; return out;
    case BoundedRead::TooLarge:
      out.state = JournalRead::State::Damaged;
      out.error = "larger than any save journal";
      return out;
    case BoundedRead::Ok: break;
  }
  if (std::optional<std::vector<JournalEntry>> entries = decodeJournal(text, out.error)) {
    out.state = JournalRead::State::Ok;
    out.entries = std::move(*entries);
  } else {
    out.state = JournalRead::State::Damaged;
  }
  return out;
}

// Entries are filled only from a journal that decoded completely, so a missing, unreadable or
// damaged one gives an empty map.
std::map<std::filesystem::path, std::filesystem::path> pendingReplacements(const std::filesystem::path& folder) {
  std::map<std::filesystem::path, std::filesystem::path> out;
  const JournalRead journal = readJournal(folder);
  for (const auto& e : journal.entries) {
    // A copy that is gone, for instance because its rename was already done, is left out, and the
    // caller falls back to the target itself. Keys stay relative to the folder; values are joined
    // to it.
    if (isRegularFile(folder / e.temp)) out[e.target] = folder / e.temp;
  }
  return out;
}

}  // namespace qm
