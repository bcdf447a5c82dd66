// Translation lookups: by key or by the text in any language, in the stored language, with and without
// composite-format arguments.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/player_data_mgr.h"
#include "localization_fixture.h"

namespace qm::test {
namespace {

class Translation : public LocalizationTest {};

TEST_F(Translation, ShippedTableTranslatesByKeyAndByAnyLanguagesText) {
  mgr().InitData();
  struct Case {
    const char* language;
    const char* source;
    const char* shown;
  };
  const Case cases[] = {
      {"English", "提示", "Notice"},
      {"简体中文", "提示", "提示"},
      {"繁體中文", "提示", "提示"},
      {"繁體中文", "Cheese", "乳酪"},
      // A text already shown in one language translates into another.
      {"简体中文", "Notice", "提示"},
      {"English", "乳酪", "Cheese"},
      {"繁體中文", "奶酪", "乳酪"},
      {"English", "专注，村庄随之成长", "Focus, and the village grows"},
      // Texts without a row are shown as they are.
      {"English", "没有这一行", "没有这一行"},
      {"繁體中文", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " / " + c.source);
    setStoredLanguage(c.language);
    EXPECT_EQ(mgr().GetTranslation(c.source), c.shown);
  }
  EXPECT_EQ(logs->count(log::Level::Error, "GetTranslation"), 0u) << "a missing row is not an error";
}

TEST_F(Translation, NoneGivesTheEmptyTextInEveryOverload) {
  mgr().InitData();
  setStoredLanguage("English");
  EXPECT_EQ(mgr().GetTranslation(static_cast<const char*>(nullptr)), "");
  EXPECT_EQ(mgr().GetTranslation(OptionalString{}), "");
  EXPECT_EQ(mgr().GetTranslation(OptionalString{"提示"}), "Notice");
  EXPECT_EQ(mgr().GetTranslation(std::string("提示")), "Notice");
  EXPECT_EQ(mgr().GetTranslation(std::string_view("提示")), "Notice");
}

TEST_F(Translation, KeyColumnWinsOverTheLanguageColumns) {
  // "Apple" is the key of one row and the English text of another.
  useTranslations({
      translationRow("Apple", "Apple (key row)", "苹果", "蘋果"),
      translationRow("水果", "Apple", "水果", "水果"),
  });
  setStoredLanguage("简体中文");
  EXPECT_EQ(mgr().GetTranslation("Apple"), "苹果");
  // The Simplified map comes before the Traditional and English ones.
  useTranslations({
      translationRow("a", "same", "other", "x"),
      translationRow("b", "b-en", "same", "y"),
  });
  setStoredLanguage("English");
  EXPECT_EQ(mgr().GetTranslation("same"), "b-en");
}

TEST_F(Translation, EveryStoredSpellingPicksItsColumnAndOthersLogAnError) {
  useTranslations({translationRow("greeting", "Hello", "你好", "")});
  struct Case {
    std::optional<std::string> language;
    const char* shown;
    bool error;
  };
  const Case cases[] = {
      {"English", "Hello", false},
      {"简体中文", "你好", false},
      {"Chinese", "你好", false},
      {"ChineseSimplified", "你好", false},
      // An empty cell is shown as it is, not replaced by the source.
      {"繁體中文", "", false},
      {"ChineseTraditional", "", false},
      // Spellings that only NormalizeLanguage knows are not languages here.
      {"中文", "greeting", true},
      {"english", "greeting", true},
      {"Deutsch", "greeting", true},
      {std::nullopt, "greeting", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language.value_or("(none)"));
    setStoredLanguage(c.language);
    logs->clear();
    EXPECT_EQ(mgr().GetTranslation("greeting"), c.shown);
    EXPECT_EQ(logs->count(log::Level::Error, "GetTranslation有新的语言类型吗？"), c.error ? 1u : 0u);
  }
  setStoredLanguage("Deutsch");
  logs->clear();
  mgr().GetTranslation("greeting");
  ASSERT_EQ(logs->records().size(), 1u);
  EXPECT_EQ(logs->records()[0].text, "greetingGetTranslation有新的语言类型吗？Deutsch");
}

TEST_F(Translation, ArgumentsFillTheTranslatedFormat) {
  useTranslations({
      translationRow("获得{0}个{1}", "Got {0} x {1}", "获得{0}个{1}", "獲得{0}個{1}"),
      translationRow("专注{0:F1}小时", "Focused {0:F1} h", "专注{0:F1}小时", "專注{0:F1}小時"),
      translationRow("共{0}个{1}", "{0} {1} for {2}", "共{0}个{1}", "共{0}個{1}"),
      translationRow("坏格式{0}", "Broken {0", "坏格式{0}", "壞格式{0}"),
      translationRow("括号", "{{{0}}}", "括号", "括號"),
  });
  setStoredLanguage("English");
  struct Case {
    const char* what;
    std::string shown;
    std::string expected;
  };
  const Case cases[] = {
      {"two arguments", mgr().GetTranslation("获得{0}个{1}", 3, "Milk"), "Got 3 x Milk"},
      {"a number format", mgr().GetTranslation("专注{0:F1}小时", 1.5), "Focused 1.5 h"},
      {"escaped braces", mgr().GetTranslation("括号", 7), "{7}"},
      {"no row: the source is the format", mgr().GetTranslation("{0}-{1}", 1, 2), "1-2"},
      {"null argument", mgr().GetTranslation("[{0}]", nullptr), "[]"},
      // The translation names a third argument that the caller does not pass.
      {"{2} with two arguments", mgr().GetTranslation("共{0}个{1}", 3, "Milk"), "[FORMAT_ERR:共{0}个{1}]"},
      {"a broken translation", mgr().GetTranslation("坏格式{0}", 1), "[FORMAT_ERR:坏格式{0}]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.shown, c.expected);
  }
  // The same source in Simplified Chinese formats without trouble: only the English text is broken.
  setStoredLanguage("简体中文");
  EXPECT_EQ(mgr().GetTranslation("共{0}个{1}", 3, "牛奶"), "共3个牛奶");
}

}  // namespace
}  // namespace qm::test
