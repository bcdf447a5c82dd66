/*
 * Maps language tags to SystemLanguage values and those values to their names, using two constant
 * tables. A tag is lowercased and its underscores become hyphens, then its first part is looked up
 * in kByCode; a result of plain Chinese is refined by the remaining parts. Nothing here keeps
 * state, and an unrecognised language gives Unknown instead of an error.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

#include "platform/platform.h"

namespace qm::platform {
namespace {

// Holds one entry per SystemLanguage value; a value added to the enum without one would be named
// Unknown.
constexpr std::array<std::pair<SystemLanguage, std::string_view>, 17> kNames{{
    {SystemLanguage::Unknown, "Unknown"},
    {SystemLanguage::Arabic, "Arabic"},
    {SystemLanguage::Chinese, "Chinese"},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified"},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional"},
    {SystemLanguage::Dutch, "Dutch"},
    {SystemLanguage::English, "English"},
    {SystemLanguage::French, "French"},
    {SystemLanguage::German, "German"},
    {SystemLanguage::Italian, "Italian"},
    {SystemLanguage::Japanese, "Japanese"},
    {SystemLanguage::Korean, "Korean"},
    {SystemLanguage::Portuguese, "Portuguese"},
    {SystemLanguage::Russian, "Russian"},
    {SystemLanguage::Spanish, "Spanish"},
    {SystemLanguage::Thai, "Thai"},
    {SystemLanguage::Vietnamese, "Vietnamese"},
}};

constexpr std::array<std::pair<std::string_view, SystemLanguage>, 14> kByCode{{
    {"ar", SystemLanguage::Arabic},     {"nl", SystemLanguage::Dutch},    {"en", SystemLanguage::English},
    {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},   {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},   {"pt", SystemLanguage::Portuguese},
    {"ru", SystemLanguage::Russian},    {"es", SystemLanguage::Spanish},  {"th", SystemLanguage::Thai},
    {"vi", SystemLanguage::Vietnamese}, {"zh", SystemLanguage::Chinese},
}};

std::string lower(std::string_view s) {
  std::string out(s);
  // The inner cast matters: tolower on a negative char, as a non-ASCII byte can be, is undefined.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string_view systemLanguageName(SystemLanguage language) {
  for (const auto& [value, name] : kNames) {
    if (value == language) return name;
  }
  return "Unknown";
}

SystemLanguage systemLanguageFromTag(std::string_view tag) {
  std::string t = lower(tag);
  std::replace(t.begin(), t.end(), '_', '-');
  // Without a hyphen the whole tag is the code. Codes must match exactly, so "eng" is Unknown.
  const std::string code = t.substr(0, t.find('-'));
  SystemLanguage found = SystemLanguage::Unknown;
  for (const auto& [c, value] : kByCode) {
    if (c == code) found = value;
  }
  if (found != SystemLanguage::Chinese) return found;
  // Hyphens at both ends let the searches match whole parts only: zh_TW gives "-tw-". A bare zh
  // gives "--", matches nothing below and stays Chinese; the size test keeps substr from throwing
  // there.
  const std::string rest = "-" + (t.size() > code.size() ? t.substr(code.size() + 1) : std::string()) + "-";
  for (std::string_view part : {"-hant-", "-tw-", "-hk-", "-mo-"}) {
    if (rest.find(part) != std::string::npos) return SystemLanguage::ChineseTraditional;
  }
  for (std::string_view part : {"-hans-", "-cn-", "-sg-"}) {
    if (rest.find(part) != std::string::npos) return SystemLanguage::ChineseSimplified;
  }
  return SystemLanguage::Chinese;
}

}  // namespace qm::platform
