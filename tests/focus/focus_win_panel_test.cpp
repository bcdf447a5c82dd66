// The focus reward screen: its message, the experience and the saves made before any tap, one doubling
// button at a time, and what each way of taking the reward pays and records.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <set>
#include <string>

#include "core/player_data_mgr.h"
#include "core/random.h"
#include "core/save/save_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "focus/focus_win_fixture.h"
#include "focus/focus_win_text.h"

namespace qm::test {
namespace {

// Follows the reward screen from its text to the payout. Opening it through openWin grants
// experience and saves the record with the pending yield; a button, an ad grant or the wheel then
// pays a multiple, clears the pending yield, runs the return work and hides the screen. The
// recording village and the hand-answered ads show what was asked for, and restart reloads the
// save to show what was kept. Tables of cases drive the message and the ways of taking the reward.
struct TextCase {
  std::int32_t minutes;
  const char* language;
  const char* expected;
};

// GoogleTest finds this by its name and uses it to describe the parameter when a case fails.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.minutes << " min in " << c.language; }

// A unit that is zero is left out: 60 minutes shows just the hour, 45 just the minutes.
const TextCase kTexts[] = {
    // 25 minutes × 3: one hour and a quarter, both units.
    {75, "简体中文", "恭喜您已经专注了1小时15分钟，获得胡萝卜*3个。获得经验+80\n点击下方观看广告"},
    {75, "繁體中文", "恭喜您已經專注了1小時15分鐘，獲得胡蘿蔔*3個。獲得經驗+80\n點擊下方觀看廣告"},
    {75, "English",
     "Well done! You focused for 1h15min, and earned Carrot*3. Experience +80\nDouble your harvest with a button below"},
    {60, "简体中文", "恭喜您已经专注了1小时，获得胡萝卜*3个。获得经验+80\n点击下方观看广告"},
    {45, "简体中文", "恭喜您已经专注了45分钟，获得胡萝卜*3个。获得经验+80\n点击下方观看广告"},
    {120, "English",
     "Well done! You focused for 2h, and earned Carrot*3. Experience +80\nDouble your harvest with a button below"},
};

class FocusWinTextTest : public FocusWinTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(FocusWinTextTest, PiecesTheMessageFromTranslatedFragments) {
  const TextCase& c = GetParam();
  // Set before the text is built, because the fragments are looked up in the current language.
  // "Carrot" is passed as the key and comes out translated.
  mgr().SetLanguage(c.language, true);
  const FocusWinMinutes time = FocusWinMinutes::Of({c.minutes * dotnet::kTicksPerMinute});
  EXPECT_EQ(FocusWinInfoText(time, "Carrot", 3, 80), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FocusWinTextTest, ::testing::ValuesIn(kTexts));

TEST(FocusWinMinutes, SecondsDoNotCountAndHoursCarryIntoMinutes) {
  const auto of = [](std::int64_t seconds) { return FocusWinMinutes::Of({seconds * dotnet::kTicksPerSecond}).Total(); };
  // 4559 seconds are 75 minutes and 59 seconds; the rest is cut off, not rounded up.
  EXPECT_EQ(of(75 * 60 + 59), 75);
  EXPECT_EQ(of(59), 0);
  EXPECT_EQ(of(26 * 3600 + 60), 26 * 60 + 1) << "a day and more is still hours";
  // A negative span counts as zero minutes.
  EXPECT_EQ(of(-60), 0);
  // The largest tick count is about 15 billion minutes, far more than 32 bits hold, so the total
  // has to be capped, with room left for the T + 50 passed as the upper bound of the experience
  // draw.
  const std::int32_t longest = FocusWinMinutes::Of({std::numeric_limits<std::int64_t>::max()}).Total();
  EXPECT_LE(longest, std::numeric_limits<std::int32_t>::max() - 50) << "the experience range above it still fits";
}

using FocusWinPanelTest = FocusWinTest;

TEST_F(FocusWinPanelTest, FillingGrantsTheExperienceAndSavesRecordAndYieldBeforeAnyTap) {
  const std::int32_t expBefore = mgr().playerData.experience;
  const std::int32_t levelBefore = mgr().playerData.level;
  FocusWinPanel* panel = openWin(75, Item::Carrot, 3);
  ASSERT_NE(panel, nullptr);

  ASSERT_EQ(village.expRanges.size(), 1u);
  // The upper bound is exclusive: 75 and 125 give 75 to 124.
  EXPECT_EQ(village.expRanges[0], std::make_pair(75, 125)) << "from T to T + 49";
  const std::int32_t exp = panel->Experience();
  EXPECT_GE(exp, 75);
  EXPECT_LE(exp, 124);
  const std::string info = panel->GetControl<Text>("TMP_Info")->text();
  EXPECT_NE(info.find("1h15min"), std::string::npos) << info;
  EXPECT_NE(info.find("Experience +" + std::to_string(exp)), std::string::npos) << info;
  EXPECT_EQ(panel->DateAsInt(), 202601071030) << "the minute the screen was filled";
  EXPECT_TRUE(hasLine(log::Level::Info, "3dateAsInt-FinishedDate202601071030"));
  EXPECT_TRUE(village.picks.empty());

  // What the next start reads, nothing tapped.
  PlayerDataMgr& saved = restart();
  saved.InitData();
  EXPECT_EQ(saved.playerData.focusItem, static_cast<std::int32_t>(Item::Carrot));
  EXPECT_EQ(saved.playerData.focusNum, 3);
  // Reaching a new level may change how the experience is counted, so the plain sum is compared
  // only while the level is the same.
  if (saved.playerData.level == levelBefore) {
    EXPECT_EQ(saved.playerData.experience, expBefore + exp);
  }
  // The record is keyed by the number that DateAsInt returned for the screen.
  const FocusData* record = saved.FocusDatas.find(202601071030);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->FocusMinute, 75);
  EXPECT_EQ(record->productType, "Carrot");
  EXPECT_EQ(record->productNormalNum, 3);
  EXPECT_EQ(record->productBonusNum, 0);
  EXPECT_EQ(record->experience, exp);
}

TEST_F(FocusWinPanelTest, EachScreenOffersExactlyOneDoublingButton) {
  std::set<std::string> seen;
  for (std::uint64_t seed = 0; seed < 12; ++seed) {
    // Seeded before the screen opens, so that the draws made while it is filled repeat from run to
    // run.
    Random::Shared().Seed(seed);
    FocusWinPanel* panel = openWin(10, Item::Milk, 1);
    ASSERT_NE(panel, nullptr);
    const bool watch = panel->Button_Watch->activeSelf();
    const bool gem = panel->Button_Gem->activeSelf();
    EXPECT_NE(watch, gem) << "seed " << seed;
    seen.insert(watch ? "watch" : "gem");
    // Takes the plain reward to close this screen; the frames after it let the panel go before the
    // next one opens.
    panel->GainProfit(1);
    frames(10);
  }
  EXPECT_EQ(seen.size(), 2u) << "both buttons come up over a dozen screens";
}

// How the reward is taken, and what it pays: the button (or the wheel's multiple) and the multiple.
struct TakeCase {
  const char* name;
  std::int32_t multiple;
  std::function<void(FocusWinTest&, FocusWinPanel&)> take;
};

void PrintTo(const TakeCase& c, std::ostream* os) { *os << c.name; }

// The lucky wheel's result step as the wheel performs it through the reward screen's interface.
void wheelResult(FocusReward& reward, std::int32_t m) {
  // With m = 3 and an amount of 3, the bonus recorded is 3 * 2 = 6 and the farmer picks 9, the
  // normal 3 included. The village must be registered and have an area product, since both are
  // dereferenced unchecked. The panel is hidden last because the steps before it still read from
  // the reward.
  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  VillagePayout& village = *VillagePayout::Current();
  data.AddFocusRecord_productBonusNum(reward.DateAsInt(), reward.ProductAmount() * (m - 1));
  village.OnFarmerPickItem(*village.CurrentAreaProductType(), m * reward.ProductAmount());
  data.ResetTempFoucusEndData();
  village.SetFarmerIdle();
  reward.RunReturnWork();
  UIMgr::GetInstance().HidePanel(FocusReward::kPanelName);
}

bool press(FocusWinPanel& panel, const std::string& name) {
  auto* button = panel.GetControl<Button>(name);
  if (button) button->gameObject().setActive(true);  // the doubling button the draw hid
  return button && button->press();
}

// For an order of 3 the rows pay 3, 6, 6 and 9.
const TakeCase kTakes[] = {
    {"Close", 1, [](FocusWinTest&, FocusWinPanel& p) { EXPECT_TRUE(press(p, "Button_Close")); }},
    {"Gem", 2, [](FocusWinTest&, FocusWinPanel& p) { EXPECT_TRUE(press(p, "Button_Gem")); }},
    {"VerifiedAd", 2,
     [](FocusWinTest& t, FocusWinPanel& p) {
       EXPECT_TRUE(press(p, "Button_Watch"));
       // Stops this lambda before the index below; the checks in the calling test still run.
       ASSERT_EQ(t.adPlays.size(), 1u);
       t.adPlays[0]();  // the ad network reports the reward as verified
     }},
    {"WheelTimesThree", 3,
     [](FocusWinTest&, FocusWinPanel& p) {
       FocusReward* reward = UIMgr::GetInstance().GetPanel<FocusReward>(FocusReward::kPanelName);
       // The wheel looks the screen up by its interface, which must lead to the very same panel.
       ASSERT_EQ(reward, &p);
       EXPECT_EQ(reward->CurrentProduct().Type, Item::Carrot);
       wheelResult(*reward, 3);
     }},
};

class FocusWinTakeTest : public FocusWinTest, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(FocusWinTakeTest, PaysTheMultipleOfTheOrderAndRecordsTheBonus) {
  const TakeCase& c = GetParam();
  // The wheel's step reads the area product, so it has to be set before the reward is taken.
  village.areaProduct = Item::Carrot;
  const std::int32_t before = backpack(Item::Carrot);
  FocusWinPanel* panel = openWin(75, Item::Carrot, 3);
  ASSERT_NE(panel, nullptr);
  // Read now, because the panel is gone by the time the record is looked up.
  const std::int64_t key = panel->DateAsInt();

