// Claiming sign-in slots: on their own day, by make-up for gems later in the same week, the extra slots
// after their weekdays, nothing once the week is over, and what a claim credits.
#include <gmock/gmock.h>

#include <array>
#include <cstdint>
#include <string>

#include "core/random.h"
#include "sign_in_fixture.h"

namespace qm::test {
namespace {

// Runs each claim rule against a calendar whose stored week starts on Monday 2026-01-05. The clock
// stands on Wednesday the 7th until a test moves it.
class SignInClaims : public SignInTest {
 protected:
  // The base set-up comes first because it provides the calendar that is then given a uniform
  // reward. With 50 coins a slot, the credit of a claim is a known sum, so one claim shows as
  // coins + 50 and two as coins + 100.
  void SetUp() override {
    SignInTest::SetUp();
    setAllCoins(50);
  }
  std::int32_t backpack(Item item) { return mgr().GetBackpack(item); }
};

TEST_F(SignInClaims, OnAWednesdayOnlyTheWednesdayIsClaimedAndTheDaysBeforeAreMadeUp) {
  // The expected answers for one slot. They leave gems out, because only the affordability check
  // depends on them.
  struct Row {
    std::int32_t key;
    bool claimable, makeUp, today;
  };
  const std::array<Row, 9> rows = {{{kMon, false, true, false},
                                    {kTue, false, true, false},
                                    {kWed, true, false, true},
                                    {kThu, false, false, false},
                                    {kExtra1, false, false, false},
                                    {kFri, false, false, false},
                                    {kSat, false, false, false},
                                    {kSun, false, false, false},
                                    {kExtra2, false, false, false}}};
  // Two gems are the price of one make-up and one gem falls just short. Monday and Tuesday must
  // stay eligible in both passes, while affordable turns from true to false. Nothing is claimed in
  // the loop, so the second pass sees the same calendar.
  for (const std::int32_t gems : {2, 1}) {
    mgr().playerData.gem = gems;
    for (const Row& r : rows) {
      const RewardData* s = slot(r.key);
      EXPECT_EQ(mgr().CanClaimReward(s), r.claimable) << "key " << r.key;
      EXPECT_EQ(mgr().CanMakeUpSignInEligible(s), r.makeUp) << "key " << r.key;
      EXPECT_EQ(mgr().CanMakeUpSignInAndAfford(s), r.makeUp && gems >= 2) << "key " << r.key << ", gems " << gems;
      EXPECT_EQ(mgr().IsTodayReward(s), r.today) << "key " << r.key;
    }
  }
  EXPECT_TRUE(mgr().IsTodayInStoredSignInWeek());
  dotnet::DateTime monday;
  ASSERT_TRUE(mgr().TryGetStoredSignInWeekMonday(monday));
  EXPECT_EQ(monday, day(2026, 1, 5));
}

// With 10 gems in hand, no refusal here can come from a lack of gems, so each one tests the day
// rules. The totals are compared afterwards to show that a refused call neither charges nor
// credits.
TEST_F(SignInClaims, AClaimIsRefusedWhereTheRulesSayNo) {
  mgr().playerData.gem = 10;
  const std::int32_t coins = mgr().playerData.coin;
  EXPECT_FALSE(mgr().ClaimReward(slot(kMon))) << "a past day needs a make-up";
  EXPECT_FALSE(mgr().ClaimReward(slot(kThu))) << "tomorrow";
  EXPECT_FALSE(mgr().ClaimReward(slot(kExtra1)));
  EXPECT_FALSE(mgr().ClaimRewardWithMakeUpGem(slot(kWed))) << "today is claimed plainly, not made up";
  EXPECT_FALSE(mgr().ClaimRewardWithMakeUpGem(slot(kThu)));
  EXPECT_FALSE(mgr().ClaimRewardWithMakeUpGem(slot(kExtra1)));
  EXPECT_EQ(mgr().playerData.gem, 10);
  EXPECT_EQ(mgr().playerData.coin, coins);
  for (const RewardData* s : mgr().GetRewardDatas()) EXPECT_FALSE(s->isClaimed) << s->dayIndex;

  // Wednesday is claimed plainly and Monday is made up, which costs 2 gems and credits 50 coins
  // twice: 10 - 2 = 8 gems and coins + 100. The repeated calls in between must leave those totals
  // alone.
  ASSERT_TRUE(mgr().ClaimReward(slot(kWed)));
  ASSERT_TRUE(mgr().ClaimRewardWithMakeUpGem(slot(kMon)));
  EXPECT_FALSE(mgr().CanClaimReward(slot(kWed))) << "once only";
  EXPECT_FALSE(mgr().ClaimReward(slot(kWed)));
  EXPECT_FALSE(mgr().CanMakeUpSignInEligible(slot(kMon)));
  EXPECT_FALSE(mgr().ClaimRewardWithMakeUpGem(slot(kMon)));
  EXPECT_EQ(mgr().playerData.gem, 8);
  EXPECT_EQ(mgr().playerData.coin, coins + 100);
}

// The boundary of the price check: a balance equal to the cost is enough, and the slot's own
// reward is credited on top of the charge.
TEST_F(SignInClaims, AMakeUpWithExactlyTwoGemsLeavesNoneAndCredits) {
  mgr().playerData.gem = 2;
  const std::int32_t coins = mgr().playerData.coin;
  ASSERT_TRUE(mgr().ClaimRewardWithMakeUpGem(slot(kTue)));
  EXPECT_EQ(mgr().playerData.gem, 0);
  EXPECT_EQ(mgr().playerData.coin, coins + 50);
  EXPECT_TRUE(slot(kTue)->isClaimed);

  EXPECT_FALSE(mgr().CanMakeUpSignInAndAfford(slot(kMon)));
  EXPECT_FALSE(mgr().ClaimRewardWithMakeUpGem(slot(kMon))) << "no gems left";
  EXPECT_FALSE(slot(kMon)->isClaimed);
  EXPECT_EQ(mgr().playerData.coin, coins + 50);

  // The test makes no save call of its own, so the gem charge, the coins and the claimed flag must
  // all have been stored by the time of the restart. The refused Monday must not come back as
  // claimed.
  restart().InitData();
  EXPECT_TRUE(slot(kTue)->isClaimed);
  EXPECT_FALSE(slot(kMon)->isClaimed);
  EXPECT_EQ(mgr().playerData.gem, 0);
  EXPECT_EQ(mgr().playerData.coin, coins + 50);
}

TEST_F(SignInClaims, OneGemIsNotEnoughAndNothingIsTaken) {
  mgr().playerData.gem = 1;
  EXPECT_TRUE(mgr().CanMakeUpSignInEligible(slot(kMon)));
  EXPECT_FALSE(mgr().CanMakeUpSignInAndAfford(slot(kMon)));
  EXPECT_FALSE(mgr().ClaimRewardWithMakeUpGem(slot(kMon)));
  EXPECT_EQ(mgr().playerData.gem, 1);
  EXPECT_FALSE(slot(kMon)->isClaimed);
}

// Four gems pay for exactly two make-ups. Made-up days count towards the extra slot just as the
// plainly claimed Wednesday does, so only Thursday is left to hold it shut.
TEST_F(SignInClaims, MondayToThursdayOpenTheFirstExtraSlotInTheSameWeek) {
  mgr().playerData.gem = 4;
  ASSERT_TRUE(mgr().ClaimRewardWithMakeUpGem(slot(kMon)));
  ASSERT_TRUE(mgr().ClaimRewardWithMakeUpGem(slot(kTue)));
  ASSERT_TRUE(mgr().ClaimReward(slot(kWed)));
  EXPECT_FALSE(mgr().CanClaimReward(slot(kExtra1))) << "Thursday is still open";
  EXPECT_FALSE(mgr().AreSignInKeysClaimed(1, 4));

  // Thursday cannot be claimed ahead of time, so the clock has to reach it first. Claiming it
  // completes keys 1 to 4 and opens the first extra slot, but the second stays shut because Friday
  // to Sunday are still open.
  moveTo(2026, 1, 8, 9);
  ASSERT_TRUE(mgr().ClaimReward(slot(kThu)));
  EXPECT_TRUE(mgr().AreSignInKeysClaimed(1, 4));
  EXPECT_TRUE(mgr().CanClaimExtraSignInReward(slot(kExtra1)));
  EXPECT_FALSE(mgr().CanClaimReward(slot(kExtra2)));
  EXPECT_FALSE(mgr().CanMakeUpSignInEligible(slot(kExtra1))) << "extra slots are never made up";

  moveTo(2026, 1, 10, 18);  // the extra slot stays open for the rest of the week
  const std::int32_t coins = mgr().playerData.coin;
  ASSERT_TRUE(mgr().ClaimReward(slot(kExtra1)));
  EXPECT_EQ(mgr().playerData.coin, coins + 50);
  EXPECT_FALSE(mgr().CanClaimReward(slot(kExtra1)));
}

// On Sunday six days lie in the past, and 12 gems cover them at 2 each with none left over. Sunday
// itself needs no gems, since it is claimed as today's slot.
TEST_F(SignInClaims, TheSecondExtraSlotNeedsAllSevenDaysSoOnSundayOnlyAfterSundaysOwn) {
  moveTo(2026, 1, 11, 12);
  mgr().playerData.gem = 12;
  for (const std::int32_t key : {kMon, kTue, kWed, kThu, kFri, kSat}) {
    ASSERT_TRUE(mgr().ClaimRewardWithMakeUpGem(slot(key))) << key;
  }
  EXPECT_EQ(mgr().playerData.gem, 0);
  EXPECT_TRUE(mgr().CanClaimReward(slot(kExtra1)));
  EXPECT_FALSE(mgr().CanClaimReward(slot(kExtra2)));
  EXPECT_FALSE(mgr().AreMondayThroughSundaySlotsClaimed());

  ASSERT_TRUE(mgr().ClaimReward(slot(kSun)));
  EXPECT_TRUE(mgr().AreMondayThroughSundaySlotsClaimed());
  EXPECT_TRUE(mgr().CanClaimReward(slot(kExtra2))) << "the first extra slot need not be claimed";
  ASSERT_TRUE(mgr().ClaimReward(slot(kExtra2)));
  EXPECT_FALSE(mgr().CanClaimReward(slot(kExtra2)));
}

// The flags are set directly, which skips the date rules and credits, so only the range checks are
// under test. Keys 1 to 4 are Monday to Thursday and key 5 is the first extra slot, which is why
// widening the range by one turns the answer to false.
TEST_F(SignInClaims, ClaimedRangesNeedEverySlotToExist) {
  for (const std::int32_t key : {kMon, kTue, kWed, kThu, kFri, kSat, kSun}) slot(key)->isClaimed = true;
  EXPECT_TRUE(mgr().AreSignInKeysClaimed(1, 4));
  EXPECT_TRUE(mgr().AreMondayThroughSundaySlotsClaimed());
  EXPECT_FALSE(mgr().AreSignInKeysClaimed(1, 5)) << "the extra slot is open";
  // A missing slot counts as unclaimed rather than being skipped. Saturday goes first because it
  // affects only the seven-day check; removing Tuesday then breaks the range 1 to 4 and with it
  // the first extra slot, although the slots that remain are claimed.
  mgr().RewardDatas.remove(kSat);
  EXPECT_FALSE(mgr().AreMondayThroughSundaySlotsClaimed());
  mgr().RewardDatas.remove(kTue);
  EXPECT_FALSE(mgr().AreSignInKeysClaimed(1, 4));
  EXPECT_FALSE(mgr().CanClaimExtraSignInReward(slot(kExtra1)));
}

TEST_F(SignInClaims, AWeekLeftOpenIntoMondayHasNothingToClaimUntilTheNextStart) {
  moveTo(2026, 1, 11, 20);
  mgr().playerData.gem = 20;
  for (const std::int32_t key : {kMon, kTue, kWed, kThu, kFri}) ASSERT_TRUE(mgr().ClaimRewardWithMakeUpGem(slot(key)));
  // These three checks prove that a make-up, a plain claim and an extra slot are all open just
  // before midnight, so the refusals that follow come from the change of week alone.
  ASSERT_TRUE(mgr().CanMakeUpSignInAndAfford(slot(kSat)));
  ASSERT_TRUE(mgr().CanClaimReward(slot(kSun)));
  ASSERT_TRUE(mgr().CanClaimReward(slot(kExtra1)));

  // One second into the next Monday, the old calendar is still loaded but no longer covers today.
  // Five make-ups took the gems from 20 to 10, and the refused calls in the loop must leave them
  // at 10.
  moveTo(2026, 1, 12, 0, 0, 1);
  EXPECT_FALSE(mgr().IsTodayInStoredSignInWeek());
  for (RewardData* s : mgr().GetRewardDatas()) {
    EXPECT_FALSE(mgr().CanClaimReward(s)) << s->dayIndex;
    EXPECT_FALSE(mgr().CanMakeUpSignInEligible(s)) << s->dayIndex;
    EXPECT_FALSE(mgr().IsTodayReward(s)) << s->dayIndex;
    EXPECT_FALSE(mgr().ClaimReward(s)) << s->dayIndex;
    EXPECT_FALSE(mgr().ClaimRewardWithMakeUpGem(s)) << s->dayIndex;
  }
  EXPECT_EQ(mgr().playerData.gem, 10);

  // The new week is drawn when the data is initialised, not when the clock passes midnight, so the
  // slots carry the new dates only after this call.
  restart().InitData();
  EXPECT_EQ(slot(kMon)->claimDate, dateText(2026, 1, 12));
  EXPECT_TRUE(mgr().CanClaimReward(slot(kMon)));
}

// Covers both a text that is no date and an absent one. Each spoils only its own slot: Monday can
// still be made up while Tuesday and Wednesday are refused.
TEST_F(SignInClaims, UnreadableDatesMakeNothingClaimable) {
  mgr().playerData.gem = 10;
  slot(kTue)->claimDate = "Dienstag";
  slot(kWed)->claimDate.reset();
  EXPECT_FALSE(mgr().CanMakeUpSignInEligible(slot(kTue)));
  EXPECT_FALSE(mgr().CanClaimReward(slot(kWed)));
  EXPECT_FALSE(mgr().IsTodayReward(slot(kWed)));
  EXPECT_TRUE(mgr().CanMakeUpSignInEligible(slot(kMon)));

  // Without a readable Monday the stored week is unknown.
  slot(kMon)->claimDate = "";
  dotnet::DateTime monday;
  EXPECT_FALSE(mgr().TryGetStoredSignInWeekMonday(monday));
  EXPECT_FALSE(mgr().IsTodayInStoredSignInWeek());
  // Monday to Thursday are all marked claimed, so the first extra slot has its weekdays and can be
  // refused only because the week is unknown.
  slot(kMon)->isClaimed = true;
  for (const std::int32_t key : {kTue, kWed, kThu}) slot(key)->isClaimed = true;
  EXPECT_FALSE(mgr().CanClaimReward(slot(kExtra1)));
  // Tuesday gets a readable past date and is open again, which would make it eligible if Monday's
  // date could be read. The refusal shows that a make-up also depends on the stored week.
  slot(kTue)->claimDate = dateText(2026, 1, 6);
  slot(kTue)->isClaimed = false;
  EXPECT_FALSE(mgr().CanMakeUpSignInEligible(slot(kTue)));
}

// The same slot is given three dates, so eligibility follows its claimDate and not its key. The
// stored Monday is inside the window and today is outside it, which on this Wednesday leaves 5 and
// 6 January.
TEST_F(SignInClaims, AMakeUpMustLieInsideTheStoredWeek) {
  mgr().playerData.gem = 10;
  slot(kTue)->claimDate = dateText(2026, 1, 4);  // the Sunday before the stored Monday
  EXPECT_FALSE(mgr().CanMakeUpSignInEligible(slot(kTue)));
  slot(kTue)->claimDate = dateText(2026, 1, 5);  // the Monday itself
  EXPECT_TRUE(mgr().CanMakeUpSignInEligible(slot(kTue)));
  slot(kTue)->claimDate = dateText(2026, 1, 7);  // today
  EXPECT_FALSE(mgr().CanMakeUpSignInEligible(slot(kTue)));
}

// Null is what a lookup of a missing slot may hand over, so the queries answer false and the
// claims do nothing. Ten gems are set so that a make-up charge would show.
TEST_F(SignInClaims, NoSlotIsNeverClaimable) {
  mgr().playerData.gem = 10;
  EXPECT_FALSE(mgr().CanClaimReward(nullptr));
  EXPECT_FALSE(mgr().CanClaimExtraSignInReward(nullptr));
  EXPECT_FALSE(mgr().CanMakeUpSignInEligible(nullptr));
  EXPECT_FALSE(mgr().CanMakeUpSignInAndAfford(nullptr));
  EXPECT_FALSE(mgr().IsTodayReward(nullptr));
  EXPECT_FALSE(mgr().ClaimReward(nullptr));
  EXPECT_FALSE(mgr().ClaimRewardWithMakeUpGem(nullptr));
  const std::int32_t coins = mgr().playerData.coin;
  mgr().GiveRewardToPlayer(nullptr);
  EXPECT_EQ(mgr().playerData.coin, coins);
  EXPECT_EQ(mgr().playerData.gem, 10);
}

TEST_F(SignInClaims, EachKindIsCreditedAndLogged) {
  // The numbers are expected increases, not totals, because the cases run one after another on the
  // same player data.
  struct Case {
    RewardData reward;
    std::int32_t coins, gems, experience, cheese;
    const char* line;
  };
  // Builds a reward outside the calendar, so crediting is tested without the date and claim rules.
  // Each case fills one kind and leaves the others at zero.
  const auto make = [](OptionalString type, std::int32_t n, std::int32_t coins, std::int32_t gems, std::int32_t exp) {
    RewardData r;
    r.dayIndex = 3;
    r.itemType = std::move(type);
    r.itemNum = n;
    r.CoinNum = coins;
    r.GemNum = gems;
    r.ExpNum = exp;
    return r;
  };
  const Case cases[] = {
      {make(std::nullopt, 0, 140, 0, 0), 140, 0, 0, 0, "获得金币: 140"},
      {make(std::nullopt, 0, 0, 14, 0), 0, 14, 0, 0, "获得宝石: 14"},
      {make(std::nullopt, 0, 0, 0, 280), 0, 0, 280, 0, "获得经验: 280"},
      {make("Cheese", 3, 0, 0, 0), 0, 0, 0, 3, "获得物品: Cheese x 3"},
  };
  // The reward is copied because crediting marks it claimed, and the record is copied to measure
  // each increase. Clearing the log keeps earlier cases out of the counts; the second count
  // matches only the shared beginning of the credit lines, so an extra line for another kind would
  // raise it above one.
  for (const Case& c : cases) {
    const PlayerData before = mgr().playerData;
    const std::int32_t cheese = backpack(Item::Cheese);
    RewardData r = c.reward;
    logs->clear();
    mgr().GiveRewardToPlayer(&r);
    EXPECT_TRUE(r.isClaimed);
    EXPECT_EQ(mgr().playerData.coin - before.coin, c.coins) << c.line;
    EXPECT_EQ(mgr().playerData.gem - before.gem, c.gems) << c.line;
    EXPECT_EQ(mgr().playerData.experience - before.experience, c.experience) << c.line;
    EXPECT_EQ(backpack(Item::Cheese) - cheese, c.cheese) << c.line;
    EXPECT_EQ(logs->count(log::Level::Info, c.line), 1u) << c.line;
    EXPECT_EQ(logs->count("获得"), 1u) << "one credit line for " << c.line;
  }
}

// Ties the draw to the claim: the amount drawn for Saturday must reach the backpack, appear in the
// log and survive a restart.
TEST_F(SignInClaims, AProductDrawnForSaturdayAddsSevenOfIt) {
  moveTo(2026, 1, 10, 9);
  RewardData* saturday = slot(kSat);
  // A fixed seed makes the sequence of draws repeatable. The slot is redrawn in place until
  // itemNum is not zero, that is, until the draw yields a product and not one of the other kinds.
  Random::Shared().Seed(3);
  do {
    mgr().GenerateDailyReward(*saturday, kSat);
  } while (saturday->itemNum == 0);
  ASSERT_TRUE(saturday->itemType);
  const Item product = *ParseItem(*saturday->itemType);
  const std::int32_t before = backpack(product);

  ASSERT_TRUE(mgr().ClaimReward(saturday));
  EXPECT_EQ(backpack(product), before + 7);
  EXPECT_TRUE(logs->contains("获得物品: " + *saturday->itemType + " x 7"));

  // The slot is looked up again after the restart instead of through the earlier pointer, which
  // was taken from the calendar before it was reloaded.
  restart().InitData();
  EXPECT_EQ(backpack(product), before + 7);
  EXPECT_TRUE(slot(kSat)->isClaimed);
}

// The coins are set to zero because the set-up gave this slot 50, which would otherwise be
// credited. The backpack and the record are copied before the claim and must compare equal after
// it, while the claim itself still succeeds.
TEST_F(SignInClaims, AnUnknownProductIsLoggedAndCreditsNothingButTheClaimIsKept) {
  slot(kWed)->CoinNum = 0;
  slot(kWed)->itemType = "Dragonfruit";
  slot(kWed)->itemNum = 3;
  const auto bag = mgr().mBackpack.pairs();
  const PlayerData record = mgr().playerData;
  logs->clear();

  ASSERT_TRUE(mgr().ClaimReward(slot(kWed)));
  EXPECT_TRUE(logs->contains("Dragonfruit"));
  EXPECT_EQ(logs->count(log::Level::Warning, "Dragonfruit"), 1u);
  EXPECT_FALSE(logs->contains("获得物品"));
  EXPECT_EQ(mgr().mBackpack.pairs(), bag);
  EXPECT_EQ(mgr().playerData, record);

  restart().InitData();
  EXPECT_TRUE(slot(kWed)->isClaimed) << "the claim was saved although nothing was credited";
}

}  // namespace
}  // namespace qm::test
