#pragma once
// A date and time as the app's saved texts and keys think of them: a local wall-clock value counted in
// ticks of 100 ns from 0001-01-01 00:00, without a zone, with the calendar arithmetic the rules need.
// "Now" always comes from the engine's one clock, so tests move it at will.
#include <compare>
#include <cstdint>
#include <optional>

namespace qm::dotnet {

inline constexpr std::int64_t kTicksPerMillisecond = 10'000;
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

struct TimeSpan {
  std::int64_t ticks = 0;

  double TotalDays() const { return static_cast<double>(ticks) / kTicksPerDay; }
  double TotalHours() const { return static_cast<double>(ticks) / kTicksPerHour; }
  double TotalMinutes() const { return static_cast<double>(ticks) / kTicksPerMinute; }
  double TotalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
  auto operator<=>(const TimeSpan&) const = default;
};

enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
 public:
  static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

  constexpr DateTime() = default;
  // None for a date or time that does not exist (month 13, 30 February, hour 24, year 0 ...).
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                           int second = 0, int millisecond = 0);
  // For values known to be valid; an invalid one gives 0001-01-01.
  static DateTime Of(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  static std::optional<DateTime> FromTicks(std::int64_t ticks);

  // The local time now, and UTC now, from the engine's clock.
  static DateTime Now();
  static DateTime UtcNow();

  std::int64_t Ticks() const { return ticks_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>((ticks_ / kTicksPerHour) % 24); }
  int Minute() const { return static_cast<int>((ticks_ / kTicksPerMinute) % 60); }
  int Second() const { return static_cast<int>((ticks_ / kTicksPerSecond) % 60); }
  int Millisecond() const { return static_cast<int>((ticks_ / kTicksPerMillisecond) % 1000); }
  // The ticks within the second, 0 to 9 999 999.
  int SubSecondTicks() const { return static_cast<int>(ticks_ % kTicksPerSecond); }
  DayOfWeek GetDayOfWeek() const { return static_cast<DayOfWeek>((ticks_ / kTicksPerDay + 1) % 7); }
  int DayOfYear() const;
  // The same day at 00:00.
  DateTime Date() const { return DateTime(ticks_ - ticks_ % kTicksPerDay); }
  TimeSpan TimeOfDay() const { return TimeSpan{ticks_ % kTicksPerDay}; }

  // Whole days, clamped to the representable range.
  DateTime AddDays(int days) const { return AddTicks(static_cast<std::int64_t>(days) * kTicksPerDay); }
  DateTime AddMinutes(int minutes) const { return AddTicks(static_cast<std::int64_t>(minutes) * kTicksPerMinute); }
  DateTime AddSeconds(double seconds) const;
  DateTime AddTicks(std::int64_t ticks) const;
  // Month arithmetic as .NET does it: the day is cut to the end of a shorter month.
  DateTime AddMonths(int months) const;

  TimeSpan operator-(const DateTime& other) const { return TimeSpan{ticks_ - other.ticks_}; }
  auto operator<=>(const DateTime&) const = default;

  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

 private:
  constexpr explicit DateTime(std::int64_t ticks) : ticks_(ticks) {}
  std::int64_t ticks_ = 0;
};

}  // namespace qm::dotnet
