// The runtime cultures and the device language that the desktop host derives from the session's locale.
#include <gtest/gtest.h>

#include <map>

#include "platform/desktop/desktop_platform.h"
#include "platform/test_temp_folder.h"

namespace qm::test {
namespace {

using namespace platform;

// The map is copied into the lookup function, so the host can go on asking after the caller's map
// is gone. A name missing from the map comes back as nullopt, which stands for an unset variable.
std::unique_ptr<DesktopPlatform> hostWith(const TempFolder& dir, std::map<std::string, std::string> env) {
  DesktopSettings s;
  s.dataDir = dir.path();
  s.getenv = [env](const char* name) -> std::optional<std::string> {
    auto it = env.find(name);
    return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  return std::make_unique<DesktopPlatform>(std::move(s));
}

// LC_ALL wins over the rest. Below it, LC_TIME decides the culture and LC_MESSAGES the UI culture,
// each falling back to LANG: with LANG en_GB and LC_TIME zh_CN the culture is zh-CN while the UI
// culture stays en-GB. LANGUAGE touches only the system language, where the first entry of
// "zh_CN:en" counts.
TEST(DesktopCulture, CulturesFollowTheLocaleVariablesInTheirOrder) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* culture;
    const char* uiCulture;
    SystemLanguage language;
  };
  const Case cases[] = {
      {{{"LANG", "zh_TW.UTF-8"}}, "zh-TW", "zh-TW", SystemLanguage::ChineseTraditional},
      {{{"LANG", "en_GB.UTF-8"}, {"LC_TIME", "zh_CN.UTF-8"}}, "zh-CN", "en-GB", SystemLanguage::English},
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "en-US", "fr-FR", SystemLanguage::French},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "zh_HK.UTF-8"}}, "zh-HK", "zh-HK", SystemLanguage::ChineseTraditional},
      {{{"LANG", "C.UTF-8"}}, "", "", SystemLanguage::Unknown},
      {{}, "", "", SystemLanguage::Unknown},
      {{{"LANGUAGE", "zh_CN:en"}, {"LANG", "en_US.UTF-8"}}, "en-US", "en-US", SystemLanguage::ChineseSimplified},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    auto host = hostWith(dir, c.env);
    EXPECT_EQ(host->cultureName(), c.culture);
    EXPECT_EQ(host->uiCultureName(), c.uiCulture);
    EXPECT_EQ(host->systemLanguage(), c.language) << systemLanguageName(host->systemLanguage());
  }
}

// For Chinese, the script or region picks the variant: Hant, HK and MO give Traditional, Hans and
// SG Simplified, and zh alone or with MY the plain Chinese value. Letter case and the separator,
// '-' or '_', do not matter.
TEST(DesktopCulture, TagsMapToTheEnginesCoarseLanguages) {
  const std::pair<const char*, SystemLanguage> cases[] = {
      {"zh-Hant-TW", SystemLanguage::ChineseTraditional}, {"zh_HK", SystemLanguage::ChineseTraditional},
      {"zh-MO", SystemLanguage::ChineseTraditional},      {"zh-Hans-CN", SystemLanguage::ChineseSimplified},
      {"zh-SG", SystemLanguage::ChineseSimplified},       {"zh", SystemLanguage::Chinese},
      {"zh-MY", SystemLanguage::Chinese},                 {"EN-gb", SystemLanguage::English},
      {"fr-FR", SystemLanguage::French},                  {"tlh", SystemLanguage::Unknown},
      {"", SystemLanguage::Unknown},
  };
  for (auto [tag, language] : cases) EXPECT_EQ(systemLanguageFromTag(tag), language) << tag;
  EXPECT_EQ(systemLanguageName(SystemLanguage::ChineseTraditional), "ChineseTraditional");
}

}  // namespace
}  // namespace qm::test
