// Drawing the weekly sign-in calendar: the reward amounts and kinds, the slots' dates, when a stored
// calendar is drawn again at start-up, and what a restart keeps.
#include <gmock/gmock.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/dotnet/culture_info.h"
#include "core/dotnet/date_format.h"
#include "core/random.h"
#include "sign_in_fixture.h"

namespace qm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Draws rewards from the shared random generator, seeding it where a test needs a known sequence,
// and compares the slots held by the manager with expected amounts, dates and flags. SignInDraw
// starts from a calendar already drawn for the fixture's Wednesday; its tests then edit the map,
// move the clock or restart, and read the slots again. SignInCulture skips that start-up, because
// the culture has to be set before InitData runs. NeedNewWeek links the two halves: it is false
// right after a draw and true once the stored map no longer fits the current week.
enum class Kind { Coins, Product, Experience, Gems };

// The one kind a drawn slot holds; fails the test when it holds none or several.
Kind kindOf(const RewardData& r) {
  // Each comparison adds 1 when true, so the sum is the number of positive amounts. The check does
  // not end the function: after a failure the caller still gets a kind, taken in the order
  // product, coins, experience, gems.
  const int set = (r.CoinNum > 0) + (r.itemNum > 0) + (r.ExpNum > 0) + (r.GemNum > 0);
  EXPECT_EQ(set, 1) << "exactly one reward per slot";
  if (r.itemNum > 0) {
    EXPECT_TRUE(r.itemType.has_value());
    return Kind::Product;
  }
  EXPECT_FALSE(r.itemType.has_value()) << "no product name on a currency slot";
  if (r.CoinNum > 0) return Kind::Coins;
  if (r.ExpNum > 0) return Kind::Experience;
  // Reached when no other amount is positive. An entirely empty slot lands here too, but the count
  // check above has then already failed the test.
  return Kind::Gems;
}

// What the first draw of `seed` is, as the reward rule will see it.
std::int32_t firstDraw(std::uint64_t seed) {
  // A separate generator keeps the shared one untouched. The answer is useful only because the
  // same seed gives the shared generator the same first number.
  Random probe(seed);
  return probe.Range(0, 100);
}

class SignInDraw : public SignInTest {};

TEST_F(SignInDraw, AmountsOfEveryKindGrowWithTheSlotKey) {
  struct Amounts {
    std::int32_t coins, products, experience, gems;
  };
  // Row key - 1 holds the amounts for a key. They follow 80 + 20 * key coins, key products, 160 +
  // 40 * key experience and 8 + 2 * key gems; key 4 gives 160, 4, 320 and 16.
  const std::array<Amounts, 9> table = {{{100, 1, 200, 10},
                                         {120, 2, 240, 12},
                                         {140, 3, 280, 14},
                                         {160, 4, 320, 16},
                                         {180, 5, 360, 18},
                                         {200, 6, 400, 20},
                                         {220, 7, 440, 22},
                                         {240, 8, 480, 24},
                                         {260, 9, 520, 26}}};
  Random::Shared().Seed(7);
  for (std::int32_t key = 1; key <= 9; ++key) {
    const Amounts& want = table[static_cast<std::size_t>(key - 1)];
    std::set<Kind> seen;
    // Stops as soon as all four kinds have been seen. The cap of 1000 keeps the loop finite if a
    // kind cannot be drawn, and the size check after the loop then reports it.
    for (int draw = 0; draw < 1000 && seen.size() < 4; ++draw) {
      // A fresh slot for each draw, so an amount left by an earlier draw cannot count as a second
      // reward.
      RewardData r;
      r.dayIndex = key;
      mgr().GenerateDailyReward(r, key);
      const Kind kind = kindOf(r);
      seen.insert(kind);
      switch (kind) {
        case Kind::Coins: EXPECT_EQ(r.CoinNum, want.coins) << "key " << key; break;
        case Kind::Product: EXPECT_EQ(r.itemNum, want.products) << "key " << key; break;
        case Kind::Experience: EXPECT_EQ(r.ExpNum, want.experience) << "key " << key; break;
        case Kind::Gems: EXPECT_EQ(r.GemNum, want.gems) << "key " << key; break;
      }
    }
    EXPECT_EQ(seen.size(), 4u) << "every kind is drawn for key " << key;
  }
}

