/*
 * Walks from the best source of a language tag to the weakest and stops at the first non-empty
 * one, so an empty tag from the locale list still leaves the single locale to try. The output is
 * empty whenever the answer is false.
 */
#include "core/system_locale_helper.h"

#include <exception>
#include <memory>

#include "engine/log.h"
#include "platform/platform.h"

namespace qm {

bool SystemLocaleHelper::TryGetPreferredLanguageTag(std::string& languageTag) {
  languageTag.clear();
  try {
    std::shared_ptr<platform::Activity> activity = platform::current().currentActivity();
    if (!activity) {
      log::warning(std::string(kWarningPrefix) + "no current activity");
      return false;
    }
    const platform::Configuration configuration = activity->getResources().getConfiguration();

    // Newer devices keep a list, in the user's order of preference.
    if (configuration.locales && !configuration.locales->empty()) {
      languageTag = configuration.locales->front().toLanguageTag();
      if (!languageTag.empty()) return true;
    }

    // Older ones only the single locale.
    if (!configuration.locale) return false;
    const platform::Locale& locale = *configuration.locale;
    languageTag = locale.toLanguageTag();
    if (!languageTag.empty()) return true;

    const std::string& language = locale.getLanguage();
    if (language.empty()) return false;
    const std::string& country = locale.getCountry();
    // Reached when the locale gives no tag of its own: "zh" with "TW" becomes "zh-TW", and without
    // a country stays "zh".
    languageTag = country.empty() ? language : language + "-" + country;
    return true;
  } catch (const std::exception& e) {
    log::warning(std::string(kWarningPrefix) + e.what());
    // An exception can arrive after languageTag was assigned.
    languageTag.clear();
    return false;
  }
}

}  // namespace qm
