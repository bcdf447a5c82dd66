// The device language: the preferred tag of the configuration, then the UI culture, then the coarse
// device language, each failure falling through to the next source.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/player_data_mgr.h"
#include "core/system_locale_helper.h"
#include "engine/atomic_file.h"
#include "localization_fixture.h"
#include "platform/android.h"
#include "platform/platform.h"

namespace qm::test {
namespace {

using platform::Configuration;
using platform::Locale;
using platform::SystemLanguage;

class DeviceLanguage : public LocalizationTest {};

TEST_F(DeviceLanguage, TagsParseToTheThreeLanguages) {
  struct Case {
    const char* tag;
    std::optional<std::string> language;  // none: the tag says nothing
  };
  // Dash and underscore, letter case and outer spaces make no difference. The script Hant or the
  // regions TW, HK and MO give Traditional Chinese; the other Chinese tags here give Simplified.
  // Languages other than Chinese and English give no answer, which lets the next source decide.
  const Case cases[] = {
      {"zh_TW", "繁體中文"},       {"zh-Hans-CN", "简体中文"},   {"en-GB", "English"},
      {"fr-FR", std::nullopt},     {"zh-Hant", "繁體中文"},      {"zh-hk", "繁體中文"},
      {"ZH_mo", "繁體中文"},       {"zh-CN", "简体中文"},        {"zh", "简体中文"},
      {"zh-SG", "简体中文"},       {"  zh_TW  ", "繁體中文"},    {"EN", "English"},
      {"en-US-POSIX", "English"},  {"", std::nullopt},           {"   ", std::nullopt},
      {"de-DE", std::nullopt},     {"und", std::nullopt},        {"ja-JP", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("tag \"") + c.tag + "\"");
    // The starting value is none of the three languages, so a success that forgot to write its
    // result would show.
    std::string language = "stale";
    const bool ok = PlayerDataMgr::TryParseLanguageFromBcp47Tag(c.tag, language);
    EXPECT_EQ(ok, c.language.has_value());
    // What the variable holds after a failure is left open here; only the return value counts.
    if (c.language) {
      EXPECT_EQ(language, *c.language);
    }
  }
}

TEST_F(DeviceLanguage, UiCultureNameDecidesWhenItNamesChineseOrEnglish) {
  struct Case {
    const char* name;
    std::optional<std::string> language;
  };
  // The rules match those for tags: zh-MY has neither the Hant script nor a Traditional region, so
  // it is Simplified. An explicit script outranks the region, as zh-Hans-HK shows.
  const Case cases[] = {
      {"zh-HK", "繁體中文"},      {"zh-MY", "简体中文"},      {"zh-TW", "繁體中文"},
      {"zh-MO", "繁體中文"},      {"zh-Hant-TW", "繁體中文"}, {"zh-CN", "简体中文"},
      {"zh-SG", "简体中文"},      {"ZH-cn", "简体中文"},      {"zh-Hans-HK", "简体中文"},  // the script wins
      {"zh", "简体中文"},         {"en-US", "English"},       {"en-GB", "English"},
      {"en", "English"},          {"fr-FR", std::nullopt},    {"de", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("UI culture \"") + c.name + "\"");
    // The configuration is empty and the coarse language unknown, so the culture name is the one
    // source with anything to say.
    setDevice(Configuration{}, c.name, SystemLanguage::Unknown);
    std::string language = "stale";
    const bool ok = PlayerDataMgr::TryGetLanguageFromCurrentUICulture(language);
    EXPECT_EQ(ok, c.language.has_value());
    if (c.language) {
      EXPECT_EQ(language, *c.language);
    }
  }
}

TEST_F(DeviceLanguage, CoarseLanguageMapsTheThreeAndDefersTheRestToTheUiCulture) {
  struct Case {
    SystemLanguage device;
    const char* uiCulture;
    const char* language;
  };
  // The culture disagrees with the device in the first three rows, which shows that a clear coarse
  // language is not overruled by it. The Chinese and German rows do depend on it: German with
  // en-GB gives English, though German itself has no texts.
  const Case cases[] = {
      {SystemLanguage::English, "zh-TW", "English"},
      {SystemLanguage::ChineseSimplified, "zh-TW", "简体中文"},
      {SystemLanguage::ChineseTraditional, "en-US", "繁體中文"},
      // Plain Chinese does not say which script: the UI culture does.
      {SystemLanguage::Chinese, "zh-HK", "繁體中文"},
      {SystemLanguage::Chinese, "fr-FR", "简体中文"},
      {SystemLanguage::German, "en-GB", "English"},
      // Any language without texts of its own gets Simplified Chinese.
      {SystemLanguage::French, "fr-FR", "简体中文"},
      {SystemLanguage::Japanese, "", "简体中文"},
      {SystemLanguage::Unknown, "de-DE", "简体中文"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(platform::systemLanguageName(c.device)) + " with UI culture \"" + c.uiCulture + "\"");
    setDevice(Configuration{}, c.uiCulture, c.device);
    // The method takes the language as a plain integer, hence the cast.
    EXPECT_EQ(PlayerDataMgr::GetLanguageFromSystemLanguage(static_cast<int>(c.device)), c.language);
  }
}

TEST_F(DeviceLanguage, ResolutionTakesTheFirstSourceThatKnows) {
  struct Case {
    const char* what;
    Configuration configuration;
    const char* uiCulture;
    SystemLanguage device;
    const char* language;
  };
  // In the rows decided by a tag or a locale, the later sources name another language, so asking
  // them first would give a wrong answer. The row with coarse English passes through all three:
  // the fr-FR tag says nothing, the fr-FR culture says nothing, and English is taken last. The row
  // listing fr-FR before zh-TW expects Simplified Chinese, since reading its second entry would
  // give Traditional.
  const Case cases[] = {
      {"tag zh_TW", {localesOf({"zh_TW"}), std::nullopt}, "en-US", SystemLanguage::English, "繁體中文"},
      {"tag zh-Hans-CN", {localesOf({"zh-Hans-CN"}), std::nullopt}, "zh-TW", SystemLanguage::ChineseTraditional,
       "简体中文"},
      {"tag en-GB", {localesOf({"en-GB"}), std::nullopt}, "zh-CN", SystemLanguage::ChineseSimplified, "English"},
      {"fr-FR falls to the UI culture", {localesOf({"fr-FR"}), std::nullopt}, "zh-HK", SystemLanguage::French,
       "繁體中文"},
      {"fr-FR falls to Simplified Chinese", {localesOf({"fr-FR"}), std::nullopt}, "fr-FR", SystemLanguage::French,
       "简体中文"},
      {"fr-FR, coarse English", {localesOf({"fr-FR"}), std::nullopt}, "fr-FR", SystemLanguage::English, "English"},
      {"only the first listed language counts", {localesOf({"fr-FR", "zh-TW"}), std::nullopt}, "fr-FR",
       SystemLanguage::French, "简体中文"},
      {"empty list, older locale member", {platform::LocaleList{}, Locale{"zh", "", "TW", ""}}, "en-US",
       SystemLanguage::English, "繁體中文"},
      {"no list, older locale member", {std::nullopt, Locale{"en", "", "GB", ""}}, "zh-CN",
       SystemLanguage::ChineseSimplified, "English"},
      {"neither member", {std::nullopt, std::nullopt}, "zh-MY", SystemLanguage::Chinese, "简体中文"},
      {"neither member, no UI culture", {std::nullopt, std::nullopt}, "", SystemLanguage::ChineseTraditional,
       "繁體中文"},
      {"a locale without language", {std::nullopt, Locale{}}, "en-AU", SystemLanguage::Unknown, "English"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setDevice(c.configuration, c.uiCulture, c.device);
    EXPECT_EQ(PlayerDataMgr::ResolveLanguageFromDevice(), c.language);
  }
}

TEST_F(DeviceLanguage, PreferredTagComesFromTheListThenTheOlderLocale) {
  std::string tag = "stale";
  // Both members are filled and name different languages, so the result shows that the list is
  // preferred and that its first entry is taken.
  setDevice(Configuration{localesOf({"zh-Hant-TW", "en-US"}), Locale{"en", "", "US", ""}}, "en-US",
            SystemLanguage::English);
  EXPECT_TRUE(SystemLocaleHelper::TryGetPreferredLanguageTag(tag));
  EXPECT_EQ(tag, "zh-Hant-TW");
  // One lookup asks for the resources and the configuration once each, so the list and the older
  // locale are judged from the same configuration.
  EXPECT_EQ(fake->callsStartingWith("Activity.getResources").size(), 1u);
  EXPECT_EQ(fake->callsStartingWith("Resources.getConfiguration").size(), 1u);

  // An empty list counts as no list. Language zh and country HK are joined to zh-HK, with the
  // empty script left out.
  setDevice(Configuration{platform::LocaleList{}, Locale{"zh", "", "HK", ""}}, "en-US", SystemLanguage::English);
  EXPECT_TRUE(SystemLocaleHelper::TryGetPreferredLanguageTag(tag));
  EXPECT_EQ(tag, "zh-HK");

  setDevice(Configuration{std::nullopt, std::nullopt}, "en-US", SystemLanguage::English);
  EXPECT_FALSE(SystemLocaleHelper::TryGetPreferredLanguageTag(tag));
  // A failed lookup clears the tag; otherwise the zh-HK of the previous lookup would still be
  // there.
  EXPECT_EQ(tag, "");
  EXPECT_EQ(PlayerDataMgr::GetDeviceLanguageTagForLog(), "(none)");
  EXPECT_EQ(logs->count(log::Level::Warning, "[SystemLocaleHelper]"), 0u) << "a missing locale is not an error";
}

TEST_F(DeviceLanguage, FailingLocaleReaderWarnsAndFallsThrough) {
  struct Case {
    const char* what;
    const char* failingCall;  // null: no activity at all
    const char* warning;
  };
  // The two throwing rows expect the same message, because the fake is given the same text for
  // both calls. The row without an activity has no exception to quote and warns in words of its
  // own.
  const Case cases[] = {
      {"configuration throws", "Resources.getConfiguration",
       "[SystemLocaleHelper] Android locale: java.lang.RuntimeException: no configuration"},
      {"resources throw", "Activity.getResources",
       "[SystemLocaleHelper] Android locale: java.lang.RuntimeException: no configuration"},
      {"no activity", nullptr, "[SystemLocaleHelper] Android locale: no current activity"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setDevice({"zh-TW"}, "en-GB", SystemLanguage::ChineseSimplified);
    // Failures and the activity flag are set anew for each row, so one row's fault does not carry
    // over into the next.
    fake->clearFailures();
    fake->setHasActivity(c.failingCall != nullptr);
    if (c.failingCall) fake->throwOn(c.failingCall, "no configuration");
    logs->clear();

    std::string tag = "stale";
    EXPECT_FALSE(SystemLocaleHelper::TryGetPreferredLanguageTag(tag));
    EXPECT_EQ(tag, "");
    // Counted before the calls below, which look up the locale again and may add warnings.
    EXPECT_EQ(logs->count(log::Level::Warning, c.warning), 1u);

    // The device's zh-TW is out of reach, so the UI culture decides.
    EXPECT_EQ(PlayerDataMgr::ResolveLanguageFromDevice(), "English");
    EXPECT_EQ(PlayerDataMgr::GetDeviceLanguageTagForLog(), "(none)");
  }
}

TEST_F(DeviceLanguage, FailingUiCultureFallsThroughToTheCoarseLanguage) {
  // Each source would lead elsewhere: the tag says nothing, the culture would give Traditional
  // Chinese and the coarse language English. English as the result therefore means the failed
  // culture was passed over.
  setDevice({"fr-FR"}, "zh-HK", SystemLanguage::English);
  fake->throwOn("Runtime.uiCultureName", "no culture");
  std::string language = "stale";
  // The exception is turned into a plain false, so callers need no handler of their own.
  EXPECT_FALSE(PlayerDataMgr::TryGetLanguageFromCurrentUICulture(language));
  EXPECT_EQ(PlayerDataMgr::ResolveLanguageFromDevice(), "English");

  // Nothing answers at all: Simplified Chinese.
  setDevice({"fr-FR"}, "zh-HK", SystemLanguage::English);
  fake->throwOn("Runtime.uiCultureName", "no culture");
  fake->throwOn("Application.systemLanguage", "no language");
  // With the coarse language failing as well, the answer is a fixed default and not an error.
  EXPECT_EQ(PlayerDataMgr::ResolveLanguageFromDevice(), "简体中文");
}

TEST_F(DeviceLanguage, ApplySystemLanguageAsDefaultStoresLogsAndSaves) {
  setDevice({"zh-Hant-TW"}, "zh-TW", SystemLanguage::ChineseTraditional);
  mgr().ApplySystemLanguageAsDefault();

  EXPECT_EQ(mgr().GetLanguage(), "繁體中文");
  // The line records what each source said beside the outcome. The font in it belongs to the newly
  // stored language, not to the one before.
  EXPECT_EQ(logs->count(log::Level::Info,
                        "ApplySystemLanguageAsDefault systemLanguage=ChineseTraditional deviceTag=zh-Hant-TW "
                        "uiCulture=zh-TW font=Font/SourceHanSansTWHK-Normal SDF -> language=繁體中文"),
            1u);
  auto saved = readFile(dataFile("PlayerData.json"));
  ASSERT_TRUE(saved);
  EXPECT_NE(saved->find(R"("language":"\u7E41\u9AD4\u4E2D\u6587")"), std::string::npos) << *saved;
}

TEST_F(DeviceLanguage, ApplySystemLanguageAsDefaultLogsTheFallbacksItUsed) {
  setDevice({"fr-FR"}, "fr-FR", SystemLanguage::French);
  // The device does list fr-FR, but the reader fails, so the log shows (none) where the tag would
  // stand.
  fake->throwOn("Resources.getConfiguration", "gone");
  mgr().ApplySystemLanguageAsDefault();

  EXPECT_EQ(mgr().GetLanguage(), "简体中文");
  // No source names a supported language: no tag, a French culture and coarse French. The result
  // is Simplified Chinese, with its font.
  EXPECT_EQ(logs->count(log::Level::Info,
                        "ApplySystemLanguageAsDefault systemLanguage=French deviceTag=(none) uiCulture=fr-FR "
                        "font=Font/SourceHanSansCN-Normal SDF -> language=简体中文"),
            1u);
}

TEST_F(DeviceLanguage, FirstRunTakesTheDeviceLanguageAndALaterRunFollowsItsChange) {
  setDevice({"zh-Hant-HK"}, "zh-HK", SystemLanguage::ChineseTraditional);
  // True marks the first run. The second call returns false because a record exists by then, yet
  // it still asks the device again, since the follow flag is set.
  EXPECT_TRUE(mgr().InitData());
  EXPECT_EQ(mgr().GetLanguage(), "繁體中文");
  EXPECT_TRUE(mgr().ShouldFollowSystemLanguage());

  // The user changed the device language between two runs; the record still follows the device.
  setDevice({"en-GB"}, "en-GB", SystemLanguage::English);
  EXPECT_FALSE(mgr().InitData());
  EXPECT_EQ(mgr().GetLanguage(), "English");
}

}  // namespace
}  // namespace qm::test