TEST_F(SignInDraw, TheFirstDrawPicksTheKindAtTheBoundaries) {
  struct Case {
    std::int32_t r;
    Kind kind;
  };
  // The pairs sit on both sides of each boundary: 0 to 39 is coins, 40 to 69 a product, 70 to 89
  // experience and 90 to 99 gems, or 40, 30, 20 and 10 draws in a hundred.
  const Case cases[] = {{0, Kind::Coins},       {39, Kind::Coins},      {40, Kind::Product}, {69, Kind::Product},
                        {70, Kind::Experience}, {89, Kind::Experience}, {90, Kind::Gems},    {99, Kind::Gems}};
  for (const Case& c : cases) {
    // Tries seeds upward from 0 until one yields the wanted first number, then gives that seed to
    // the shared generator. This works only while choosing the kind is the first draw
    // GenerateDailyReward makes; a draw added before it would shift the results.
    std::uint64_t seed = 0;
    while (firstDraw(seed) != c.r) ++seed;
    Random::Shared().Seed(seed);
    RewardData r;
    mgr().GenerateDailyReward(r, 4);
    EXPECT_EQ(kindOf(r), c.kind) << "r = " << c.r;
  }
}

TEST_F(SignInDraw, ProductsComeFromTheWholeCatalogueButNeverASupperRow) {
  std::set<std::string> catalogue;
  for (const auto& [name, row] : mgr().productDatas) {
    // rfind with position 0 can match only at the start of the text, so this keeps the types that
    // do not begin with "Supper". The set merges equal types.
    if (row.type.rfind("Supper", 0) != 0) catalogue.insert(row.type);
  }
  ASSERT_FALSE(catalogue.empty());
  ASSERT_LT(catalogue.size(), static_cast<std::size_t>(mgr().productDatas.size())) << "the table has Supper rows";

  Random::Shared().Seed(11);
  std::set<std::string> drawn;
  // About 30 draws in 100 are products, so 4000 rounds give roughly 1200 product names, and the
  // fixed seed repeats the same ones on each run.
  for (int i = 0; i < 4000; ++i) {
    RewardData r;
    mgr().GenerateDailyReward(r, 2);
    if (r.itemNum == 0) continue;
    EXPECT_EQ(r.itemNum, 2);
    ASSERT_TRUE(r.itemType);
    EXPECT_TRUE(ParseItem(*r.itemType).has_value()) << *r.itemType << " is a product kind";
    drawn.insert(*r.itemType);
  }
  // Set equality checks both directions: a catalogue type that was not drawn fails, and so does a
  // drawn name outside the catalogue.
  EXPECT_EQ(drawn, catalogue);
}

TEST_F(SignInDraw, ANewWeekHasNineOpenSlotsDatedFromItsMonday) {
  const std::string extra = dotnet::ToString(PlayerDataMgr::SignInExtraPlaceholderDate());
  EXPECT_EQ(extra, dateText(1900, 1, 1));
  // Indexed by key - 1. The extra slot at key 5 splits the weekdays, so Thursday is key 4 but
  // Friday is key 6, and both extra slots carry the 1900 placeholder instead of a day of the week.
  const std::array<std::string, 9> dates = {dateText(2026, 1, 5), dateText(2026, 1, 6), dateText(2026, 1, 7),
                                            dateText(2026, 1, 8), extra,                dateText(2026, 1, 9),
                                            dateText(2026, 1, 10), dateText(2026, 1, 11), extra};
  ASSERT_EQ(mgr().RewardDatas.count(), 9);
  for (std::int32_t key = 1; key <= 9; ++key) {
    const RewardData* s = slot(key);
    ASSERT_NE(s, nullptr) << key;
    EXPECT_EQ(s->dayIndex, key);
    EXPECT_EQ(s->claimDate, dates[static_cast<std::size_t>(key - 1)]) << "key " << key;
    EXPECT_FALSE(s->isClaimed);
    // Called for its checks alone; the kind itself is random here and is ignored.
    kindOf(*s);
  }
  EXPECT_FALSE(mgr().NeedNewWeek());
}

