/*
 * Packs a date and time into one decimal number whose order follows the calendar.
 */
#include "core/static_utility.h"

#include <string>

#include "core/dotnet/date_format.h"
#include "engine/log.h"

namespace qm {

std::int64_t StaticUtility::DateTimeToLong(const dotnet::DateTime& time) {
  log::info("1dateAsInt-FinishedDate" + dotnet::ToString(time));
  // The year is widened first because 2026 * 100000000 does not fit in 32 bits.
  const std::int64_t value = static_cast<std::int64_t>(time.Year()) * 100000000 + time.Month() * 1000000LL +
                             time.Day() * 10000LL + time.Hour() * 100LL + time.Minute();
  log::info("2dateAsInt-FinishedDate" + std::to_string(value));
  return value;
}

}  // namespace qm
