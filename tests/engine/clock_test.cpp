/*
 * Checks a clock that tests can move by hand, and the time zones it reads local time through,
 * against literal dates. The utc helper turns calendar fields into the UtcTime values that both
 * groups of tests compare with.
 */
#include <gtest/gtest.h>

#include "engine/clock.h"

namespace qm::test {
namespace {

using namespace std::chrono;

UtcTime utc(int y, int mo, int d, int h, int mi, int s = 0) {
  return UtcTime{sys_days{year{y} / mo / d}.time_since_epoch()} + hours(h) + minutes(mi) + seconds(s);
}

TEST(VirtualClock, AdvancingMovesRealAndWallTimeTogetherAcrossMidnightAndNewYear) {
  // 45 seconds after 23:59:30 is 00:00:15 on 1 January, so one step has to carry through every
  // field up to the year.
  VirtualClock c(utc(2026, 12, 31, 23, 59, 30), TimeZone::utc());
  c.advance(45);
  auto local = c.localNow();
  EXPECT_EQ(local.year, 2027);
  EXPECT_EQ(local.month, 1);
  EXPECT_EQ(local.day, 1);
  EXPECT_EQ(local.second, 15);
  EXPECT_EQ(local.weekday, 5);  // Friday
  EXPECT_EQ(local.dayOfYear, 1);
  EXPECT_DOUBLE_EQ(c.monotonicSeconds(), 45);
}

TEST(VirtualClock, SettingTheWallClockBackLeavesRealTimeAlone) {
  VirtualClock c(utc(2026, 3, 2, 10, 0), TimeZone::fixed(8 * 60));
  c.advance(10);
  // The fields are local time at +08:00, so 23:30 on 1 March is 15:30 UTC on the same day.
  c.setLocal(2026, 3, 1, 23, 30, 0);  // back across midnight, to a Sunday
  EXPECT_DOUBLE_EQ(c.monotonicSeconds(), 10);
  auto local = c.localNow();
  EXPECT_EQ(local.day, 1);
  EXPECT_EQ(local.hour, 23);
  EXPECT_EQ(local.weekday, 0);
  EXPECT_EQ(c.utcNow(), utc(2026, 3, 1, 15, 30));
}

TEST(VirtualClock, DefaultStartIsAMondayMorning) {
  VirtualClock c;
  EXPECT_EQ(c.localNow().weekday, 1);
}

TEST(TimeZone, FixedOffsetsAndTheirNames) {
  EXPECT_EQ(TimeZone::fixed(0).id(), "UTC");
  EXPECT_EQ(TimeZone::fixed(480).id(), "UTC+08:00");
  EXPECT_EQ(TimeZone::fixed(-210).id(), "UTC-03:30");
  // 02:00 less three and a half hours is 22:30 on the day before, which here is also the year
  // before.
  auto l = TimeZone::fixed(-210).toLocal(utc(2026, 1, 1, 2, 0));
  EXPECT_EQ(l.year, 2025);
  EXPECT_EQ(l.day, 31);
  EXPECT_EQ(l.hour, 22);
  EXPECT_EQ(l.minute, 30);
}

TEST(TimeZone, NamedZonesFollowDaylightTime) {
  TimeZone ny;
  ASSERT_TRUE(TimeZone::named("America/New_York", ny));
  EXPECT_EQ(ny.offsetMinutesAt(utc(2026, 1, 15, 12, 0)), -300);
  EXPECT_EQ(ny.offsetMinutesAt(utc(2026, 7, 15, 12, 0)), -240);
  EXPECT_TRUE(ny.toLocal(utc(2026, 7, 15, 12, 0)).dst);
  EXPECT_FALSE(ny.toLocal(utc(2026, 1, 15, 12, 0)).dst);
  // 01:30 happens twice on 2026-11-01; the earlier (daylight) one wins.
  EXPECT_EQ(ny.fromLocal(2026, 11, 1, 1, 30, 0), utc(2026, 11, 1, 5, 30));
  // 02:30 never happens on 2026-03-08; the offset from before the gap is used.
  EXPECT_EQ(ny.fromLocal(2026, 3, 8, 2, 30, 0), utc(2026, 3, 8, 7, 30));
}

TEST(TimeZone, RejectsNamesThatAreNotZones) {
  TimeZone z;
  // The names include a relative path, an absolute path, an unknown city and a name with a space
  // in it; the lookup has to refuse them by its return value.
  for (const char* bad : {"", "../etc/passwd", "/etc/localtime", "Nowhere/City", "Asia/Shang hai"})
    EXPECT_FALSE(TimeZone::named(bad, z)) << bad;
}

}  // namespace
}  // namespace qm::test