TEST_F(SignInDraw, TheWeekStartsOnMondayWhateverTheDayOfDrawing) {
  struct Case {
    int y, m, d, h, mi, s;
    int my, mm, md;  // the Monday
  };
  const Case cases[] = {
      {2026, 1, 5, 0, 0, 0, 2026, 1, 5},       // Monday at midnight
      {2026, 1, 11, 23, 59, 59, 2026, 1, 5},  // the last second of Sunday
      {2026, 1, 12, 0, 0, 0, 2026, 1, 12},    // the next Monday
      {2026, 1, 1, 9, 0, 0, 2025, 12, 29},    // a Thursday whose Monday is in the old year
      {2024, 3, 2, 12, 0, 0, 2024, 2, 26},    // a Saturday after a leap day
  };
  for (const Case& c : cases) {
    moveTo(c.y, c.m, c.d, c.h, c.mi, c.s);
    // The draw takes its week from the clock, so the clock has to be moved first.
    mgr().GenerateNewWeekRewards();
    ASSERT_NE(slot(kMon), nullptr);
    EXPECT_EQ(slot(kMon)->claimDate, dateText(c.my, c.mm, c.md)) << c.y << "-" << c.m << "-" << c.d;
    // Sunday is the Monday plus six days, also across a month end: 2024-02-26 gives 2024-03-03,
    // because that February has 29 days.
    EXPECT_EQ(slot(kSun)->claimDate, dotnet::ToString(day(c.my, c.mm, c.md).AddDays(6)));
    EXPECT_FALSE(mgr().NeedNewWeek());
  }
}

TEST_F(SignInDraw, DrawingAgainReplacesEverySlotAndItsClaim) {
  slot(kWed)->isClaimed = true;
  // A draw writes keys 1 to 9 only, so this entry disappears only if the map is emptied first, not
  // merely overwritten key by key.
  mgr().RewardDatas.set(12, RewardData{});
  mgr().GenerateNewWeekRewards();
  EXPECT_EQ(mgr().RewardDatas.count(), 9);
  EXPECT_EQ(slot(12), nullptr);
  EXPECT_FALSE(slot(kWed)->isClaimed);
}

TEST_F(SignInDraw, SlotsAreListedInKeyOrderWhateverTheMapOrder) {
  // Re-adding after removals puts keys into freed places of the map, out of key order.
  const RewardData monday = *slot(kMon);
  const RewardData extra = *slot(kExtra1);
  const RewardData friday = *slot(kFri);
  // The map reuses the place freed last. After removing 1 and then 5, key 1 goes into the old
  // place of 5. Removing 6 and adding it back returns it to its own place, and 5 then takes the
  // first place, which 1 had left.
  mgr().RewardDatas.remove(kMon);
  mgr().RewardDatas.remove(kExtra1);
  mgr().RewardDatas.add(kMon, monday);
  mgr().RewardDatas.remove(kFri);
  std::vector<std::int32_t> keys;
  for (const RewardData* s : mgr().GetRewardDatas()) keys.push_back(s->dayIndex);
  EXPECT_THAT(keys, ElementsAre(1, 2, 3, 4, 7, 8, 9)) << "missing slots are left out";

  mgr().RewardDatas.add(kFri, friday);
  mgr().RewardDatas.add(kExtra1, extra);
  std::vector<std::int32_t> mapOrder;
  for (const auto& entry : mgr().RewardDatas) mapOrder.push_back(entry.key);
  // Confirms that the map really is out of key order; otherwise the sorted listing below would
  // prove nothing.
  ASSERT_THAT(mapOrder, ElementsAre(5, 2, 3, 4, 1, 6, 7, 8, 9));
  keys.clear();
  for (const RewardData* s : mgr().GetRewardDatas()) keys.push_back(s->dayIndex);
  EXPECT_THAT(keys, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9));
  EXPECT_EQ(mgr().GetRewardDatas().front(), slot(kMon)) << "the listed slots are the stored ones, not copies";
}

