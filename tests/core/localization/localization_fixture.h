#pragma once
// The player-data fixture with the device's language sources at hand (locale list, UI culture, coarse
// language), the shipped fonts in the resource store, and a way to put a small translation table of the
// test's own in place of the shipped one.
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base_manager.h"
#include "core/player_data_mgr.h"
#include "engine/render/render_assets.h"
#include "engine/resources.h"
#include "platform/android.h"
#include "support/player_data_fixture.h"

namespace qm::test {

// A locale list of the given tags ("zh-Hant-TW"); an unreadable tag is a test mistake.
inline platform::LocaleList localesOf(std::initializer_list<const char*> tags) {
  platform::LocaleList list;
  for (const char* tag : tags) {
    auto locale = platform::Locale::forLanguageTag(tag);
    EXPECT_TRUE(locale) << tag;
    if (locale) list.push_back(*locale);
  }
  return list;
}

inline translateData translationRow(std::string key, std::string english, std::string simplified,
                                    std::string traditional) {
  return translateData{std::move(key), "test row", std::move(english), std::move(simplified), std::move(traditional)};
}

class LocalizationTest : public PlayerDataTest {
 protected:
  void TearDown() override {
    setResources(nullptr);
    PlayerDataTest::TearDown();
  }

  // The device as the platform reports it. The runtime reads its cultures once per run, so the managers
  // are forgotten here and the next read sees the new values.
  void setDevice(platform::Configuration configuration, const std::string& uiCulture,
                 platform::SystemLanguage language) {
    fake->setConfiguration(std::move(configuration));
    fake->setUiCultureName(uiCulture);
    fake->setSystemLanguage(language);
    ResetManagersForTests();
  }
  void setDevice(std::initializer_list<const char*> localeTags, const std::string& uiCulture,
                 platform::SystemLanguage language) {
    setDevice(platform::Configuration{localesOf(localeTags), std::nullopt}, uiCulture, language);
  }

  // The resource store of the staged asset folder, with fonts loadable as the app has them.
  void useStagedAssetStore() {
    auto store = std::make_shared<Resources>(QUILLMERE_STAGED_ASSETS);
    registerRenderAssets(*store);
    setResources(store);
  }

  // Replaces the translation maps by these rows, filed as the manager files the shipped table's.
  void useTranslations(const std::vector<translateData>& rows) {
    PlayerDataMgr& m = mgr();
    m.translateDatas.clear();
    m.translateDatas_CN.clear();
    m.translateDatas_TC.clear();
    m.translateDatas_EN.clear();
    for (const auto& row : rows) m.translateDatas.set(row.TextInfo, row);
    for (const auto& row : rows) m.translateDatas_CN.set(row.简体中文, row);
    for (const auto& row : rows) m.translateDatas_TC.set(row.繁體中文, row);
    for (const auto& row : rows) m.translateDatas_EN.set(row.English, row);
  }

  void setStoredLanguage(std::optional<std::string> language) { mgr().playerData.language = std::move(language); }
};

}  // namespace qm::test
