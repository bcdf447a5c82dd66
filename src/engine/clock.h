#pragma once
// One clock behind real time and wall-clock time, so tests can move both at will.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace qm {

using UtcTime = std::chrono::sys_time<std::chrono::microseconds>;

// A broken-down local date and time.
struct LocalDateTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, microsecond = 0;
  int weekday = 4;        // 0 = Sunday ... 6 = Saturday
  int dayOfYear = 1;      // 1-based
  int offsetMinutes = 0;  // local minus UTC at that instant
  bool dst = false;
};

// A time zone: a fixed offset, a named zone from the system's zone database, or the system's own zone.
class TimeZone {
 public:
  static TimeZone utc();
  static TimeZone fixed(int offsetMinutes);
  // Names like "Asia/Shanghai"; returns false when the name is malformed or unknown.
  static bool named(const std::string& name, TimeZone& out);
  static TimeZone system();

  const std::string& id() const { return id_; }
  int offsetMinutesAt(UtcTime t) const;
  LocalDateTime toLocal(UtcTime t) const;
  // Local wall time to UTC; for a time that exists twice (clocks go back) the earlier instant wins.
  UtcTime fromLocal(int year, int month, int day, int hour, int minute, int second, int microsecond = 0) const;

 private:
  enum class Kind { Fixed, Named, System };
  Kind kind_ = Kind::Fixed;
  int fixedOffset_ = 0;
  std::string id_ = "UTC";
};

LocalDateTime toLocalFixed(UtcTime t, int offsetMinutes);

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since an arbitrary start; never goes back.
  virtual double monotonicSeconds() const = 0;
  virtual UtcTime utcNow() const = 0;
  virtual TimeZone zone() const = 0;
  LocalDateTime localNow() const { return zone().toLocal(utcNow()); }
};

class SystemClock final : public Clock {
 public:
  SystemClock();
  double monotonicSeconds() const override;
  UtcTime utcNow() const override;
  TimeZone zone() const override { return zone_; }

 private:
  std::chrono::steady_clock::time_point start_;
  TimeZone zone_;
};

// A clock that moves only when told to. Advancing moves real and wall time together; setting the wall time
// jumps it alone (forwards or back), as a user changing the phone's clock does.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(UtcTime start = defaultStart(), TimeZone zone = TimeZone::utc());
  static UtcTime defaultStart();  // 2026-01-05 09:00:00 UTC, a Monday

  double monotonicSeconds() const override;
  UtcTime utcNow() const override;
  TimeZone zone() const override;

  void advance(double seconds);
  void setUtc(UtcTime t);
  void setLocal(int year, int month, int day, int hour, int minute, int second);
  void setZone(TimeZone z);

 private:
  mutable std::mutex mutex_;
  double monotonic_ = 0;
  UtcTime utc_;
  TimeZone zone_;
};

// The clock the engine and the app read. Defaults to the system clock.
Clock& clock();
// Null returns to the default clock: a new one from the maker below.
void setClock(std::shared_ptr<Clock> c);
// Chooses what the default clock is (the system clock unless a host says otherwise: the test binary runs every
// test on a virtual clock, so none reads the real date), and makes a new one current.
void setDefaultClock(std::function<std::shared_ptr<Clock>()> make);
std::shared_ptr<Clock> sharedClock();

}  // namespace qm
