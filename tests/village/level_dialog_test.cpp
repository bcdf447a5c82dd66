// The level dialog as the player meets it: experience from a sale raising the level (several at once, the
// last level's repeat), reward rows becoming claimable and paying every part of their reward when tapped,
// and the window's opening rules around the translation of the texts and the privacy consent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/product_catalog.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "ui/toast_manager.h"
#include "village/backpack.h"
#include "village/level_dialog.h"
#include "village/reward_template.h"
#include "village/village_ui_fixture.h"

namespace qm::test {
namespace {

constexpr const char* kWindow = "LevelDialog/Dialog/Window";
constexpr const char* kList = "LevelDialog/Dialog/Window/Scroll/Viewport/List";

std::string row(int level) { return std::string(kList) + "/Reward_Lv" + std::to_string(level); }

class LevelDialogTest : public VillageUiTest {
 protected:
  // Four levels: 100 to leave level 1 (no reward), 100 to leave level 2 (50 coins and 3 milk), 200 to leave
  // level 3 (30 experience), 300 at the last level (2 eggs).
  static std::vector<LevelData> fourLevels() {
    const ProductCatalog& products = ProductCatalog::GetInstance();
    return {{100, {}, 0, 0},
            {100, {products.Find(Item::Milk), 3}, 50, 0},
            {200, {}, 0, 30},
            {300, {products.Find(Item::Eggs), 2}, 0, 0}};
  }

  // The village with the record at `level` and `experience`, the dialog on the given table, past its start.
  LevelDialog& start(std::int32_t level, std::int32_t experience, std::vector<LevelData> table = fourLevels()) {
    mgr().playerData.level = level;
    mgr().playerData.experience = experience;
    village();
    LevelDialog* dialog = LevelDialog::GetInstance();
    EXPECT_NE(dialog, nullptr);
    dialog->levelData = std::move(table);
    frames(1);
    return *dialog;
  }

