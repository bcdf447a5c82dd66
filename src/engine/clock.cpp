/*
 * Converts between UTC instants and local dates, and holds the process's current clock. Both
 * directions of conversion rest on the zone's offset at an instant: a fixed zone answers from a
 * stored number, the others ask the C library under one lock. The virtual clock guards its times
 * and zone with a mutex of its own. The current clock sits in a static slot, filled on first use
 * by a maker that can be replaced.
 */
#include "engine/clock.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>

namespace qm {
namespace {

using namespace std::chrono;

// The C library's zone conversion reads the process-wide TZ; every use goes through this lock.
std::mutex& tzMutex() {
  static std::mutex m;
  return m;
}

// With a name, TZ is switched for one localtime_r call and then put back, or removed if it was
// unset. A null name leaves TZ alone and so reads the system's zone.
int systemOffsetMinutes(UtcTime t, const char* tzName) {
  std::lock_guard lock(tzMutex());
  std::string saved;
  const char* old = std::getenv("TZ");
  bool hadOld = old != nullptr;
  // Copied because setenv below may invalidate the pointer getenv returned.
  if (hadOld) saved = old;
  if (tzName) {
    setenv("TZ", tzName, 1);
    tzset();
  }
  // Floor rather than truncation, so instants before 1970 do not round up to the next second.
  std::time_t secs = static_cast<std::time_t>(floor<seconds>(t).time_since_epoch().count());
  std::tm tm{};
  localtime_r(&secs, &tm);
  if (tzName) {
    if (hadOld) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
  }
  return static_cast<int>(tm.tm_gmtoff / 60);
}

// The name becomes part of a path under the zone directory, so absolute names and ".." are
// refused.
bool validZoneName(const std::string& name) {
  if (name.empty() || name.size() > 64 || name.front() == '/' || name.find("..") != std::string::npos) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '-' || c == '+';
  });
}

}  // namespace

LocalDateTime toLocalFixed(UtcTime t, int offsetMinutes) {
  // Shifts the instant and reads the result as if it were UTC: 23:30 with an offset of 120 becomes
  // 01:30 on the next day.
  auto local = t + minutes(offsetMinutes);
  auto day = floor<days>(local);
  year_month_day ymd{day};
  auto rest = local - day;
  LocalDateTime out;
  out.year = static_cast<int>(ymd.year());
  out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  auto hms = hh_mm_ss<microseconds>(rest);
  out.hour = static_cast<int>(hms.hours().count());
  out.minute = static_cast<int>(hms.minutes().count());
  out.second = static_cast<int>(hms.seconds().count());
  out.microsecond = static_cast<int>(hms.subseconds().count());
  out.weekday = static_cast<int>(weekday{day}.c_encoding());
  out.dayOfYear = static_cast<int>((day - sys_days{ymd.year() / January / 1}).count()) + 1;
  out.offsetMinutes = offsetMinutes;
  return out;
}

TimeZone TimeZone::utc() { return fixed(0); }

TimeZone TimeZone::fixed(int offsetMinutes) {
  TimeZone z;
  z.kind_ = Kind::Fixed;
  z.fixedOffset_ = offsetMinutes;
  if (offsetMinutes == 0) {
    z.id_ = "UTC";
  } else {
    int a = std::abs(offsetMinutes);
    char buf[16];
    // The sign comes from the whole offset because the hours alone can lose it: -30 gives
    // "UTC-00:30".
    std::snprintf(buf, sizeof buf, "UTC%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', a / 60, a % 60);
    z.id_ = buf;
  }
  return z;
}

bool TimeZone::named(const std::string& name, TimeZone& out) {
  if (!validZoneName(name)) return false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::path("/usr/share/zoneinfo") / name, ec)) return false;
  out = TimeZone{};
  out.kind_ = Kind::Named;
  out.id_ = name;
  return true;
}

TimeZone TimeZone::system() {
  TimeZone z;
  z.kind_ = Kind::System;
  const char* tz = std::getenv("TZ");
  z.id_ = tz && *tz ? tz : "local";
  return z;
}

int TimeZone::offsetMinutesAt(UtcTime t) const {
  switch (kind_) {
    case Kind::Fixed: return fixedOffset_;
    case Kind::Named: return systemOffsetMinutes(t, id_.c_str());
    case Kind::System: return systemOffsetMinutes(t, nullptr);
  }
  return 0;
}

