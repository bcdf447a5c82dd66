// The font of the current language: its resource path, the shipped assets behind the paths, and the
// cache that follows every language change.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/player_data_mgr.h"
#include "engine/render/font.h"
#include "engine/render/render_assets.h"
#include "engine/resources.h"
#include "localization_fixture.h"

namespace qm::test {
namespace {

// These are the paths the manager returns, written out here so that a changed path fails a test.
constexpr const char* kEnglishFont = "Font/PatrickHand-Regular SDF";
constexpr const char* kSimplifiedFont = "Font/SourceHanSansCN-Normal SDF";
constexpr const char* kTraditionalFont = "Font/SourceHanSansTWHK-Normal SDF";

class LanguageFont : public LocalizationTest {};

TEST_F(LanguageFont, EachStoredLanguageHasItsFontPath) {
  struct Case {
    std::optional<std::string> language;
    const char* path;
  };
  // The aliases Chinese and ChineseTraditional are understood even when stored as they are.
  // Matching is exact, so english in lower case gets the Simplified font, as do unknown names and
  // a missing value.
  const Case cases[] = {
      {"English", kEnglishFont},
      {"简体中文", kSimplifiedFont},
      {"繁體中文", kTraditionalFont},
      {"Chinese", kSimplifiedFont},
      {"ChineseTraditional", kTraditionalFont},
      {"Deutsch", kSimplifiedFont},
      {"english", kSimplifiedFont},
      {std::nullopt, kSimplifiedFont},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language.value_or("(none)"));
    // Not done through SetLanguage, whose normalization would turn Chinese into 简体中文 and leave the
    // alias rows untested.
    setStoredLanguage(c.language);
    EXPECT_EQ(mgr().GetFontAdress(), c.path);
  }
}

TEST_F(LanguageFont, FontPathsLoadTheSameFacesAsTheEngineFonts) {
  // The language paths are our names for the engine's three fonts; they must not drift apart.
  useStagedAssetStore();
  struct Case {
    const char* path;
    const char* engineFont;
    int primaryIndex;
  };
  const Case cases[] = {
      {kEnglishFont, "Fonts/English", 0},
      {kSimplifiedFont, "Fonts/SimplifiedChinese", 2},
      {kTraditionalFont, "Fonts/TraditionalChinese", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto font = resources().load<Font>(c.path);
    auto engineFont = resources().load<Font>(c.engineFont);
    ASSERT_TRUE(font);
    ASSERT_TRUE(engineFont);
    EXPECT_EQ(font->faces(), engineFont->faces());
    // Two equal lists could still both start with the wrong face, so the index of the first one is
    // pinned as well.
    EXPECT_EQ(font->faces().front().index, c.primaryIndex);
  }
}

TEST_F(LanguageFont, CachedFontFollowsEveryLanguageChange) {
  useStagedAssetStore();
  struct Step {
    const char* language;
    const char* path;
  };
  const Step steps[] = {{"English", kEnglishFont}, {"繁體中文", kTraditionalFont}, {"简体中文", kSimplifiedFont}};
  // Holding the last font keeps it alive, so a new font cannot be given the same address and pass
  // for the old one in the comparison below.
  std::shared_ptr<Font> previous;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.language);
    mgr().SetLanguage(s.language, true);
    auto font = mgr().GetCurrentLanguageFont();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->resourcePath(), s.path);
    EXPECT_NE(font, previous);
    // Shared pointers compare by address, so this demands the very same object and not an equal
    // font loaded again.
    EXPECT_EQ(mgr().GetCurrentLanguageFont(), font) << "the cache answers until the language changes";
    previous = font;
  }
  EXPECT_EQ(logs->count(log::Level::Warning, "font"), 0u);
}

TEST_F(LanguageFont, CurrentLanguageFontLoadsOnFirstUse) {
  useStagedAssetStore();
  // No SetLanguage runs here, so the getter itself has to do the load.
  setStoredLanguage("English");
  auto font = mgr().GetCurrentLanguageFont();
  ASSERT_TRUE(font);
  EXPECT_EQ(font->resourcePath(), kEnglishFont);
}

TEST_F(LanguageFont, MissingFontWarnsAndLeavesTheCacheEmpty) {
  useStagedAssetStore();
  mgr().SetLanguage("English", true);
  // The English font is in the cache at this point, so a failed change that kept it would be
  // noticed.
  ASSERT_TRUE(mgr().GetCurrentLanguageFont());

  // A store whose asset folder has no fonts.
  const std::filesystem::path empty = root / "no-assets";
  std::filesystem::create_directories(empty);
  auto store = std::make_shared<Resources>(empty);
  registerRenderAssets(*store);
  setResources(store);

  // Counts start here, at the change of language.
  logs->clear();
  mgr().SetLanguage("繁體中文", true);
  EXPECT_EQ(logs->count(log::Level::Warning, std::string("[PlayerDataMgr] font not found: ") + kTraditionalFont), 1u);
  // This call tries the load again and adds the second warning counted next; the first came from
  // SetLanguage.
  EXPECT_FALSE(mgr().GetCurrentLanguageFont()) << "never the previous language's font";
  EXPECT_EQ(logs->count(log::Level::Warning, "font not found"), 2u) << "an empty cache tries again on use";
  EXPECT_EQ(mgr().GetLanguage(), "繁體中文") << "the language change itself stands";
}

}  // namespace
}  // namespace qm::test