// Which stored calendars start-up draws again, on the fixture's Wednesday.
TEST_F(SignInDraw, AStoredCalendarIsKeptOnlyWhenComplete) {
  struct Case {
    const char* what;
    void (*edit)(DotNetDictionary<std::int32_t, RewardData>&);
    bool redraw;
    const char* warning;  // the count in the warning, or null for none
  };
  // A wrong count is the only reason that logs a warning. Swapping slot 1 for slot 10 keeps the
  // count at nine, so that case reaches the check on slot 1 and asks for a redraw without a
  // warning, as do the cases with a bad or foreign date.
  const Case cases[] = {
      {"as drawn", [](auto&) {}, false, nullptr},
      {"eight slots", [](auto& m) { m.remove(9); }, true, "count=8"},
      {"ten slots", [](auto& m) { m.set(10, RewardData{}); }, true, "count=10"},
      {"none", [](auto& m) { m.clear(); }, true, "count=0"},
      {"nine slots without slot 1",
       [](auto& m) {
         m.remove(1);
         m.set(10, RewardData{});
       },
       true, nullptr},
      {"slot 1 unreadable", [](auto& m) { m.find(1)->claimDate = "not a date"; }, true, nullptr},
      {"slot 1 without a date", [](auto& m) { m.find(1)->claimDate.reset(); }, true, nullptr},
      {"last week's calendar", [](auto& m) { m.find(1)->claimDate = dotnet::ToString(dotnet::DateTime::Of(2025, 12, 29)); },
       true, nullptr},
      {"slot 1 on a Tuesday", [](auto& m) { m.find(1)->claimDate = dotnet::ToString(dotnet::DateTime::Of(2026, 1, 6)); },
       true, nullptr},
  };
  const auto drawn = mgr().RewardDatas;
  for (const Case& c : cases) {
    // Each case edits a new copy of the drawn calendar and starts with an empty log, so neither
    // edits nor warnings carry over.
    mgr().RewardDatas = drawn;
    c.edit(mgr().RewardDatas);
    logs->clear();
    EXPECT_EQ(mgr().NeedNewWeek(), c.redraw) << c.what;
    EXPECT_EQ(logs->count(log::Level::Warning, "RewardDatas 数量不是 9，重建本周签到。"), c.warning ? 1u : 0u)
        << c.what;
    if (c.warning) {
      EXPECT_TRUE(logs->contains(std::string("RewardDatas 数量不是 9，重建本周签到。") + c.warning)) << c.what;
    }
  }
}

TEST_F(SignInDraw, EightStoredSlotsAreDrawnAgainAtTheNextStart) {
  mgr().RewardDatas.remove(kExtra2);
  mgr().SaveData();
  // Cleared after saving, so the warning found below must come from the restart.
  logs->clear();

  restart().InitData();
  EXPECT_TRUE(logs->contains("RewardDatas 数量不是 9，重建本周签到。count=8"));
  EXPECT_EQ(mgr().RewardDatas.count(), 9);
  EXPECT_EQ(slot(kMon)->claimDate, dateText(2026, 1, 5));
  EXPECT_FALSE(mgr().NeedNewWeek());
}

TEST_F(SignInDraw, EverySlotSurvivesARestartInTheSameWeek) {
  // Gems for the make-up claim: on Wednesday the Wednesday slot is claimed directly, while
  // Monday's has passed and is paid for.
  mgr().playerData.gem = 10;
  ASSERT_TRUE(mgr().ClaimReward(slot(kWed)));
  ASSERT_TRUE(mgr().ClaimRewardWithMakeUpGem(slot(kMon)));
  // Taken after both claims, so the comparison after the restart covers the claimed flags as well
  // as rewards and dates.
  const auto before = mgr().RewardDatas.pairs();

  moveTo(2026, 1, 11, 23, 0, 0);  // Sunday evening, still the same week
  logs->clear();
  restart().InitData();
  EXPECT_EQ(mgr().RewardDatas.pairs(), before);
  EXPECT_FALSE(logs->contains("RewardDatas 数量不是 9"));
}

