#pragma once
// Reads the user's preferred language tag from the device's configuration (the first entry of its locale
// list, else its older single locale), through the platform seam on the current activity.
#include <string>

namespace qm {

class SystemLocaleHelper {
 public:
  static constexpr const char* kWarningPrefix = "[SystemLocaleHelper] Android locale: ";

  // True with a non-empty tag such as "zh-Hant-TW". Any failure of the calls (no activity included)
  // logs one warning and answers false, so the caller falls through to its next source.
  static bool TryGetPreferredLanguageTag(std::string& languageTag);
};

}  // namespace qm
