/*
 * Turns language tags and POSIX locale names into Locale values and works out the user's language
 * order from the environment. POSIX names are stripped of codeset and modifier and then go through
 * the same tag parser, which consumes subtags strictly left to right. The environment lookup first
 * settles the effective locale, because that decides whether LANGUAGE is consulted at all.
 */
#include "platform/locale.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace qm::platform {
namespace {

// Empty text fails, so an empty subtag never passes as letters or digits. The cast matters because
// the ctype functions are undefined for negative char values.
bool allOf(std::string_view s, int (*pred)(int)) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [&](char c) { return pred(static_cast<unsigned char>(c)) != 0; });
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Keeps empty parts: "en--US" gives "en", "" and "US", and empty input gives one empty part. The
// parts are views into `s`, so its text must outlive them.
std::vector<std::string_view> splitAny(std::string_view s, std::string_view seps) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t pos = s.find_first_of(seps, start);
    parts.push_back(s.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start));
    if (pos == std::string_view::npos) break;
    start = pos + 1;
  }
  return parts;
}

}  // namespace

std::string Locale::toLanguageTag() const {
  std::string tag = language.empty() ? "und" : language;
  if (!script.empty()) tag += "-" + script;
  if (!country.empty()) tag += "-" + country;
  if (!variant.empty()) tag += "-" + variant;
  return tag;
}

// Each optional subtag is recognized by length and character class and advances `i` only when it
// matches. "zh_hant_tw" becomes language zh, script Hant, country TW; in "es-419" the script test
// fails and the three digits are taken as the country.
std::optional<Locale> Locale::forLanguageTag(std::string_view tag) {
  auto parts = splitAny(tag, "-_");
  if (parts.empty() || parts[0].size() < 2 || parts[0].size() > 3 || !allOf(parts[0], std::isalpha)) {
    return std::nullopt;
  }
  Locale loc;
  loc.language = lower(parts[0]);
  size_t i = 1;
  if (i < parts.size() && parts[i].size() == 4 && allOf(parts[i], std::isalpha)) {
    loc.script = upper(parts[i].substr(0, 1)) + lower(parts[i].substr(1));
    ++i;
  }
  if (i < parts.size() && ((parts[i].size() == 2 && allOf(parts[i], std::isalpha)) ||
                           (parts[i].size() == 3 && allOf(parts[i], std::isdigit)))) {
    loc.country = upper(parts[i]);
    ++i;
  }
  if (i < parts.size() && parts[i].size() >= 4 && parts[i].size() <= 8 && allOf(parts[i], std::isalnum)) {
    loc.variant = std::string(parts[i]);
    ++i;
  }
  // Anything left over (extensions, private use) is not part of what the app reads.
  for (; i < parts.size(); ++i) {
    // Leftovers are dropped but must still be well formed: "en-US-u-ca-buddhist" reads as en-US,
    // while "en-US-" yields none because of its empty last part.
    if (parts[i].empty() || !allOf(parts[i], std::isalnum)) return std::nullopt;
  }
  return loc;
}

std::optional<Locale> localeFromPosixName(std::string_view name) {
  // language[_territory][.codeset][@modifier]
  name = name.substr(0, name.find('@'));
  name = name.substr(0, name.find('.'));
  // Tested after the cuts so that "C.UTF-8" is recognized as C too.
  if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
  return Locale::forLanguageTag(name);
}

LocaleList localesFromEnvironment(const std::function<std::optional<std::string>(const char*)>& getenv) {
  auto read = [&](const char* var) -> std::string {
    // Calling an empty std::function would throw, so a missing getenv reads as every variable
    // unset.
    auto v = getenv ? getenv(var) : std::nullopt;
    return v ? *v : std::string();
  };
  std::string effective;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    effective = read(var);
    // The first non-empty variable wins even if it names no language: LC_ALL=C with LANG=de_DE
    // gives an empty list.
    if (!effective.empty()) break;
  }
  const auto effectiveLocale = localeFromPosixName(effective);
  // No locale set at all is the C locale too.
  const bool cLocale = !effectiveLocale.has_value();

  LocaleList out;
  auto addUnique = [&](const std::optional<Locale>& loc) {
    if (loc && std::find(out.begin(), out.end(), *loc) == out.end()) out.push_back(*loc);
  };
  if (!cLocale) {
    // Kept in a named variable because the split entries are views into it.
    const std::string language = read("LANGUAGE");
    for (std::string_view entry : splitAny(language, ":")) addUnique(localeFromPosixName(entry));
  }
  // Comes last, as LANGUAGE takes precedence. With LANGUAGE=de:en_GB:de and LANG=en_GB.UTF-8 the
  // list is de, en-GB; the second de and this final en-GB are dropped as duplicates.
  addUnique(effectiveLocale);
  return out;
}

}  // namespace qm::platform
