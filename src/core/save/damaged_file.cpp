/*
 * Renames an unreadable save file to a name with the time and a cleaned-up reason, which keeps its
 * data and frees the old path. setAsideDamagedFile looks for an unused name, renames, then checks
 * the disk before it reports success.
 */
#include "core/save/damaged_file.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/save/save_file_ops.h"
#include "engine/clock.h"
#include "engine/log.h"

namespace qm {

namespace {

std::string slug(const std::string& reason) {
  std::string out;
  for (char c : reason) {
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) out += static_cast<char>(std::tolower(u));
    else if (!out.empty() && out.back() != '-') out += '-';
    if (out.size() >= 40) break;
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out.empty() ? "unreadable" : out;
}

bool present(const std::filesystem::path& p) {
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as a taken
  // name.
  return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

}  // namespace

std::optional<std::filesystem::path> setAsideDamagedFile(const std::filesystem::path& file, const std::string& reason,
                                                         std::string* failure) {
  LocalDateTime now = clock().localNow();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute,
                now.second);
  std::filesystem::path target = file;
  target += ".damaged-" + std::string(stamp) + "-" + slug(reason);
  // Two copies with the same reason within one second would share a name, so "-2" up to "-99" are
  // tried; if all are taken, the move fails with EEXIST and the file stays where it is.
  for (int n = 2; present(target) && n < 100; ++n) {
    target = file;
    target += ".damaged-" + std::string(stamp) + "-" + slug(reason) + "-" + std::to_string(n);
  }
  // Never over an earlier copy; and the move is trusted only when the copy is there and the file is gone.
  int err = present(target) ? EEXIST : saveFileOps().rename(file, target);
  if (err == 0 && (!present(target) || present(file))) err = EIO;
  if (err != 0) {
    log::error("[Save] " + file.string() + " cannot be read (" + reason + ") and could not be moved aside: " +
               std::strerror(err));
    if (failure) *failure = std::strerror(err);
    return std::nullopt;
  }
  log::error("[Save] " + file.string() + " cannot be read (" + reason + "); kept as " + target.filename().string() +
             " and loading goes on without it");
  return target;
}

}  // namespace qm