  std::set<int> claimableLevels() {
    std::set<int> out;
    for (int i = 0; i < 20; ++i)
      if (mgr().GetLevelRewardIsOKReceived(i)) out.insert(i + 1);
    return out;
  }
  // The claimable look: the highlight on and the row's button taking taps.
  bool rowClaimable(int level) {
    RewardTemplate* r = component<RewardTemplate>(row(level));
    GameObject* highlight = at(row(level) + "/Highlight");
    EXPECT_TRUE(r && highlight) << "Lv." << level;
    return r && highlight && r->button()->interactable() && highlight->activeSelf();
  }
};

struct GainCase {
  const char* name;
  std::int32_t level, experience, gained;
  std::int32_t endLevel, endExperience;
  std::set<int> claimable;  // levels whose reward can be claimed afterwards
  const char* expText;
};

const GainCase kGains[] = {
    {"OneLevel", 1, 90, 25, 2, 15, {2}, "15/100"},
    {"ShortOfTheRequirement", 2, 10, 20, 2, 30, {}, "30/100"},
    {"TwoLevelsInOneCheck", 1, 0, 250, 3, 50, {2, 3}, "50/200"},
    {"TheLastLevelRepeats", 4, 0, 300, 4, 0, {4}, "0/300"},
    {"TheLastLevelTwiceOver", 4, 100, 750, 4, 250, {4}, "250/300"},
    {"ALevelBeyondTheTableCountsAsTheLast", 9, 310, 0, 9, 10, {4}, "10/300"},
    // Millions of requirements at once are one check, not millions of nested ones.
    {"AHugeGainAtTheLastLevel", 4, 0, 2'000'000'000, 4, 200, {4}, "200/300"},
};

class LevelGains : public LevelDialogTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(LevelGains, ASaleRunsTheLevelCheck) {
  const GainCase& c = GetParam();
  LevelDialog& dialog = start(c.level, c.experience);
  EXPECT_EQ(dialog.GenerateExp(c.gained, c.gained + 1), c.gained);
  EXPECT_EQ(mgr().playerData.level, c.endLevel);
  EXPECT_EQ(mgr().playerData.experience, c.endExperience);
  EXPECT_EQ(claimableLevels(), c.claimable);
  for (int level : c.claimable)
    if (level < 9) EXPECT_TRUE(rowClaimable(level)) << "Lv." << level;
  EXPECT_EQ(textAt(std::string(kWindow) + "/Slider_Exp/TMP_Exp"), c.expText);
  EXPECT_EQ(textAt(std::string(kWindow) + "/Level/TMP_LevelInfo"), std::to_string(c.endLevel));
  EXPECT_EQ(textAt("Hud/Button_Level/TMP_Level"), std::to_string(c.endLevel));
  EXPECT_EQ(shown("Hud/Button_Level/Notification"), !c.claimable.empty());
  EXPECT_EQ(ToastManager::GetInstance().showing().has_value(), !c.claimable.empty());
  // What the check did is saved: the next run reads it back.
  PlayerDataMgr& again = restart();
  again.InitData();
  EXPECT_EQ(again.playerData.level, c.endLevel);
  EXPECT_EQ(again.playerData.experience, c.endExperience);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelGains, ::testing::ValuesIn(kGains),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelDialogTest, TheLevelUpToastAndBarFollowTheShippedTexts) {
  LevelDialog& dialog = start(1, 90);
  dialog.GenerateExp(35, 36);
  ASSERT_TRUE(ToastManager::GetInstance().showing());
  EXPECT_EQ(ToastManager::GetInstance().showing()->title, "Level up!");
  EXPECT_TRUE(hasLine(log::Level::Info, "level2"));
  EXPECT_FLOAT_EQ(component<Slider>(std::string(kWindow) + "/Slider_Exp")->value(), 0.25f);
}

TEST_F(LevelDialogTest, ATappedRowPaysEveryPartOfItsRewardOnce) {
  mgr().SetLevelRewardIsOKReceived(1, true);  // level 2: 50 coins and 3 milk
  start(2, 0);
  tap("Hud/Button_Level");
  EXPECT_FALSE(shown("LevelDialog/Dialog")) << "the texts are not translated yet";
  LevelDialog::GetInstance()->OnGameLocalizationReady();
  tap("Hud/Button_Level");
  ASSERT_TRUE(shown("LevelDialog/Dialog"));
  ASSERT_TRUE(rowClaimable(2));
  EXPECT_TRUE(shown("Hud/Button_Level/Notification"));

  tap(row(2));
  EXPECT_EQ(mgr().playerData.coin, 150);
  EXPECT_EQ(Backpack::Get(Item::Milk), 3);
  EXPECT_FALSE(mgr().GetLevelRewardIsOKReceived(1));
  EXPECT_FALSE(rowClaimable(2));
  tap(row(2));
  EXPECT_EQ(mgr().playerData.coin, 150) << "a greyed row pays nothing";
  EXPECT_EQ(Backpack::Get(Item::Milk), 3);

  tap(std::string(kWindow) + "/Button_CloseLevel");
  EXPECT_FALSE(shown("LevelDialog/Dialog"));
  EXPECT_FALSE(shown("Hud/Button_Level/Notification"));
}

TEST_F(LevelDialogTest, AClaimWhoseExperienceReachesTheLastRequirementAgainStaysClaimable) {
  std::vector<LevelData> table = fourLevels();
  table.back().rewardExp = 300;  // the last level's reward is its own requirement
  mgr().SetLevelRewardIsOKReceived(3, true);
  start(4, 0, table);
  LevelDialog::GetInstance()->OnGameLocalizationReady();
  tap("Hud/Button_Level");
  tap(row(4));
  EXPECT_EQ(mgr().playerData.experience, 0);
  EXPECT_EQ(Backpack::Get(Item::Eggs), 2);
  EXPECT_TRUE(mgr().GetLevelRewardIsOKReceived(3));
  EXPECT_TRUE(rowClaimable(4));
}

TEST_F(LevelDialogTest, OnlyLevelsWithARewardHaveRowsAndTheTemplateRowServesALastLevelWithout) {
  std::vector<LevelData> table = fourLevels();
  table.back().rewardProduct = {};
  start(4, 290, table);
  EXPECT_EQ(at(row(1)), nullptr);
  EXPECT_NE(at(row(2)), nullptr);
  EXPECT_EQ(at(row(4)), nullptr);
  const std::string last = std::string(kList) + "/RewardTemplate";
  ASSERT_TRUE(at(last));
  EXPECT_EQ(textAt(last + "/Header/TMP_Level"), "Lv.4");
  EXPECT_EQ(at(last)->siblingIndex(), at(kList)->childCount() - 1);
  LevelDialog::GetInstance()->GenerateExp(10, 11);
  EXPECT_TRUE(component<RewardTemplate>(last)->button()->interactable());
}

struct OpeningCase {
  const char* name;
  bool privacyAccepted;
  bool openAfterTexts;  // right after the first translation of the texts
  bool openAtHome;      // once the home screen is reached after the login
};

const OpeningCase kOpenings[] = {
    {"WithConsent", true, true, true},
    {"WithoutConsentItWaitsForTheHomeScreen", false, false, true},
};

class LevelDialogOpening : public LevelDialogTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(LevelDialogOpening, OnceAfterTheTextsAreTranslated) {
  mgr().playerData.privacyPolicyAccepted = GetParam().privacyAccepted;
  LevelDialog& dialog = start(1, 0);
  EXPECT_FALSE(shown("LevelDialog/Dialog"));
  dialog.OnGameLocalizationReady();
  EXPECT_EQ(shown("LevelDialog/Dialog"), GetParam().openAfterTexts);
  dialog.OpenIfDeferredForPrivacy();
  EXPECT_EQ(shown("LevelDialog/Dialog"), GetParam().openAtHome);
  // Closed by the user, it stays closed through later language changes and returns to the home screen.
  tap(std::string(kWindow) + "/Button_CloseLevel");
  dialog.OnGameLocalizationReady();
  dialog.OpenIfDeferredForPrivacy();
  EXPECT_FALSE(shown("LevelDialog/Dialog"));
  tap("Hud/Button_Level");
  EXPECT_TRUE(shown("LevelDialog/Dialog"));
}

INSTANTIATE_TEST_SUITE_P(Privacy, LevelDialogOpening, ::testing::ValuesIn(kOpenings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelDialogTest, ALanguageChangeTranslatesTheDialogButNotItsNumbers) {
  LevelDialog& dialog = start(3, 120);
  dialog.OnGameLocalizationReady();
  mgr().SetLanguage("繁體中文", true);
  dialog.OnGameLocalizationReady();
  EXPECT_EQ(textAt(std::string(kWindow) + "/Header/TMP_Title"), "等級");
  EXPECT_EQ(textAt(std::string(kWindow) + "/TMP_Rewards"), "等級獎勵");
  EXPECT_EQ(textAt(std::string(kWindow) + "/Slider_Exp/TMP_Exp"), "120/200");
  EXPECT_EQ(textAt(row(2) + "/TMP_Amount"), "50");
  EXPECT_EQ(textAt(row(2) + "/Header/TMP_Level"), "Lv.2");
}

// At start-up the texts are translated before the dialog's first frame builds its rows: the rows get the
// current language too.
TEST_F(LevelDialogTest, RowsBuiltAfterTheTextsWereTranslatedShowTheCurrentLanguage) {
  mgr().playerData.level = 3;
  village();
  LevelDialog* dialog = LevelDialog::GetInstance();
  ASSERT_NE(dialog, nullptr);
  dialog->levelData = fourLevels();
  dialog->OnGameLocalizationReady();
  frames(1);
  EXPECT_EQ(textAt(row(2) + "/Highlight/Claim/Text (TMP)"), "Claim");
}

}  // namespace
}  // namespace qm::test
