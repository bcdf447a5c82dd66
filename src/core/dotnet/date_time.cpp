/*
 * Keeps a date as one tick count and works out calendar parts on demand. civilOf splits ticks into
 * year, month and day, and FromParts does the reverse; both rely on the cumulative day table and
 * the leap-year rule. Clock times pass through fromUtcTime, which moves them from the Unix epoch
 * to this scale. Arithmetic stops at the ends of the range, whereas FromParts and FromTicks return
 * none for input outside it.
 */
#include "core/dotnet/date_time.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/clock.h"

namespace qm::dotnet {
namespace {

// Row 1 is for leap years. The 13th entry is the year's length, so a month's length is the
// difference of two neighbours, December included.
constexpr int kDaysBefore[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

std::int64_t daysBeforeYear(int year) {
  // For 1970, y is 1969: 718685 + 492 - 19 + 4 = 719162 days.
  const std::int64_t y = year - 1;
  return y * 365 + y / 4 - y / 100 + y / 400;
}

struct Civil {
  int year, month, day, dayOfYear;
};

Civil civilOf(std::int64_t ticks) {
  std::int64_t n = ticks / kTicksPerDay;  // days since 0001-01-01
  const std::int64_t y400 = n / 146097;
  n -= y400 * 146097;
  std::int64_t y100 = n / 36524;
  // The last day of a 400-year cycle leaves n = 146096, which divides to 4; it still belongs to
  // the fourth century, index 3.
  if (y100 == 4) y100 = 3;
  n -= y100 * 36524;
  const std::int64_t y4 = n / 1461;
  n -= y4 * 1461;
  std::int64_t y1 = n / 365;
  // Likewise 31 December of a leap year: 1460 / 365 is 4, but the day is in the fourth year.
  if (y1 == 4) y1 = 3;
  n -= y1 * 365;
  const int year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
  const int leap = DateTime::IsLeapYear(year) ? 1 : 0;
  // n is now the zero-based day of the year. In a common year n = 59 passes 31 and 59, stopping at
  // month 3, day 1.
  int month = 1;
  while (n >= kDaysBefore[leap][month]) ++month;
  return Civil{year, month, static_cast<int>(n - kDaysBefore[leap][month - 1] + 1), static_cast<int>(n + 1)};
}

DateTime fromUtcTime(UtcTime t, int offsetMinutes) {
  // 0001-01-01 to 1970-01-01 is 719162 days.
  const std::int64_t micros = t.time_since_epoch().count() + static_cast<std::int64_t>(offsetMinutes) * 60'000'000;
  const std::int64_t ticks = 719162LL * kTicksPerDay + micros * 10;
  return DateTime::FromTicks(std::clamp<std::int64_t>(ticks, 0, DateTime::kMaxTicks)).value_or(DateTime());
}

}  // namespace

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  const int leap = IsLeapYear(year) ? 1 : 0;
  return kDaysBefore[leap][month] - kDaysBefore[leap][month - 1];
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    return std::nullopt;
  }
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999) {
    return std::nullopt;
  }
  const int leap = IsLeapYear(year) ? 1 : 0;
  const std::int64_t days = daysBeforeYear(year) + kDaysBefore[leap][month - 1] + day - 1;
  return DateTime(days * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute +
                  second * kTicksPerSecond + millisecond * kTicksPerMillisecond);
}

DateTime DateTime::Of(int year, int month, int day, int hour, int minute, int second) {
  return FromParts(year, month, day, hour, minute, second).value_or(DateTime());
}

std::optional<DateTime> DateTime::FromTicks(std::int64_t ticks) {
  if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
  return DateTime(ticks);
}

DateTime DateTime::Now() {
  const Clock& c = clock();
  // One reading serves both the time and its offset, so they cannot fall on different sides of a
  // zone change.
  const UtcTime t = c.utcNow();
  return fromUtcTime(t, c.zone().offsetMinutesAt(t));
}

DateTime DateTime::UtcNow() { return fromUtcTime(clock().utcNow(), 0); }

int DateTime::Year() const { return civilOf(ticks_).year; }
int DateTime::Month() const { return civilOf(ticks_).month; }
int DateTime::Day() const { return civilOf(ticks_).day; }
int DateTime::DayOfYear() const { return civilOf(ticks_).dayOfYear; }

DateTime DateTime::AddTicks(std::int64_t ticks) const {
  // Comparing with the room left, not with the sum, keeps a large addition from overflowing.
  if (ticks > 0 && ticks_ > kMaxTicks - ticks) return DateTime(kMaxTicks);
  if (ticks < 0 && ticks_ < -ticks) return DateTime(0);
  return DateTime(ticks_ + ticks);
}

DateTime DateTime::AddSeconds(double seconds) const {
  // .NET rounds the added amount to whole milliseconds.
  const double ms = std::round(seconds * 1000.0);
  return AddTicks(static_cast<std::int64_t>(ms) * kTicksPerMillisecond);
}

DateTime DateTime::AddMonths(int months) const {
  const Civil c = civilOf(ticks_);
  // Months are counted through: 2023-01-31 plus one month is 24277, giving year 2023, month 2, and
  // the day is cut to 28.
  const int total = c.year * 12 + (c.month - 1) + months;
  const int year = std::clamp(total / 12, 1, 9999);
  // Past either end the result lands in January of year 1 or December of 9999.
  const int month = total / 12 < 1 ? 1 : total / 12 > 9999 ? 12 : total % 12 + 1;
  const int day = std::min(c.day, DaysInMonth(year, month));
  // The parts are already valid, so FromParts has a value here; it gives midnight, and the time of
  // day is added back.
  return DateTime(FromParts(year, month, day)->ticks_ + ticks_ % kTicksPerDay);
}

}  // namespace qm::dotnet
