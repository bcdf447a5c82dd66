// The calendar arithmetic under every saved date, the one "now", and the minute keys of focus records.
#include "core/dotnet/date_time.h"

#include <gtest/gtest.h>

#include "core/static_utility.h"
#include "support/engine_fixture.h"

namespace qm::test {
namespace {

using dotnet::DateTime;
using dotnet::DayOfWeek;

TEST(DateTime, CivilDatesRoundTripAcrossTheCalendar) {
  struct Case {
    int y, m, d;
    DayOfWeek weekday;
    int dayOfYear;
  };
  // The rows sit on the leap year rules and the ends of the range. February 29 is day 60 (31 +
  // 29), and December 31 is day 366 in 2028 but 365 in 2026.
  const Case cases[] = {
      {1, 1, 1, DayOfWeek::Monday, 1},        {1900, 1, 1, DayOfWeek::Monday, 1},
      {1970, 1, 1, DayOfWeek::Thursday, 1},   {2000, 2, 29, DayOfWeek::Tuesday, 60},
      {2026, 1, 5, DayOfWeek::Monday, 5},     {2026, 12, 31, DayOfWeek::Thursday, 365},
      {2028, 2, 29, DayOfWeek::Tuesday, 60},  {2028, 12, 31, DayOfWeek::Sunday, 366},
      {9999, 12, 31, DayOfWeek::Friday, 365},
  };
  for (const Case& c : cases) {
    // A time just short of midnight with a small millisecond part, so an error in splitting the
    // ticks would show up as a wrong day or a lost 7 ms.
    const auto t = DateTime::FromParts(c.y, c.m, c.d, 23, 59, 58, 7);
    ASSERT_TRUE(t) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(t->Year(), c.y);
    EXPECT_EQ(t->Month(), c.m);
    EXPECT_EQ(t->Day(), c.d);
    EXPECT_EQ(t->Hour(), 23);
    EXPECT_EQ(t->Minute(), 59);
    EXPECT_EQ(t->Second(), 58);
    EXPECT_EQ(t->Millisecond(), 7);
    EXPECT_EQ(t->GetDayOfWeek(), c.weekday) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(t->DayOfYear(), c.dayOfYear);
    EXPECT_EQ(t->Date(), DateTime::Of(c.y, c.m, c.d));
  }
  // A tick is 100 ns counted from 0001-01-01, so this is 719162 days times 864000000000 ticks a
  // day.
  EXPECT_EQ(DateTime::FromParts(1970, 1, 1)->Ticks(), 621355968000000000) << ".NET's ticks of the Unix epoch";
}

TEST(DateTime, ImpossibleDatesAreRefused) {
  // Each tuple breaks one limit: February 29 in a common year, month 13, April 31, a year on
  // either side of 1 to 9999, and hour 24. 1900 divides by 100 but not by 400, so it has no
  // February 29 either.
  for (auto [y, m, d, h] : {std::tuple{2026, 2, 29, 0}, std::tuple{2026, 13, 1, 0}, std::tuple{2026, 4, 31, 0},
                            std::tuple{0, 1, 1, 0}, std::tuple{10000, 1, 1, 0}, std::tuple{2026, 1, 1, 24},
                            std::tuple{1900, 2, 29, 0}}) {
    EXPECT_FALSE(DateTime::FromParts(y, m, d, h)) << y << "-" << m << "-" << d << " " << h;
  }
}

TEST(DateTime, ArithmeticFollowsTheCalendar) {
  EXPECT_EQ(DateTime::Of(2028, 2, 28).AddDays(1), DateTime::Of(2028, 2, 29));
  EXPECT_EQ(DateTime::Of(2026, 12, 31, 23, 59, 0).AddMinutes(1), DateTime::Of(2027, 1, 1));
  EXPECT_EQ(DateTime::Of(2026, 1, 31).AddMonths(1), DateTime::Of(2026, 2, 28)) << "cut to the month's end";
  EXPECT_EQ(DateTime::Of(2026, 3, 15).AddMonths(-3), DateTime::Of(2025, 12, 15));
  // 0.0004 s is 0.4 ms, which comes to zero whole milliseconds, so the date stays equal.
  EXPECT_EQ(DateTime::Of(2026, 1, 1).AddSeconds(0.0004), DateTime::Of(2026, 1, 1)) << "whole milliseconds";
  // From noon on the 1st to midnight at the start of the 31st is 30 days less a half.
  EXPECT_DOUBLE_EQ((DateTime::Of(2026, 1, 31) - DateTime::Of(2026, 1, 1, 12, 0, 0)).TotalDays(), 29.5);
  EXPECT_EQ(DateTime::Of(1, 1, 1).AddDays(-1), DateTime::Of(1, 1, 1)) << "clamped, not wrapped";
}

class DateTimeNow : public EngineTest {};

TEST_F(DateTimeNow, NowIsTheClocksLocalTime) {
  TimeZone shanghai;
  ASSERT_TRUE(TimeZone::named("Asia/Shanghai", shanghai));
  clockPtr->setZone(shanghai);
  // Shanghai is eight hours ahead of UTC, so 23:59:59 on the last day of 2026 is already 07:59:59
  // in the new year there. Local and UTC results therefore differ in every date field.
  clockPtr->setUtc(UtcTime(std::chrono::seconds(1798761599)));  // 2026-12-31 23:59:59 UTC
  EXPECT_EQ(DateTime::Now(), DateTime::Of(2027, 1, 1, 7, 59, 59));
  EXPECT_EQ(DateTime::UtcNow(), DateTime::Of(2026, 12, 31, 23, 59, 59));
  // 61 seconds after 07:59:59 is 08:01:00. Now must ask the clock again on each call to see it.
  clockPtr->advance(61);
  EXPECT_EQ(DateTime::Now(), DateTime::Of(2027, 1, 1, 8, 1, 0));
}

TEST_F(DateTimeNow, MinuteKeysAreTheTwelveDigitsAndAreLogged) {
  // The key is year, month, day, hour and minute written side by side as one number; the 59
  // seconds are dropped, not rounded up.
  EXPECT_EQ(StaticUtility::DateTimeToLong(DateTime::Of(2026, 1, 5, 9, 7, 59)), 202601050907);
  // The year is not padded: 999 gives the eleven digits 99912312359.
  EXPECT_EQ(StaticUtility::DateTimeToLong(DateTime::Of(999, 12, 31, 23, 59, 0)), 9991231235 * 10 + 9);
  EXPECT_TRUE(logs->contains("2dateAsInt-FinishedDate202601050907"));
  EXPECT_TRUE(logs->contains("1dateAsInt-FinishedDate"));
}

}  // namespace
}  // namespace qm::test
