// The gem shop's daily ad counts (which day they belong to) and the lucky-wheel history.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/dotnet/culture_info.h"
#include "core/dotnet/date_format.h"
#include "core/dotnet/date_time.h"
#include "core/item.h"
#include "core/player_data_mgr.h"
#include "engine/log.h"
#include "support/player_data_fixture.h"

namespace qm::test {
namespace {

using AdCounts = LoadedPlayerDataTest;
using WheelHistory = LoadedPlayerDataTest;

// The first argument is the gem count and the second the coin count, and
// GetWatchAdvData_GemAndCoin fills its two out-parameters in the same order: 2 and 5 go in, 2 and
// 5 come back. The date text is fixed as year-month-day, whatever the hour.
TEST_F(AdCounts, TodaysCountsAreStoredWithTodaysDateAndSurviveARestart) {
  mgr().SetTodayWatchAdvData(2, 5);
  EXPECT_EQ(mgr().playerData.AdvTime, "2026-01-07");

  // restart() puts a new manager behind mgr(), and it holds no data until InitData reads the
  // files, so the checks below see only what reached the disk.
  restart().InitData();
  // Drops the lines logged while loading, so the comparison line found below comes from
  // IsWatchAdvDataToday.
  logs->clear();
  EXPECT_EQ(mgr().playerData.AdvTime, "2026-01-07");
  // Neither -1 is a stored count, so the two checks also prove that both out-parameters were
  // written.
  std::int32_t gem = -1, coin = -1;
  mgr().GetWatchAdvData_GemAndCoin(gem, coin);
  EXPECT_EQ(gem, 2);
  EXPECT_EQ(coin, 5);
  EXPECT_TRUE(mgr().IsWatchAdvDataToday());
  EXPECT_TRUE(hasLine(log::Level::Info, "存储的日期: 2026-01-07, 当前日期: 2026-01-07, 是否是当天: True"));
}

TEST_F(AdCounts, TheStoredDayIsNotTodayFromMidnightOn) {
  clockPtr->setLocal(2026, 1, 7, 23, 59, 59);
  mgr().SetTodayWatchAdvData(6, 6);
  // One second later, but a new calendar day: the dates are compared, not the time that has
  // passed.
  clockPtr->setLocal(2026, 1, 8, 0, 0, 0);

  EXPECT_FALSE(mgr().IsWatchAdvDataToday());
  EXPECT_TRUE(hasLine(log::Level::Info, "存储的日期: 2026-01-07, 当前日期: 2026-01-08, 是否是当天: False"));
}

TEST_F(AdCounts, ADateWrittenUnderAnotherCultureStillReadsBack) {
  // The date is written in the invariant culture and read in the current one.
  dotnet::CultureInfo::SetCurrentCulture("zh-TW");
  mgr().SetTodayWatchAdvData(1, 0);
  EXPECT_EQ(mgr().playerData.AdvTime, "2026-01-07");
  dotnet::CultureInfo::SetCurrentCulture("en-GB");
  EXPECT_TRUE(mgr().IsWatchAdvDataToday());
}

TEST_F(AdCounts, AStoredDayIsReadInTheCurrentCulture) {
  // An older text form "07/01/2026" is 7 January to a British device and 1 July to an American one.
  mgr().playerData.AdvTime = "07/01/2026";
  dotnet::CultureInfo::SetCurrentCulture("en-GB");
  EXPECT_TRUE(mgr().IsWatchAdvDataToday());
  dotnet::CultureInfo::SetCurrentCulture("en-US");
  EXPECT_FALSE(mgr().IsWatchAdvDataToday());
  // The log prints the date as it was parsed, not the stored text: under en-US "07/01/2026"
  // becomes 2026-07-01, which is why it differs from 7 January.
  EXPECT_TRUE(hasLine(log::Level::Info, "存储的日期: 2026-07-01, 当前日期: 2026-01-07, 是否是当天: False"));
}

// Absent and empty text count as "nothing stored yet" and log at Info; text that is present but
// cannot be parsed logs an Error. All three answer false.
TEST_F(AdCounts, AMissingOrUnreadableDayIsNotToday) {
  struct Case {
    OptionalString stored;
    log::Level level;
    std::string line;
  };
  const Case cases[] = {
      {std::string(), log::Level::Info, "未找到存储的日期"},
      {std::nullopt, log::Level::Info, "未找到存储的日期"},
      {std::string("not a date"), log::Level::Error, "存储的日期格式无效: not a date"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Needed in each pass, because the size check below counts every record in the log.
    logs->clear();
    mgr().playerData.AdvTime = c.stored;
    EXPECT_FALSE(mgr().IsWatchAdvDataToday());
    EXPECT_TRUE(hasLine(c.level, c.line));
    EXPECT_EQ(logs->records().size(), 1u) << "one line, and no comparison line";
  }
}

TEST_F(WheelHistory, RecordsAreKeyedInOrderOfAdditionAndSurviveARestart) {
  mgr().AddWheelData(Item::Carrot, 4, 3);
  clockPtr->setLocal(2026, 1, 7, 14, 5, 9);
  mgr().AddWheelData(Item::KaleCarrots, 2, 1);

  ASSERT_EQ(mgr().WheelDatas.count(), 2);
  ASSERT_NE(mgr().WheelDatas.find(0), nullptr);
  ASSERT_NE(mgr().WheelDatas.find(1), nullptr);
  const WheelData first = *mgr().WheelDatas.find(0);
  // The time is the en-US general form: no leading zeros in the date and a 12-hour clock, so
  // 14:05:09 is stored as 2:05:09 PM.
  EXPECT_EQ(first.time, "1/7/2026 10:30:00 AM");
  EXPECT_EQ(first.itemType, "Carrot");
  EXPECT_EQ(first.itemNum, 4);
  EXPECT_EQ(first.multiple, 3);
  EXPECT_EQ(mgr().WheelDatas.find(1)->time, "1/7/2026 2:05:09 PM");
  const std::vector<WheelData> before = mgr().GetWheelDatas();

  restart().InitData();
  const std::vector<WheelData> after = mgr().GetWheelDatas();
  // Comparing the vectors checks the order as well as the contents.
  EXPECT_EQ(after, before);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].itemType, "Carrot") << "oldest first";
  EXPECT_EQ(after[1].itemType, "KaleCarrots");
}

TEST_F(WheelHistory, AKeyClashAddsNothing) {
  // A gap in the keys: two records, and the next key (2) is taken.
  WheelData kept;
  kept.time = "1/1/2026 9:00:00 AM";
  kept.itemType = "Milk";
  kept.itemNum = 1;
  kept.multiple = 2;
  mgr().WheelDatas.set(0, kept);
  mgr().WheelDatas.set(2, kept);

  // The new key is the number of records, not the highest key plus one: keys 0 and 2 give count 2,
  // which is taken, although 3 would be free.
  mgr().AddWheelData(Item::Carrot, 4, 3);

  EXPECT_TRUE(hasLine(log::Level::Error, "AddWheelData-Key重复？2"));
  EXPECT_EQ(mgr().WheelDatas.count(), 2);
  EXPECT_EQ(*mgr().WheelDatas.find(2), kept);
}

// The history screen only shows the time text; it is never parsed, so a culture change cannot break it.
TEST_F(WheelHistory, TheTimeIsTheDevicesOwnTextAndStaysAsWritten) {
  dotnet::CultureInfo::SetCurrentCulture("zh-TW");
  mgr().AddWheelData(Item::Milk, 2, 5);
  ASSERT_NE(mgr().WheelDatas.find(0), nullptr);
  const OptionalString written = mgr().WheelDatas.find(0)->time;
  ASSERT_TRUE(written);
  const auto* zhTW = dotnet::CultureInfo::GetCultureInfo("zh-TW");
  const auto* enUS = dotnet::CultureInfo::GetCultureInfo("en-US");
  ASSERT_NE(zhTW, nullptr);
  ASSERT_NE(enUS, nullptr);
  // The fake clock has not moved since AddWheelData, so formatting Now() again gives the same
  // text.
  EXPECT_EQ(written, dotnet::FormatDateTime(dotnet::DateTime::Now(), "G", *zhTW));
  EXPECT_NE(written->find("上午"), std::string::npos) << *written;
  EXPECT_EQ(dotnet::ParseDateTime(*written, *enUS), std::nullopt) << "an en-US reader cannot take it";

  restart().InitData();  // the fake device answers en-US again
  // Without this guard the last check would prove nothing: the text has to come back unchanged
  // under a culture other than the one it was written in.
  ASSERT_EQ(dotnet::CultureInfo::CurrentCulture().Name(), "en-US");
  EXPECT_EQ(mgr().GetWheelDatas().at(0).time, written);
}

}  // namespace
}  // namespace qm::test
