// The per-day counter of finished to-do items and the period counts read from it.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dotnet/composite_format.h"
#include "core/dotnet/culture_info.h"
#include "engine/log.h"
#include "todo/todo_data_mgr.h"

namespace qm {
namespace {

using dotnet::DateTime;

std::int32_t clampToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

constexpr std::string_view kDayItem = "{0:yyyy-MM-dd}";
constexpr std::string_view kCountItem = "{1}";

// A counter line: `format` holds "{0:yyyy-MM-dd}" for the day and "{1}" for the count, formatted as
// String.Format does with the current culture.
void logDayCount(std::string_view format, std::int32_t dayKey, std::int32_t count) {
  const std::optional<DateTime> day = DateTime::FromParts(dayKey / 10000, dayKey / 100 % 100, dayKey % 100);
  if (day) {
    const dotnet::FormatArg args[] = {*day, count};
    if (std::optional<std::string> line =
            dotnet::TryFormatComposite(format, args, dotnet::CultureInfo::CurrentCulture())) {
      log::info(*line);
      return;
    }
  }
  // A hand-edited key that names no date: show its digits in the same places.
  std::string line(format);
  if (std::size_t at = line.find(kDayItem); at != std::string::npos) {
    line.replace(at, kDayItem.size(), std::to_string(dayKey));
  }
  if (std::size_t at = line.find(kCountItem); at != std::string::npos) {
    line.replace(at, kCountItem.size(), std::to_string(count));
  }
  log::info(line);
}

// Counts are whole items: a count below 1 would leave entries at 0 or below.
bool positiveCount(const char* operation, std::int32_t count) {
  if (count > 0) return true;
  log::warning(std::string("[TodoDataMgr] ") + operation + " ignores the count " + std::to_string(count));
  return false;
}

// Takes `count` from the entry of `dayKey`, dropping it at 0; returns what is left.
std::int32_t takeFrom(DotNetDictionary<std::int32_t, std::int32_t>& counts, std::int32_t dayKey,
                      std::int32_t count) {
  std::int32_t* entry = counts.find(dayKey);
  const std::int32_t left = clampToInt32(static_cast<std::int64_t>(*entry) - count);
  if (left == 0) {
    counts.remove(dayKey);
  } else {
    *entry = left;
  }
  return left;
}

}  // namespace

std::int32_t TodoDataMgr::DayKey(const DateTime& date) {
  return date.Year() * 10000 + date.Month() * 100 + date.Day();
}

void TodoDataMgr::AddTask(std::int32_t count) {
  if (!positiveCount("AddTask", count)) return;
  const std::int32_t today = DayKey(DateTime::Now());
  const std::int32_t* entry = taskDictionary.find(today);
  const std::int32_t total = clampToInt32(static_cast<std::int64_t>(entry ? *entry : 0) + count);
  taskDictionary.set(today, total);
  logDayCount("任务增加：{0:yyyy-MM-dd} -> 当前计数: {1}", today, total);
}

bool TodoDataMgr::RemoveTask(std::int32_t count) {
  if (!positiveCount("RemoveTask", count)) return false;
  const std::int32_t today = DayKey(DateTime::Now());
  if (const std::int32_t* entry = taskDictionary.find(today); entry && *entry >= count) {
    logDayCount("任务减少：{0:yyyy-MM-dd} -> 剩余计数: {1}", today, takeFrom(taskDictionary, today, count));
    return true;
  }

  // Today has too few: take it back from the latest earlier day that has enough, which need not be the
  // day the item was ticked off.
  std::vector<std::int32_t> earlier;
  for (const auto& entry : taskDictionary) {
    if (entry.key < today) earlier.push_back(entry.key);
  }
  std::sort(earlier.begin(), earlier.end(), std::greater<>());
  for (std::int32_t day : earlier) {
    if (*taskDictionary.find(day) >= count) {
      logDayCount("任务减少（向前追溯）：{0:yyyy-MM-dd} -> 剩余计数: {1}", day, takeFrom(taskDictionary, day, count));
      return true;
    }
  }
  log::warning("所有日期的任务数量都不足，无法完成减少操作");
  return false;
}

std::int32_t TodoDataMgr::GetDailyCount(const DateTime& date) const {
  const std::int32_t* entry = taskDictionary.find(DayKey(date));
  return entry ? *entry : 0;
}

std::int32_t TodoDataMgr::GetTodayCount() const { return GetDailyCount(DateTime::Now()); }

std::int32_t TodoDataMgr::GetCountInRange(const DateTime& startDate, const DateTime& endDate) const {
  const std::int32_t first = DayKey(startDate);
  const std::int32_t last = DayKey(endDate);
  std::int64_t sum = 0;  // wide, so that hand-edited counts cannot overflow the sum
  for (const auto& entry : taskDictionary) {
    if (entry.key >= first && entry.key <= last) sum += entry.value;
  }
  return clampToInt32(sum);
}

std::int32_t TodoDataMgr::GetWeeklyCount() const {
  const DateTime today = DateTime::Now().Date();
  const int dayOfWeek = static_cast<int>(today.GetDayOfWeek());  // Sunday 0 ... Saturday 6
  const int sinceMonday = dayOfWeek == 0 ? 6 : dayOfWeek - 1;
  return GetCountInRange(today.AddDays(-sinceMonday), today);
}

std::int32_t TodoDataMgr::GetMonthlyCount() const {
  const DateTime today = DateTime::Now();
  return GetCountInRange(DateTime::Of(today.Year(), today.Month(), 1), today);
}

std::int32_t TodoDataMgr::GetYearlyCount() const {
  const DateTime today = DateTime::Now();
  return GetCountInRange(DateTime::Of(today.Year(), 1, 1), today);
}

std::int32_t TodoDataMgr::GetFinishedTodoDatasCount(StatisticPeriod period) const {
  switch (period) {
    case StatisticPeriod::Week: return GetWeeklyCount();
    case StatisticPeriod::Month: return GetMonthlyCount();
    case StatisticPeriod::Year: return GetYearlyCount();
    case StatisticPeriod::Day: break;
  }
  return GetTodayCount();
}

}  // namespace qm
