#pragma once
// The periods of the statistics and the to-do counts. Weeks start on Monday everywhere.

namespace qm {

enum class StatisticPeriod { Day = 0, Week = 1, Month = 2, Year = 3 };

}  // namespace qm
