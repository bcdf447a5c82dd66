/*
 * Keeps one named set of preferences in a JSON file. open() checks the name before building a path
 * from it, parses the file and passes the values to the private constructor; persist() later
 * writes the whole set to that same path. A missing file and a damaged one both lead to an empty
 * set, but only the damaged one is logged.
 */
#include "platform/desktop/desktop_shared_preferences.h"

#include "engine/atomic_file.h"
#include "engine/bounded_json.h"
#include "engine/log.h"

namespace qm::platform {

void checkSharedPreferencesName(const std::string& name) {
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
    throw JavaException("java.lang.IllegalArgumentException", "File " + name + " contains a path separator");
  }
  bool control = false;
  // The cast matters where char is signed: bytes from 0x80 up would be negative there, and a UTF-8
  // name would count as holding control characters.
  for (char c : name) control |= static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  if (name.empty() || name == "." || name == ".." || control || name.size() > 120) {
    throw JavaException("java.lang.IllegalArgumentException", "Bad shared preferences name: \"" + name + "\"");
  }
}

std::shared_ptr<DesktopSharedPreferences> DesktopSharedPreferences::open(const std::filesystem::path& folder,
                                                                         const std::string& name) {
  checkSharedPreferencesName(name);
  std::filesystem::path file = folder / (name + ".json");
  Values initial;
  if (auto text = readFile(file, kMaxSettingsFileBytes)) {
    std::string error;
    if (auto values = sharedPreferencesFromJson(*text, error)) {
      initial = std::move(*values);
    } else {
      std::filesystem::path bad = file;
      bad += ".bad";
      std::error_code ec;
      // Moved aside so that the next persist() does not overwrite the damaged text. With ec a
      // failed rename does not throw; the log line merely omits "kept as".
      std::filesystem::rename(file, bad, ec);
      log::warning("[SharedPreferences] " + file.string() + " is damaged (" + error + "), starting empty" +
                   (ec ? "" : "; kept as " + bad.filename().string()));
    }
  }
  return std::shared_ptr<DesktopSharedPreferences>(new DesktopSharedPreferences(std::move(file), std::move(initial)));
}

bool DesktopSharedPreferences::persist(const Values& values, bool synchronous) {
  // Every write replaces the full set; synchronous only picks the word in the warning.
  Status s = writeFileAtomic(file_, sharedPreferencesToJson(values));
  if (s.ok()) return true;
  log::warning(std::string("[SharedPreferences] ") + (synchronous ? "commit" : "apply") + " failed: " + s.message());
  return false;
}

}  // namespace qm::platform
