#pragma once
// Language tags in and out: BCP-47 tags and the POSIX locale names a desktop session carries.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/android.h"

namespace qm::platform {

// "zh_TW.UTF-8" -> zh-TW, "sr_RS@latin" -> sr-RS, "en" -> en; none for "C", "POSIX" and anything that is not
// a language.
std::optional<Locale> localeFromPosixName(std::string_view name);

// The user's languages in order of preference, from LANGUAGE (a colon-separated list), then the first set
// of LC_ALL, LC_MESSAGES and LANG. As with gettext, LANGUAGE counts only when that locale is set and is not
// C/POSIX.
// Duplicates are dropped; the list is empty when nothing names a language.
LocaleList localesFromEnvironment(const std::function<std::optional<std::string>(const char*)>& getenv);

}  // namespace qm::platform
