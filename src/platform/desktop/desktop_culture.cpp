// The runtime cultures and device language of a desktop session, read from its locale variables.
#include <initializer_list>
#include <optional>
#include <string>

#include "platform/desktop/desktop_platform.h"
#include "platform/desktop/desktop_state.h"
#include "platform/locale.h"

namespace qm::platform {
namespace {

// The first variable that is set and not empty decides, even if it names no locale. With LC_ALL
// empty, LC_TIME "de_DE.UTF-8" and LANG "en_US.UTF-8", LC_TIME is used and LANG is not read; with
// LC_ALL "C" the result is empty at once.
std::string cultureFrom(const DesktopSettings& settings, std::initializer_list<const char*> variables) {
  for (const char* name : variables) {
    const std::optional<std::string> value = settings.getenv(name);
    if (!value || value->empty()) continue;
    const std::optional<Locale> locale = localeFromPosixName(*value);
    return locale ? locale->toLanguageTag() : std::string();  // C / POSIX: the invariant culture
  }
  return {};
}

}  // namespace

// Takes no lock, because cultureName calls it with the state's mutex already held.
std::string desktopCultureName(const DesktopSettings& settings) {
  return cultureFrom(settings, {"LC_ALL", "LC_TIME", "LANG"});
}

std::string DesktopPlatform::cultureName() {
  std::lock_guard lock(state_->mutex);
  return desktopCultureName(state_->settings);
}

std::string DesktopPlatform::uiCultureName() {
  std::lock_guard lock(state_->mutex);
  return cultureFrom(state_->settings, {"LC_ALL", "LC_MESSAGES", "LANG"});
}

SystemLanguage DesktopPlatform::systemLanguage() {
  std::lock_guard lock(state_->mutex);
  // An override that is set but empty yields Unknown without a look at the environment.
  const LocaleList list = state_->localesOverride ? *state_->localesOverride
                                                  : localesFromEnvironment(state_->settings.getenv);
  return list.empty() ? SystemLanguage::Unknown : systemLanguageFromTag(list.front().toLanguageTag());
}

}  // namespace qm::platform
