#pragma once
// Small helpers shared by the focus records and their readers.
#include <cstdint>

#include "core/dotnet/date_time.h"

namespace qm {

struct StaticUtility {
  // The local date and time as the twelve digits yyyyMMddHHmm read as one number: 2026-01-05 09:07 gives
  // 202601050907. Logs "1dateAsInt-FinishedDate" with the date's default text, then
  // "2dateAsInt-FinishedDate" with the number.
  static std::int64_t DateTimeToLong(const dotnet::DateTime& time);
};

}  // namespace qm
