#pragma once
// Dates the save keeps as text in the device culture's general date-and-time form: the sign-in slots, the
// market time and the lucky-wheel records. The text alone does not say which culture wrote it, and the
// same text is another date, or no date at all, to another culture: "07/01/2026 10:30:00" is 7 January to
// a British device and 1 July to the invariant culture, and a Taiwanese "2026/1/7 上午 10:30:00" means
// nothing to an American one. So the culture that wrote each such text is remembered in the preference
// store, beside the save files (whose texts stay exactly as they have always been written), and the text
// is read back with that culture.
//
// Texts the memory cannot vouch for (a save from before it, or a text the remembered culture would not
// have written) are read by the culture that explains them best. Cultures are tried in this order: the
// remembered one, the device's, the others this build has data for, the invariant culture last. The first
// that writes every text exactly as stored and whose dates fit (a time not in the future, a calendar
// week) wins; failing that, the first that writes them exactly; then the first that merely parses them
// and fits; then the first that parses them at all. A culture must at least parse the first text.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dotnet/culture_info.h"
#include "core/dotnet/date_time.h"

namespace qm::saved_dates {

// Preference keys under which the writers are remembered. Each holds runs of record keys with the culture
// that wrote them ("0=zh-TW;3=en-US": records 0 to 2 by zh-TW, 3 and later by en-US); a single text is
// record 0.
inline constexpr const char* kSignInCalendarKey = "SavedDateCulture.RewardDatas";
inline constexpr const char* kMarketTimeKey = "SavedDateCulture.marketTime";
inline constexpr const char* kWheelRecordsKey = "SavedDateCulture.WheelDatas";

// `value` in the device culture's general form, the form these texts are stored in.
std::string WriteInDeviceCulture(const dotnet::DateTime& value);

// Remembers `culture` as the writer of record `firstRecord` and every later one under `prefKey`; runs
// that started at or after `firstRecord` are forgotten (their records were written again).
void RememberWriter(const char* prefKey, const dotnet::CultureInfo& culture, std::int32_t firstRecord = 0);
// The remembered writer of `record`, or none when nothing (or a culture without data here) is remembered.
const dotnet::CultureInfo* RememberedWriter(const char* prefKey, std::int32_t record = 0);

// One culture's reading of a set of texts: a date per text (none where this culture cannot parse it).
struct Reading {
  const dotnet::CultureInfo* culture = nullptr;
  std::vector<std::optional<dotnet::DateTime>> dates;
  bool exact = false;  // the culture writes every text exactly as stored
};

// Whether the dates a culture read make sense together (a missing date is one it could not parse).
using Fits = std::function<bool(std::span<const std::optional<dotnet::DateTime>>)>;

// The reading of `texts` by their writer: `remembered` when it writes them all exactly, else the best
// culture by the order above. None when no culture parses the first text.
std::optional<Reading> ReadTexts(std::span<const std::string> texts, const dotnet::CultureInfo* remembered,
                                 const Fits& fits);

// One text that records a moment that has passed (the market time, a wheel payout), read as above with
// "not later than now" as the fit. None when no culture reads it.
std::optional<Reading> ReadPastMoment(std::string_view text, const dotnet::CultureInfo* remembered);

// A name for the log: "en-US", or "invariant".
std::string CultureLabel(const dotnet::CultureInfo& culture);

}  // namespace qm::saved_dates