TEST_F(SignInDraw, TheNextMondayReplacesTheCalendarAndKeepsEverythingElse) {
  mgr().playerData.gem = 9;
  ASSERT_TRUE(mgr().ClaimReward(slot(kWed)));
  mgr().playerData.coin = 1234;
  mgr().playerData.level = 6;
  mgr().mBackpack.set(static_cast<std::int32_t>(Item::Cheese), 17);
  mgr().mCookCompleted.set(static_cast<std::int32_t>(Item::Cake), 3);
  mgr().ShelvesPrice.set(static_cast<std::int32_t>(Item::Jam), 77);
  mgr().SaveData();
  // Copies of the saved state, taken before the restart replaces what the manager holds.
  const PlayerData record = mgr().playerData;
  const auto backpack = mgr().mBackpack.pairs();
  const auto dishes = mgr().mCookCompleted.pairs();
  const auto prices = mgr().ShelvesPrice.pairs();

  moveTo(2026, 1, 12, 8, 0, 0);
  restart().InitData();
  EXPECT_EQ(slot(kMon)->claimDate, dateText(2026, 1, 12));
  EXPECT_EQ(slot(kSun)->claimDate, dateText(2026, 1, 18));
  for (const RewardData* s : mgr().GetRewardDatas()) EXPECT_FALSE(s->isClaimed) << s->dayIndex;
  EXPECT_TRUE(mgr().CanClaimReward(slot(kMon)));

  EXPECT_EQ(mgr().playerData.coin, record.coin);
  EXPECT_EQ(mgr().playerData.gem, record.gem);
  EXPECT_EQ(mgr().playerData.level, record.level);
  EXPECT_EQ(mgr().playerData.experience, record.experience);
  EXPECT_EQ(mgr().mBackpack.pairs(), backpack);
  EXPECT_EQ(mgr().mCookCompleted.pairs(), dishes);
  EXPECT_EQ(mgr().ShelvesPrice.pairs(), prices);

  restart().InitData();
  EXPECT_EQ(slot(kMon)->claimDate, dateText(2026, 1, 12)) << "the new calendar was saved";
}

// Cultures are read once per run, so these tests choose them before the first start. The calendar across
// every pair of writing and reading cultures: saved_dates_test.cpp.
class SignInCulture : public PlayerDataTest {};

TEST_F(SignInCulture, ACalendarWrittenInAnotherCultureIsKeptInItsOwnForm) {
  fake->setCultureName("zh-TW");
  mgr().InitData();
  const std::string taiwanMonday = *mgr().RewardDatas.find(1)->claimDate;
  EXPECT_EQ(taiwanMonday, *dotnet::FormatDateTime(dotnet::DateTime::Of(2026, 1, 5), "G",
                                                  *dotnet::CultureInfo::GetCultureInfo("zh-TW")));
  const auto calendar = mgr().RewardDatas.pairs();

  // Drops the managers so that the next start reads the culture again; changing the name alone
  // would leave the culture already read in use.
  ResetManagersForTests();
  fake->setCultureName("en-US");
  mgr().InitData();
  EXPECT_EQ(mgr().RewardDatas.pairs(), calendar) << "not drawn again, and not rewritten in en-US";
  EXPECT_EQ(mgr().RewardDatas.find(1)->claimDate, taiwanMonday);
  // Slot 3 is the fixture's Wednesday. Being claimable shows that its zh-TW text is still
  // recognised as today under en-US.
  EXPECT_TRUE(mgr().CanClaimReward(mgr().RewardDatas.find(3)));
  EXPECT_FALSE(mgr().NeedNewWeek());
}

TEST_F(SignInCulture, TodayIsWrittenInTheDeviceCulture) {
  fake->setCultureName("zh-TW");
  mgr().InitData();
  const RewardData* wednesday = mgr().RewardDatas.find(3);
  EXPECT_EQ(wednesday->claimDate, *dotnet::FormatDateTime(dotnet::DateTime::Of(2026, 1, 7), "G",
                                                          *dotnet::CultureInfo::GetCultureInfo("zh-TW")));
  EXPECT_TRUE(mgr().CanClaimReward(wednesday));
  // Monday lies before today and is unclaimed, so its date text must also be readable as a past
  // day.
  EXPECT_TRUE(mgr().CanMakeUpSignInEligible(mgr().RewardDatas.find(1)));
}

}  // namespace
}  // namespace qm::test