  c.take(*this, *panel);
  frames(12);

  EXPECT_EQ(backpack(Item::Carrot), before + c.multiple * 3);
  ASSERT_EQ(village.picks.size(), 1u);
  EXPECT_EQ(village.picks[0], std::make_pair(Item::Carrot, c.multiple * 3)) << "picked at the order's area";
  EXPECT_EQ(village.idles, 1);
  EXPECT_EQ(returnWorks, 1);
  EXPECT_EQ(win(), nullptr) << "the reward screen is gone";

  PlayerDataMgr& saved = restart();
  saved.InitData();
  EXPECT_FALSE(saved.IsTempFoucusEndDataToPutBack());
  EXPECT_EQ(saved.GetBackpack(Item::Carrot), before + c.multiple * 3);
  ASSERT_NE(saved.FocusDatas.find(key), nullptr);
  EXPECT_EQ(saved.FocusDatas.find(key)->productNormalNum, 3);
  // The bonus is what exceeds the normal yield: 0, 3 or 6 for the multiples 1, 2 and 3.
  EXPECT_EQ(saved.FocusDatas.find(key)->productBonusNum, (c.multiple - 1) * 3);
}

// The names become part of the test names, which is why they hold letters and no spaces.
INSTANTIATE_TEST_SUITE_P(Ways, FocusWinTakeTest, ::testing::ValuesIn(kTakes),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(FocusWinPanelTest, AnAdClosedBeforeItsRewardIsVerifiedChangesNothing) {
  FocusWinPanel* panel = openWin(75, Item::Carrot, 3);
  ASSERT_NE(panel, nullptr);
  const std::int32_t before = backpack(Item::Carrot);

  ASSERT_TRUE(press(*panel, "Button_Watch"));
  ASSERT_EQ(adPlays.size(), 1u);  // closed early: the grant never runs
  frames(12);

  EXPECT_EQ(win(), panel) << "the same screen stays";
  EXPECT_EQ(backpack(Item::Carrot), before);
  EXPECT_TRUE(mgr().IsTempFoucusEndDataToPutBack());
  EXPECT_EQ(returnWorks, 0);
  // The plain reward can still be taken.
  ASSERT_TRUE(press(*panel, "Button_Close"));
  EXPECT_EQ(backpack(Item::Carrot), before + 3);
}

TEST_F(FocusWinPanelTest, TheRewardIsTakenOnceHoweverManyWaysAreTried) {
  FocusWinPanel* panel = openWin(30, Item::Milk, 2);
  ASSERT_NE(panel, nullptr);
  const std::int32_t before = backpack(Item::Milk);
  ASSERT_TRUE(press(*panel, "Button_Watch"));

  // The first way wins: 2 * 2 = 4 products. The late ad would add 4 more and the plain take
  // another 2.
  panel->GainProfit(2);  // the gem button
  // The stored grant may already be gone, since destroying the screen clears adPlays.
  adPlays.empty() ? void() : adPlays[0]();  // a verified ad answering late
  panel->GainProfit(1);
  frames(12);

  EXPECT_EQ(backpack(Item::Milk), before + 4);
  EXPECT_EQ(returnWorks, 1);
  EXPECT_FALSE(mgr().IsTempFoucusEndDataToPutBack());
}

TEST_F(FocusWinPanelTest, WithoutAVillageTheProductsStillReachTheBackpack) {
  // Unregistered before the screen opens, so both the experience draw and the payout run without a
  // village.
  registration.reset();
  FocusWinPanel* panel = openWin(45, Item::Eggs, 2);
  ASSERT_NE(panel, nullptr);
  EXPECT_GE(panel->Experience(), 45);
  EXPECT_LE(panel->Experience(), 94);
  const std::int32_t before = backpack(Item::Eggs);
  ASSERT_TRUE(press(*panel, "Button_Close"));
  EXPECT_EQ(backpack(Item::Eggs), before + 2);
  EXPECT_FALSE(mgr().IsTempFoucusEndDataToPutBack());
}

TEST_F(FocusWinPanelTest, TheWheelButtonWithoutAWheelScreenOpensNothing) {
  FocusWinPanel* panel = openWin(75, Item::Carrot, 3);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(press(*panel, "Button_Wheel"));
  // The failed opening shows up as an error line after some frames; until it is there, the checks
  // below would prove nothing.
  ASSERT_TRUE(framesUntil([this] {
    return hasLine(log::Level::Error, "[UIMgr] panel template UI/Panel/WheelPanel is missing; nothing opened");
  }));
  EXPECT_EQ(win(), panel);
  EXPECT_TRUE(mgr().IsTempFoucusEndDataToPutBack());
}

// The filling and the taking each change the record and a collection; each lands as one save, so an app
// ended at any moment has all of a step or none of it (the save set is whole or old).
TEST_F(FocusWinPanelTest, FillingAndTakingEachLandAsOneSave) {
  const auto saves = [this] { return SaveStore::GetInstance().savesOf(dataFile("PlayerData.json")); };
  // Taken after the fixture's own setup, so saves made there do not count.
  const int atStart = saves();
  FocusWinPanel* panel = openWin(75, Item::Carrot, 3);
  ASSERT_NE(panel, nullptr);
  // Saving the three changes separately would raise the count by more than one.
  EXPECT_EQ(saves(), atStart + 1) << "experience, pending yield and record together";

  ASSERT_TRUE(press(*panel, "Button_Close"));
  EXPECT_EQ(saves(), atStart + 2) << "products, cleared marker and bonus together";
}

}  // namespace
}  // namespace qm::test
