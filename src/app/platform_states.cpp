/*
 * Applies one key and value from a script to the desktop host. Each branch parses its value
 * completely before it calls a setter, so a refused value leaves the host as it was and only fills
 * in the error.
 */
#include "app/platform_states.h"

#include <charconv>

#include "platform/desktop/desktop_platform.h"
#include "platform/locale.h"

namespace qm::app {

namespace {
// The return value tells whether the word was understood; the state itself goes to out, which is
// untouched on failure.
bool onOff(const std::string& v, bool& out) {
  if (v == "on" || v == "true") return out = true, true;
  if (v == "off" || v == "false") return out = false, true;
  return false;
}
}  // namespace

// This list, the branches of setDesktopPlatformState and its unknown-state message repeat the same
// keys and must change together.
std::vector<std::string> desktopPlatformStateKeys() {
  return {"focus", "minimized", "screen-locked", "importance", "sdk", "locales"};
}

bool setDesktopPlatformState(platform::DesktopPlatform& host, const std::string& key, const std::string& value,
                             std::string& error) {
  bool on = false;
  if (key == "focus" || key == "minimized" || key == "screen-locked") {
    if (!onOff(value, on)) return error = "platform " + key + ": expected on or off, got " + value, false;
    if (key == "focus") host.setWindowFocused(on);
    if (key == "minimized") host.setMinimized(on);
    if (key == "screen-locked") host.setScreenLocked(on);
    return true;
  }
  if (key == "importance") {
    // "default" passes an empty optional in place of a number, which takes back a value set
    // earlier.
    if (value == "default") {
      host.setProcessImportance(std::nullopt);
      return true;
    }
    int n = 0;
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The pointer test refuses trailing text such as "400x"; 0 is accepted here, while an API
    // level starts at 1.
    if (ec != std::errc{} || p != value.data() + value.size() || n < 0)
      return error = "platform importance: expected a process importance such as 100 or 400, or default, got " + value,
             false;
    host.setProcessImportance(n);
    return true;
  }
  if (key == "sdk") {
    int n = 0;
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc{} || p != value.data() + value.size() || n < 1)
      return error = "platform sdk: not an API level: " + value, false;
    host.setSdkInt(n);
    return true;
  }
  if (key == "locales") {
    if (value == "default") {
      host.setLocales(std::nullopt);
      return true;
    }
    platform::LocaleList list;
    size_t start = 0;
    // For "zh-TW,en-US" the first comma is at 5, so the first tag is "zh-TW" and start becomes 6;
    // no further comma is found, "en-US" is taken and the loop ends. The <= lets an empty value or
    // the end after a trailing comma still reach the tag parser as an empty tag.
    while (start <= value.size()) {
      size_t comma = value.find(',', start);
      std::string tag = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      auto locale = platform::Locale::forLanguageTag(tag);
      if (!locale) return error = "platform locales: not a language tag: " + tag, false;
      list.push_back(*locale);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    host.setLocales(list);
    return true;
  }
  error = "platform: unknown state \"" + key + "\" (known: focus, minimized, screen-locked, importance, sdk, locales)";
  return false;
}

}  // namespace qm::app