LocalDateTime TimeZone::toLocal(UtcTime t) const {
  int off = offsetMinutesAt(t);
  LocalDateTime out = toLocalFixed(t, off);
  // Daylight time is whatever differs from the smaller of the offsets half a year apart.
  int other = offsetMinutesAt(t + hours(24 * 182));
  // In a zone with 60 in winter and 120 in summer, July compares 120 with 60 and is daylight time;
  // January has 60 against 120 on both sides and is not. Equal offsets skip the third lookup.
  out.dst = off > other || (off != other && off > offsetMinutesAt(t - hours(24 * 182)));
  return out;
}

UtcTime TimeZone::fromLocal(int year, int month, int day, int hour, int minute, int second, int microsecond) const {
  sys_days d{std::chrono::year{year} / month / day};
  UtcTime wall = UtcTime{d.time_since_epoch()} + hours(hour) + minutes(minute) + seconds(second) +
                 microseconds(microsecond);
  if (kind_ == Kind::Fixed) return wall - minutes(fixedOffset_);
  // Try the offsets in force a day either side; the earliest candidate that reads back as the same wall time
  // wins. A wall time that never happens (clocks go forward) takes the offset from before the gap.
  int before = offsetMinutesAt(wall - hours(24));
  int after = offsetMinutesAt(wall + hours(24));
  UtcTime best{};
  bool found = false;
  // Say the offset drops from 120 to 60 at 01:00 UTC. Wall time 02:30 gives 00:30 and 01:30 UTC,
  // both read back correctly, and 00:30 wins.
  for (int off : {before, after}) {
    UtcTime c = wall - minutes(off);
    if (offsetMinutesAt(c) == off && (!found || c < best)) {
      best = c;
      found = true;
    }
  }
  // When the offset rises from 60 to 120 at 01:00 UTC, 02:30 never occurs and neither candidate
  // reads back. The earlier offset then gives 01:30 UTC, shown locally as 03:30.
  return found ? best : wall - minutes(before);
}

SystemClock::SystemClock() : start_(steady_clock::now()), zone_(TimeZone::system()) {}

double SystemClock::monotonicSeconds() const {
  return duration<double>(steady_clock::now() - start_).count();
}

UtcTime SystemClock::utcNow() const { return time_point_cast<microseconds>(system_clock::now()); }

VirtualClock::VirtualClock(UtcTime start, TimeZone zone) : utc_(start), zone_(std::move(zone)) {}

UtcTime VirtualClock::defaultStart() {
  return UtcTime{sys_days{std::chrono::year{2026} / January / 5}.time_since_epoch()} + hours(9);
}

double VirtualClock::monotonicSeconds() const {
  std::lock_guard lock(mutex_);
  return monotonic_;
}

UtcTime VirtualClock::utcNow() const {
  std::lock_guard lock(mutex_);
  return utc_;
}

TimeZone VirtualClock::zone() const {
  std::lock_guard lock(mutex_);
  return zone_;
}

void VirtualClock::advance(double secs) {
  // Written as a negation so that NaN is refused along with zero and negative steps.
  if (!(secs > 0)) return;
  std::lock_guard lock(mutex_);
  monotonic_ += secs;
  // Adding 0.5 rounds to the nearest microsecond.
  utc_ += microseconds(static_cast<int64_t>(secs * 1e6 + 0.5));
}

void VirtualClock::setUtc(UtcTime t) {
  std::lock_guard lock(mutex_);
  utc_ = t;
}

void VirtualClock::setLocal(int year, int month, int day, int hour, int minute, int second) {
  // zone() and setUtc() each take the mutex, which is not recursive, so it must not be held here.
  TimeZone z = zone();
  setUtc(z.fromLocal(year, month, day, hour, minute, second));
}

void VirtualClock::setZone(TimeZone z) {
  std::lock_guard lock(mutex_);
  zone_ = std::move(z);
}

namespace {
std::function<std::shared_ptr<Clock>()>& defaultClockMaker() {
  static std::function<std::shared_ptr<Clock>()> make = [] { return std::make_shared<SystemClock>(); };
  return make;
}
std::shared_ptr<Clock>& clockSlot() {
  static std::shared_ptr<Clock> c = defaultClockMaker()();
  return c;
}
}  // namespace

// The reference lasts only while the slot or another owner keeps that clock; hold sharedClock() to
// keep it across a setClock().
Clock& clock() { return *clockSlot(); }
std::shared_ptr<Clock> sharedClock() { return clockSlot(); }
void setClock(std::shared_ptr<Clock> c) { clockSlot() = c ? std::move(c) : defaultClockMaker()(); }
void setDefaultClock(std::function<std::shared_ptr<Clock>()> make) {
  // The maker must be in place first, since setClock(nullptr) calls it at once.
  defaultClockMaker() = std::move(make);
  setClock(nullptr);
}

}  // namespace qm
