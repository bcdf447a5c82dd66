// Dates saved in the device culture's general form (sign-in slots, market time, wheel records) after the
// device culture changed between two runs: the week and its claims are kept, the times read back as they
// were written, whether the writer was remembered, forgotten (a save from before the memory) or
// remembered wrongly (the memory and the save out of step).
#include <gmock/gmock.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/dotnet/culture_info.h"
#include "core/dotnet/date_format.h"
#include "core/saved_date_text.h"
#include "sign_in_fixture.h"

namespace qm::test {
namespace {

using dotnet::CultureInfo;
using dotnet::DateTime;
using ::testing::HasSubstr;

enum class Memory { Kept, Forgotten, Wrong };

struct CulturePair {
  const char* writer;  // the device culture of the first run ("fr-FR" has no data: the invariant culture)
  const char* reader;  // the device culture of the next run
  // What the reader's culture alone makes of the Monday slot's text: Mono's own TryParse gives the same.
  const char* naiveMonday;
};

void PrintTo(const CulturePair& p, std::ostream* os) { *os << p.writer << " -> " << p.reader; }
void PrintTo(Memory m, std::ostream* os) {
  static const char* const kNames[] = {"kept", "forgotten", "wrong"};
  *os << kNames[static_cast<int>(m)];
}

const CulturePair kPairs[] = {
    {"zh-TW", "en-US", nullptr},        // "2026/1/5 上午 12:00:00": not a date to en-US
    {"en-GB", "en-US", "2026-05-01"},   // "05/01/2026 00:00:00"
    {"en-US", "en-GB", "2026-05-01"},   // "1/5/2026 12:00:00 AM"
    {"zh-CN", "zh-TW", "2026-01-05"},   // "2026/1/5 0:00:00": read right, but not as zh-TW writes it
    {"fr-FR", "en-GB", "2026-05-01"},   // "01/05/2026 00:00:00", which en-GB writes for 1 May too
    {"zh-HK", "en-US", "2026-05-01"},   // "5/1/2026 0:00:00"
};

std::string isoDay(const std::optional<DateTime>& d) {
  if (!d) return "none";
  return *dotnet::FormatDateTime(*d, "yyyy-MM-dd", CultureInfo::InvariantCulture());
}

class SavedDatesAcrossCultures : public PlayerDataTest,
                                 public ::testing::WithParamInterface<std::tuple<CulturePair, Memory>> {
 protected:
  static constexpr std::int32_t kMon = 1, kWed = 3, kThu = 4;

  // A new run of the app on a device of this culture.
  PlayerDataMgr& runOn(const char* culture) {
    ResetManagersForTests();
    fake->setCultureName(culture);
    mgr().InitData();
    return mgr();
  }
  static const char* wrongCulture(const char* writer) { return std::string(writer) == "zh-TW" ? "en-GB" : "zh-TW"; }
};

TEST_P(SavedDatesAcrossCultures, TheWeekItsClaimsAndTheTimesSurvive) {
  const auto [pair, memory] = GetParam();
  // First run, Wednesday 2026-01-07: today's slot claimed, a market offer at 10:30, a wheel payout later.
  PlayerDataMgr& first = runOn(pair.writer);
  ASSERT_TRUE(first.ClaimReward(first.RewardDatas.find(kWed)));
  first.SetMarketData(std::vector<std::int32_t>(29, 1), std::vector<std::int32_t>(29, 5));
  clockPtr->setLocal(2026, 1, 7, 14, 5, 9);
  first.AddWheelData(Item::Milk, 3, 2);
  const auto calendar = first.RewardDatas.pairs();
  const std::string mondayText = *first.RewardDatas.find(kMon)->claimDate;
  EXPECT_EQ(isoDay(dotnet::ParseDateTime(mondayText, *CultureInfo::GetCultureInfo(pair.reader))),
            pair.naiveMonday ? pair.naiveMonday : "none")
      << mondayText;

  switch (memory) {
    case Memory::Kept: break;
    case Memory::Forgotten: std::filesystem::remove(dataFile("prefs.json")); break;
    case Memory::Wrong:
      for (const char* key : {saved_dates::kSignInCalendarKey, saved_dates::kMarketTimeKey, saved_dates::kWheelRecordsKey})
        saved_dates::RememberWriter(key, *CultureInfo::GetCultureInfo(wrongCulture(pair.writer)));
      break;
  }

  // Next run, the same afternoon, with the device in the other culture.
  clockPtr->setLocal(2026, 1, 7, 15, 0, 0);
  PlayerDataMgr& next = runOn(pair.reader);
  ASSERT_EQ(CultureInfo::CurrentCulture().Name(), pair.reader);
  EXPECT_EQ(next.RewardDatas.pairs(), calendar) << "the calendar is kept, its texts exactly as written";
  DateTime monday;
  ASSERT_TRUE(next.TryGetStoredSignInWeekMonday(monday));
  EXPECT_EQ(monday, DateTime::Of(2026, 1, 5));
  EXPECT_TRUE(next.IsTodayReward(next.RewardDatas.find(kWed)));
  EXPECT_FALSE(next.CanClaimReward(next.RewardDatas.find(kWed))) << "claimed once today";
  EXPECT_FALSE(next.CanClaimReward(next.RewardDatas.find(kThu)));
  EXPECT_TRUE(next.CanMakeUpSignInEligible(next.RewardDatas.find(kMon)));
  EXPECT_EQ(next.GetMarketTime(), DateTime::Of(2026, 1, 7, 10, 30, 0));
  EXPECT_EQ(next.GetWheelRecordTime(0), DateTime::Of(2026, 1, 7, 14, 5, 9));

  // The next day, in the same run and after one more start: Thursday's slot is the one to claim.
  clockPtr->setLocal(2026, 1, 8, 9, 0, 0);
  EXPECT_TRUE(next.ClaimReward(next.RewardDatas.find(kThu)));
  PlayerDataMgr& third = runOn(pair.reader);
  EXPECT_TRUE(third.RewardDatas.find(kWed)->isClaimed);
  EXPECT_TRUE(third.RewardDatas.find(kThu)->isClaimed);
  EXPECT_EQ(*third.RewardDatas.find(kMon)->claimDate, mondayText);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<CulturePair, Memory>>& info) {
  const CulturePair& p = std::get<0>(info.param);
  std::string name = std::string(p.writer) + "_to_" + p.reader;
  for (char& c : name)
    if (c == '-') c = '_';
  static const char* const kMemory[] = {"Kept", "Forgotten", "Wrong"};
  return name + "_" + kMemory[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Pairs, SavedDatesAcrossCultures,
                         ::testing::Combine(::testing::ValuesIn(kPairs),
                                            ::testing::Values(Memory::Kept, Memory::Forgotten, Memory::Wrong)),
                         caseName);

class SavedDatesUnreadable : public SignInTest {};

// A text no culture reads: the calendar is drawn anew as for any bad date, and the claims given up are named.
TEST_F(SavedDatesUnreadable, ACalendarNoCultureReadsIsDrawnAgainAndTheLostClaimsAreLogged) {
  ASSERT_TRUE(mgr().ClaimReward(slot(kWed)));
  for (std::int32_t key = 1; key <= 9; ++key) slot(key)->claimDate = "第 " + std::to_string(key) + " 天";
  mgr().playerData.marketTime = "sometime";
  mgr().SaveData();

  PlayerDataMgr& next = restart();
  EXPECT_FALSE(next.InitData());
  EXPECT_EQ(next.RewardDatas.find(kMon)->claimDate, dateText(2026, 1, 5));
  EXPECT_FALSE(next.RewardDatas.find(kWed)->isClaimed);
  EXPECT_TRUE(logs->contains("[SignIn] the stored calendar's dates cannot be read in any known culture (slot 1: "
                             "\"第 1 天\"); the week is drawn anew, claimed slots given up: 3"));
  EXPECT_EQ(next.GetMarketTime(), std::nullopt);
  EXPECT_TRUE(logs->contains("[Market] marketTime \"sometime\" cannot be read in any known culture"));
}

}  // namespace
}  // namespace qm::test
