/*
 * Finds the engine zone's offset for a local or a UTC time.
 */
#include "core/dotnet/date_zone.h"

#include <chrono>

#include "engine/clock.h"

namespace qm::dotnet::detail {
namespace {

// 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 719162LL * kTicksPerDay;

}  // namespace

int LocalOffsetMinutes(const DateTime& local) {
  const TimeZone zone = clock().zone();
  // The offset is looked up by UTC instant, so the local time is converted first.
  const UtcTime utc =
      zone.fromLocal(local.Year(), local.Month(), local.Day(), local.Hour(), local.Minute(), local.Second());
  return zone.offsetMinutesAt(utc);
}

DateTime UtcToLocal(const DateTime& utc) {
  // Dropping the last tick digit affects only the offset lookup; the result is built from the full
  // utc value.
  const std::int64_t micros = (utc.Ticks() - kUnixEpochTicks) / 10;
  const UtcTime t{std::chrono::microseconds(micros)};
  const int offset = clock().zone().offsetMinutesAt(t);
  return utc.AddMinutes(offset);
}

}  // namespace qm::dotnet::detail
