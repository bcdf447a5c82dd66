#pragma once
// A zone-less DateTime against the engine clock's time zone, for the few formats and texts that carry
// an offset ("z", "U", "...Z", "+08:00").
#include "core/dotnet/date_time.h"

namespace qm::dotnet::detail {

// Local minus UTC, in minutes, at the local time `local`.
int LocalOffsetMinutes(const DateTime& local);
// The local time of a UTC time.
DateTime UtcToLocal(const DateTime& utc);

}  // namespace qm::dotnet::detail
