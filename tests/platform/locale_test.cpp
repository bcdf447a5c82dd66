/*
 * Checks how POSIX locale names, language tags and environment variables turn into Locale values.
 * The inputs sit in tables, and a failing row prints its name. The environment is handed over as a
 * lookup function built from a map, so the rows don't depend on the variables of the test process.
 * Preference lists are compared as language tags, which makes their order and the dropping of
 * duplicates part of the check.
 */
#include "platform/locale.h"

#include <gtest/gtest.h>

#include <map>

namespace qm::test {
namespace {

using platform::Locale;

// The lookup owns its map, so it stays valid after the caller's copy is gone. A missing name gives
// nullopt but a variable set to "" gives an empty string, and the "empty LC_ALL is unset" row
// needs that difference.
std::function<std::optional<std::string>(const char*)> env(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
}

std::vector<std::string> tags(const platform::LocaleList& list) {
  std::vector<std::string> out;
  for (const auto& l : list) out.push_back(l.toLanguageTag());
  return out;
}

TEST(Locale, PosixNamesBecomeLanguageTags) {
  // An expected nullopt means the whole name is refused. A bad region costs just the region:
  // "en_G1" still gives "en". Charset and modifier are cut off, so "sr_RS.UTF-8@latin" gives
  // "sr-RS" without a script.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"zh_TW.UTF-8", "zh-TW"},     {"zh_CN.utf8", "zh-CN"},   {"en_GB", "en-GB"},
      {"en", "en"},                 {"de_DE@euro", "de-DE"},   {"sr_RS.UTF-8@latin", "sr-RS"},
      {"zh_Hant_HK", "zh-Hant-HK"}, {"es_419", "es-419"},      {"C", std::nullopt},
      {"C.UTF-8", std::nullopt},    {"POSIX", std::nullopt},   {"", std::nullopt},
      {"x", std::nullopt},          {"en_G1", "en"},   {"123", std::nullopt},
  };
  for (const auto& [name, expected] : cases) {
    auto loc = platform::localeFromPosixName(name);
    EXPECT_EQ(loc ? std::optional(loc->toLanguageTag()) : std::nullopt, expected) << name;
  }
}

TEST(Locale, LanguageTagsNormaliseCaseAndKeepTheirParts) {
  auto l = Locale::forLanguageTag("ZH-hant-tw");
  ASSERT_TRUE(l);
  EXPECT_EQ(l->getLanguage(), "zh");
  EXPECT_EQ(l->script, "Hant");
  EXPECT_EQ(l->getCountry(), "TW");
  EXPECT_EQ(l->toLanguageTag(), "zh-Hant-TW");
  EXPECT_EQ(Locale{}.toLanguageTag(), "und") << "as Java answers for an empty locale";
  // The extension that starts at "-u-" is dropped, while the variant "1996" below is kept.
  EXPECT_EQ(Locale::forLanguageTag("en-US-u-ca-gregory")->toLanguageTag(), "en-US");
  EXPECT_EQ(Locale::forLanguageTag("de-DE-1996")->toLanguageTag(), "de-DE-1996");
}

TEST(Locale, EnvironmentGivesThePreferenceListLikeGettext) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> vars;
    std::vector<std::string> expected;
  };
  // The LANGUAGE entries come first and the locale from LC_ALL, LC_MESSAGES or LANG follows, which
  // is why "en-US" ends the four-entry list.
  const std::vector<Case> cases = {
      {"nothing set", {}, {}},
      {"LANG only", {{"LANG", "zh_TW.UTF-8"}}, {"zh-TW"}},
      {"LC_ALL beats LC_MESSAGES and LANG", {{"LC_ALL", "en_GB.UTF-8"}, {"LC_MESSAGES", "de_DE"}, {"LANG", "fr_FR"}},
       {"en-GB"}},
      {"LC_MESSAGES beats LANG", {{"LC_MESSAGES", "de_DE"}, {"LANG", "fr_FR"}}, {"de-DE"}},
      {"empty LC_ALL is unset", {{"LC_ALL", ""}, {"LANG", "fr_FR"}}, {"fr-FR"}},
      {"LANGUAGE list first", {{"LANGUAGE", "zh_TW:zh_CN:en"}, {"LANG", "en_US.UTF-8"}},
       {"zh-TW", "zh-CN", "en", "en-US"}},
      {"duplicates dropped", {{"LANGUAGE", "en_US:en_US"}, {"LANG", "en_US.UTF-8"}}, {"en-US"}},
      {"LANGUAGE ignored in the C locale", {{"LANGUAGE", "zh_TW"}, {"LANG", "C.UTF-8"}}, {}},
      {"LANGUAGE ignored with no locale", {{"LANGUAGE", "zh_TW"}}, {}},
      {"bad entries skipped", {{"LANGUAGE", ":C:zh_HK:"}, {"LANG", "en_US"}}, {"zh-HK", "en-US"}},
  };
  for (const auto& c : cases) EXPECT_EQ(tags(platform::localesFromEnvironment(env(c.vars))), c.expected) << c.name;
}

}  // namespace
}  // namespace qm::test
