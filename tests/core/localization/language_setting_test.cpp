// The stored language: its spellings, the user's choice, and how a choice outlives the device's language.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/player_data_mgr.h"
#include "engine/atomic_file.h"
#include "localization_fixture.h"

namespace qm::test {
namespace {

using platform::SystemLanguage;

class LanguageSetting : public LocalizationTest {};

TEST(NormalizeLanguage, EverySpellingBecomesAStoredValue) {
  struct Case {
    std::optional<std::string> given;
    const char* stored;
  };
  // Outer white space is trimmed, then known names and texts holding the key characters are
  // mapped; other names are kept, just trimmed. Missing and empty values become Simplified
  // Chinese, but a value of spaces alone ends up empty: it is not empty when given, and after
  // trimming the default no longer applies.
  const Case cases[] = {
      {std::nullopt, "简体中文"},
      {"", "简体中文"},
      {"English", "English"},
      {"  English\t", "English"},
      {"简体中文", "简体中文"},
      {"Chinese", "简体中文"},
      {"ChineseSimplified", "简体中文"},
      {"中文", "简体中文"},
      {" 中文 ", "简体中文"},
      {"简体", "简体中文"},
      {"简体中文（中国）", "简体中文"},
      {"繁體中文", "繁體中文"},
      {"ChineseTraditional", "繁體中文"},
      {"  繁體  ", "繁體中文"},
      {"\u3000繁體\u00A0", "繁體中文"},  // ideographic and no-break spaces are white space too
      {"繁體中文 (香港)", "繁體中文"},
      {"简繁", "繁體中文"},  // 繁 is looked for first
      {"Deutsch", "Deutsch"},
      {" Deutsch ", "Deutsch"},
      // Comparisons are exact.
      {"english", "english"},
      {"chinese", "chinese"},
      {"繁体中文", "繁體中文"},  // the Traditional name in Simplified spelling still holds 繁
      {"   ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.given.value_or("(none)") + "\"");
    EXPECT_EQ(PlayerDataMgr::NormalizeLanguage(c.given), c.stored);
  }
}

TEST_F(LanguageSetting, SetLanguageStoresTheNormalizedValueAndLogsTheFollowFlag) {
  struct Case {
    const char* given;
    bool userChosen;
    const char* stored;
    bool follows;
    const char* line;
  };
  const Case cases[] = {
      {"English", true, "English", false, "SetLanguage -> English followSystem=False"},
      {"ChineseTraditional", false, "繁體中文", true, "SetLanguage -> 繁體中文 followSystem=True"},
      {" 繁體 ", true, "繁體中文", false, "SetLanguage -> 繁體中文 followSystem=False"},
      {"中文", false, "简体中文", true, "SetLanguage -> 简体中文 followSystem=True"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    // Each row gets a fresh manager, so no language or flag is left from the row before.
    PlayerDataMgr& m = restart();
    // The flag starts as true, so the rows chosen by the user show that SetLanguage clears it.
    m.playerData.followSystemLanguage = true;
    logs->clear();
    m.SetLanguage(c.given, c.userChosen);
    EXPECT_EQ(m.GetLanguage(), c.stored);
    EXPECT_EQ(m.ShouldFollowSystemLanguage(), c.follows);
    EXPECT_EQ(logs->count(log::Level::Info, c.line), 1u);
    // Saved at once.
    auto saved = readFile(dataFile("PlayerData.json"));
    ASSERT_TRUE(saved);
    const auto record = nlohmann::json::parse(*saved);
    // The file must hold the normalized value: for the given 中文 it is 简体中文.
    EXPECT_EQ(record.at("language"), c.stored);
    EXPECT_EQ(record.at("followSystemLanguage"), c.follows);
  }
}

TEST_F(LanguageSetting, UserChoiceOutlivesTheDeviceLanguage) {
  // Tag, culture and coarse language all say Traditional Chinese, so English after the restart can
  // come only from the saved choice.
  setDevice({"zh-Hant-TW"}, "zh-TW", SystemLanguage::ChineseTraditional);
  ASSERT_TRUE(mgr().InitData());
  ASSERT_EQ(mgr().GetLanguage(), "繁體中文");
  ASSERT_TRUE(mgr().ShouldFollowSystemLanguage());

  mgr().SetLanguage("English", true);
  EXPECT_FALSE(mgr().ShouldFollowSystemLanguage());

  // The next start, on a device that still says Traditional Chinese everywhere.
  PlayerDataMgr& next = restart();
  // False, as the record of the first run was found.
  EXPECT_FALSE(next.InitData());
  EXPECT_EQ(next.GetLanguage(), "English");
  EXPECT_FALSE(next.ShouldFollowSystemLanguage());
  // Translations are looked up by their Chinese source text.
  EXPECT_EQ(next.GetTranslation("提示"), "Notice");
  // The log is not cleared in between, so the count covers both runs.
  EXPECT_EQ(logs->count("ApplySystemLanguageAsDefault"), 1u) << "only the first run asked the device";
}

TEST_F(LanguageSetting, UnknownStoredLanguageKeepsSourceTextsAndGetsTheSimplifiedFont) {
  mgr().InitData();
  mgr().SetLanguage("Deutsch", true);
  // A name without a mapping is stored as it is, and each use then finds its own fallback: the
  // Simplified font, and the source text as translation.
  EXPECT_EQ(mgr().GetLanguage(), "Deutsch");
  EXPECT_EQ(mgr().GetFontAdress(), "Font/SourceHanSansCN-Normal SDF");
  // Cleared so that the single error below belongs to the one lookup that follows.
  logs->clear();
  EXPECT_EQ(mgr().GetTranslation("提示"), "提示");
  EXPECT_EQ(logs->count(log::Level::Error, "提示GetTranslation有新的语言类型吗？Deutsch"), 1u);
}

}  // namespace
}  // namespace qm::test
