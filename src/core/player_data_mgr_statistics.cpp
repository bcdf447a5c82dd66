// Focus records by period: the key back to a date, the week and period boundaries, and the sums per
// product kind that the statistics screen shows.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/dotnet/culture_info.h"
#include "core/dotnet/date_format.h"
#include "core/dotnet/date_time.h"
#include "core/player_data_mgr.h"
#include "engine/log.h"

namespace qm {
namespace {

// Sums wrap like the app's unchecked int32 arithmetic instead of overflowing.
std::int32_t wrappingAdd(std::int32_t a, std::int32_t b) {
  // Unsigned addition wraps modulo 2^32, so 2147483647 + 1 gives -2147483648 here, where a plain
  // signed sum would be undefined behaviour.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

struct DateRange {
  dotnet::DateTime from;
  dotnet::DateTime to;  // included
};

DateRange rangeOf(StatisticPeriod period, const dotnet::DateTime& today) {
  switch (period) {
    case StatisticPeriod::Day:
      // Today and tomorrow: a record can only carry a later date when the clock was moved back.
      return {today, today.AddDays(1)};
    case StatisticPeriod::Week: {
      const dotnet::DateTime monday = PlayerDataMgr::GetStartOfWeek(today);
      return {monday, monday.AddDays(6)};
    }
    case StatisticPeriod::Month: {
      const dotnet::DateTime first = dotnet::DateTime::Of(today.Year(), today.Month(), 1);
      // Stepping back a day from the first of the next month finds the last day whatever the
      // month's length: 1 February 2024 goes to 1 March, then to 29 February.
      return {first, first.AddMonths(1).AddDays(-1)};
    }
    case StatisticPeriod::Year:
      return {dotnet::DateTime::Of(today.Year(), 1, 1), dotnet::DateTime::Of(today.Year(), 12, 31)};
  }
  // Reached when the value matches none of the cases, such as a stray integer cast to the enum;
  // the range is then today alone.
  return {today, today};
}

}  // namespace

// A key is the finishing time written as one decimal number: 202403051430 is 5 March 2024, 14:30.
// Digits that form no such date give an empty result, which GetDataInRange logs and skips.
std::optional<dotnet::DateTime> PlayerDataMgr::ParseLongToDateTime(std::int64_t dateTimeLong) {
  std::string digits = std::to_string(dateTimeLong);
  // An integer keeps no leading zeros, so they are put back to fill the twelve places of the
  // format.
  if (digits.size() < 12) digits.insert(0, 12 - digits.size(), '0');
  return dotnet::ParseExactDateTime(digits, "yyyyMMddHHmm", dotnet::CultureInfo::InvariantCulture());
}

dotnet::DateTime PlayerDataMgr::GetStartOfWeek(const dotnet::DateTime& date) {
  // Sunday counts as 0 in DayOfWeek, so the shift by 6 makes Monday 0 and Sunday 6: a Wednesday
  // (3) gives 9 % 7 = 2 days back.
  const int sinceMonday = (static_cast<int>(date.GetDayOfWeek()) + 6) % 7;
  return date.AddDays(-sinceMonday).Date();
}

// Both ends are cut to midnight and so is each record's time, so the last day counts in full,
// including a record finished at 23:50. A start after the end yields an empty list.
std::vector<FocusData> PlayerDataMgr::GetDataInRange(const dotnet::DateTime& startDate,
                                                     const dotnet::DateTime& endDate) const {
  const dotnet::DateTime first = startDate.Date();
  const dotnet::DateTime last = endDate.Date();
  std::vector<FocusData> inRange;
  for (const auto& entry : FocusDatas) {
    const auto finished = ParseLongToDateTime(entry.key);
    if (!finished) {
      log::warning("GetDataInRange: focus record key " + std::to_string(entry.key) + " is not a date; skipped");
      continue;
    }
    const dotnet::DateTime day = finished->Date();
    if (day >= first && day <= last) inRange.push_back(entry.value);
  }
  return inRange;
}

TableMap<std::string, FocusData> PlayerDataMgr::GetStatisticsByProductType(StatisticPeriod period) const {
  const DateRange range = rangeOf(period, dotnet::DateTime::Now().Date());
  TableMap<std::string, FocusData> byKind;
  for (const FocusData& record : GetDataInRange(range.from, range.to)) {
    if (!record.productType || record.productType->empty()) continue;
    // The pointer refers to the entry inside byKind, so the additions below change the stored sum
    // directly.
    if (FocusData* sum = byKind.find(*record.productType)) {
      sum->FocusMinute = wrappingAdd(sum->FocusMinute, record.FocusMinute);
      sum->productNormalNum = wrappingAdd(sum->productNormalNum, record.productNormalNum);
      sum->productBonusNum = wrappingAdd(sum->productBonusNum, record.productBonusNum);
      sum->experience = wrappingAdd(sum->experience, record.experience);
      continue;
    }
    // The first record of a kind starts its sum. Only the kind and the four summed fields are
    // copied, because the rest belongs to a single record and means nothing in a total.
    FocusData first;
    first.productType = record.productType;
    first.FocusMinute = record.FocusMinute;
    first.productNormalNum = record.productNormalNum;
    first.productBonusNum = record.productBonusNum;
    first.experience = record.experience;
    byKind.tryAdd(*record.productType, std::move(first));
  }
  return byKind;
}

}  // namespace qm
