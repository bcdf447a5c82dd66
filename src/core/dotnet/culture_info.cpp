// Cultures by name, and the nearest culture with data for a name that has none.
#include "core/dotnet/culture_info.h"

#include <vector>

#include "core/dotnet/culture_data.h"

namespace qm::dotnet {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// "zh_Hant-TW" -> {"zh", "hant", "tw"}, lower case; POSIX underscores count as hyphens.
std::vector<std::string> subtags(std::string_view name) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : name) {
    if (c == '-' || c == '_') {
      parts.push_back(lower(current));
      current.clear();
    } else {
      current += c;
    }
  }
  parts.push_back(lower(current));
  return parts;
}

const CultureInfo* byName(std::string_view name) {
  const std::string wanted = lower(name);
  for (const CultureInfo& c : detail::KnownCultures()) {
    if (lower(c.Name()) == wanted) return &c;
  }
  return nullptr;
}

}  // namespace

CultureInfo::CultureInfo(std::string name, DateTimeFormatInfo dates, NumberFormatInfo numbers)
    : name_(std::move(name)), dates_(std::move(dates)), numbers_(std::move(numbers)) {}

std::string CultureInfo::TwoLetterISOLanguageName() const {
  if (name_.empty()) return "iv";
  return name_.substr(0, name_.find('-'));
}

const CultureInfo& CultureInfo::InvariantCulture() { return detail::KnownCultures().front(); }

const CultureInfo* CultureInfo::GetCultureInfo(std::string_view name) { return byName(name); }

namespace detail {

const CultureInfo* NearestCulture(std::string_view name) {
  if (const CultureInfo* exact = byName(name)) return exact;
  const std::vector<std::string> tags = subtags(name);
  const std::string& language = tags.front();
  std::string script;
  std::string region;
  for (std::size_t i = 1; i < tags.size(); ++i) {
    if (tags[i].size() == 4 && script.empty() && region.empty()) {
      script = tags[i];
    } else if ((tags[i].size() == 2 || tags[i].size() == 3) && region.empty()) {
      region = tags[i];
    }
  }
  if (language == "zh") {
    // A region with data of its own wins ("zh-Hant-TW" is zh-TW). Otherwise the script decides: the
    // runtime's specific culture for zh-Hant is zh-HK, for zh-Hans and plain zh it is zh-CN; the
    // traditional-script regions without data fall back as zh-Hant does.
    if (!region.empty()) {
      if (const CultureInfo* c = byName("zh-" + region)) return c;
    }
    if (script == "hant") return byName("zh-HK");
    return byName("zh-CN");
  }
  if (language == "en") {
    if (!region.empty()) {
      if (const CultureInfo* c = byName("en-" + region)) return c;
    }
    return byName("en-US");
  }
  if (!region.empty()) {
    if (const CultureInfo* c = byName(language + "-" + region)) return c;
  }
  return nullptr;
}

}  // namespace detail
}  // namespace qm::dotnet
