// The village's interface in each language: every text it shows has a row in the translation table, and
// the order popup (its three views), the backpack and the level dialog are drawn offscreen at the reference
// size for review ("<build>/screenshots/village-<view>-<language>.png").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/product_catalog.h"
#include "engine/ui/text.h"
#include "ui/text_rules.h"
#include "village/backpack.h"
#include "village/level_dialog.h"
#include "village/order_popup.h"
#include "village/village_ui_fixture.h"

namespace qm::test {
namespace {

// One language to run the tests in: stored is what SetLanguage receives, file names the pictures
// and the test instance, and backpackTitle is the expected header, written out here so that its
// check does not read the table under test.
struct Language {
  const char* stored;
  const char* file;
  const char* backpackTitle;
};

const Language kLanguages[] = {
    {"English", "english", "Backpack"},
    {"简体中文", "simplified", "背包"},
    {"繁體中文", "traditional", "背包"},
};

class VillageScreens : public VillageUiTest, public ::testing::WithParamInterface<Language> {
 protected:
  // The base SetUp has to run first: it sets English, which would otherwise replace the language
  // chosen here.
  void SetUp() override {
    VillageUiTest::SetUp();
    mgr().SetLanguage(GetParam().stored, true);
  }
  std::string shot(const std::string& view) { return "village-" + view + "-" + GetParam().file + ".png"; }
  void translateAll() { translateVillage(); }
};

// A row in any one of the four maps counts, whatever language is under test; the wording in the
// current language is checked separately through GetTranslation.
bool hasRow(PlayerDataMgr& m, const std::string& source) {
  return m.translateDatas.find(source) || m.translateDatas_CN.find(source) || m.translateDatas_TC.find(source) ||
         m.translateDatas_EN.find(source);
}

TEST_P(VillageScreens, EveryTextHasARowInTheTranslationTable) {
  std::vector<std::string> sources;
  for (const char* t : {"UI/Village/VillageCanvas", "UI/Village/SlotTemplate", "UI/Village/ProductTemplate",
                        "UI/Village/RewardTemplate"}) {
    GameObject* o = resources().instantiate(t);
    ASSERT_NE(o, nullptr) << t;
    for (Text* text : o->getComponentsInChildren<Text>(true)) sources.push_back(text->text());
  }
  LevelDialog* levels = LevelDialog::GetInstance();
  ASSERT_NE(levels, nullptr);
  for (const std::string& s : {levels->toastTitle, levels->toastMessage}) sources.push_back(s);
  for (const char* s : {OrderPopup::kUnlockRefusedTitle, OrderPopup::kUnlockRefusedMessage, "mins", "h"})
    sources.push_back(s);
  for (int value = 0; value < kItemCount; ++value) sources.push_back(ItemName(static_cast<Item>(value)));
  for (const std::string& source : sources) {
    // Numbers, and the placeholders the rows overwrite when they are filled.
    if (isRunTimeNumberLabel(source) || source.rfind("Lv.", 0) == 0 || source == "4mins") continue;
    // EXPECT, not ASSERT, so one run lists every text that lacks a row.
    EXPECT_TRUE(hasRow(mgr(), source)) << "\"" << source << "\" has no row in translateData.tsv";
    EXPECT_FALSE(mgr().GetTranslation(source).empty()) << source;
  }
}

TEST_P(VillageScreens, TheOrderPopupItsListAndAnUnlock) {
  const ProductCatalog& products = ProductCatalog::GetInstance();
  std::vector<const Product*> offered;
  for (Item item : {Item::Milk, Item::Cheese, Item::MilkPowder, Item::PasteurizedMilk}) offered.push_back(products.Find(item));
  // Stock is added before the canvas is created, so it is there when the dialogs start on the
  // first frame.
  Backpack::Add(Item::Milk, 7);
  Backpack::Add(Item::Stone, 2);
  village();
  frames(1);
  translateAll();
  OrderPopup* popup = component<OrderPopup>("OrderPopup");
  // Every world point lands on one fixed screen point, so the pictures do not depend on a camera.
  popup->SetProjector([](const WorldPoint&) { return Vec2{540, 1250}; });
  popup->Visible({}, offered[0], offered, {});
  popup->AddFocusTime();
  popup->AddFocusTime();
  frames(1);
  // translateAll has already run, so nothing in this test translates the name after the popup is
  // opened: it must arrive in the chosen language.
  EXPECT_EQ(textAt("OrderPopup/Popup/Window/NamePanel/TMP_Name"), mgr().GetTranslation("Milk"));
  drawForReview(shot("order"));
  tap("OrderPopup/Popup/Window/Toggle_Change");
  frames(4);
  drawForReview(shot("order-list"));
  tap("OrderPopup/Popup/Window/SelectionPanel/Scroll/Viewport/List/Product_MilkPowder");
  frames(4);
  EXPECT_TRUE(shown("OrderPopup/Popup/Window/UpgradePanel"));
  drawForReview(shot("order-unlock"));
}

TEST_P(VillageScreens, TheBackpackAndTheLevelDialog) {
  // The count follows from the enum value, so each item shows a different number.
  for (Item item : {Item::Milk, Item::Eggs, Item::Carrot, Item::Cheese, Item::Cake, Item::Lumber})
    Backpack::Add(item, 3 + static_cast<int>(item));
  mgr().playerData.level = 3;
  mgr().playerData.experience = 150;
  mgr().SetLevelRewardIsOKReceived(2, true);
  village();
  frames(1);
  translateAll();
  tap("Hud/Button_Inventory");
  EXPECT_EQ(textAt("InventoryDialog/Dialog/Window/Header/TMP_Title"), GetParam().backpackTitle);
  drawForReview(shot("backpack"));
  // Taps land at real screen positions, so the backpack is closed first to keep it off the level
  // button and out of the next picture.
  tap("InventoryDialog/Dialog/Window/Button_CloseInventory");
  tap("Hud/Button_Level");
  drawForReview(shot("levels"));
}

// GoogleTest accepts only ASCII letters, digits and underscores in an instance name, and the names
// must differ, hence file and not stored, which can hold Chinese characters.
INSTANTIATE_TEST_SUITE_P(Languages, VillageScreens, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.file); });

}  // namespace
}  // namespace qm::test
