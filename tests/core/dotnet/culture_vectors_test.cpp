// The culture data of this build against the fields Mono prints for each culture.
#include <gtest/gtest.h>

#include <map>

#include "core/dotnet/culture_info.h"
#include "core/dotnet/dotnet_vectors.h"

namespace qm::test {
namespace {

using namespace dotnet_vectors;

// Flattens a culture into field names and texts, so that it can be looked up by the names in the
// table. The keys must match the table's spelling exactly, and pattern numbers are turned into
// text because the comparison is between strings.
std::map<std::string, std::string> fieldsOf(const dotnet::CultureInfo& c) {
  const dotnet::DateTimeFormatInfo& d = c.DateTimeFormat();
  const dotnet::NumberFormatInfo& n = c.NumberFormat();
  std::map<std::string, std::string> f = {
      {"Name", c.Name()},
      {"TwoLetterISOLanguageName", c.TwoLetterISOLanguageName()},
      {"ShortDatePattern", d.ShortDatePattern},
      {"LongDatePattern", d.LongDatePattern},
      {"ShortTimePattern", d.ShortTimePattern},
      {"LongTimePattern", d.LongTimePattern},
      {"FullDateTimePattern", d.FullDateTimePattern},
      {"MonthDayPattern", d.MonthDayPattern},
      {"YearMonthPattern", d.YearMonthPattern},
      {"AMDesignator", d.AMDesignator},
      {"PMDesignator", d.PMDesignator},
      {"DateSeparator", d.DateSeparator},
      {"TimeSeparator", d.TimeSeparator},
      {"NumberDecimalSeparator", n.NumberDecimalSeparator},
      {"NumberGroupSeparator", n.NumberGroupSeparator},
      {"NegativeSign", n.NegativeSign},
      {"PositiveSign", n.PositiveSign},
      {"PercentSymbol", n.PercentSymbol},
      {"NaNSymbol", n.NaNSymbol},
      {"PositiveInfinitySymbol", n.PositiveInfinitySymbol},
      {"NegativeInfinitySymbol", n.NegativeInfinitySymbol},
      {"CurrencySymbol", n.CurrencySymbol},
      {"CurrencyDecimalSeparator", n.CurrencyDecimalSeparator},
      {"CurrencyGroupSeparator", n.CurrencyGroupSeparator},
      {"CurrencyPositivePattern", std::to_string(n.CurrencyPositivePattern)},
      {"CurrencyNegativePattern", std::to_string(n.CurrencyNegativePattern)},
      {"NumberNegativePattern", std::to_string(n.NumberNegativePattern)},
      {"PercentPositivePattern", std::to_string(n.PercentPositivePattern)},
      {"PercentNegativePattern", std::to_string(n.PercentNegativePattern)},
  };
  // Arrays become one entry per element, with the index in the key, as in "DayNames[0]" to
  // "DayNames[6]". .NET counts the days from Sunday, so a list that starts on Monday would fail on
  // every row.
  for (int i = 0; i < 7; ++i) {
    f["DayNames[" + std::to_string(i) + "]"] = d.DayNames[i];
    f["AbbreviatedDayNames[" + std::to_string(i) + "]"] = d.AbbreviatedDayNames[i];
  }
  // Only the twelve real months are entered. .NET's own arrays have a thirteenth, empty slot for
  // calendars with more months.
  for (int i = 0; i < 12; ++i) {
    f["MonthNames[" + std::to_string(i) + "]"] = d.MonthNames[i];
    f["AbbreviatedMonthNames[" + std::to_string(i) + "]"] = d.AbbreviatedMonthNames[i];
  }
  return f;
}

TEST(DotnetCultureVectors, DataMatchesMono) {
  Mismatches bad("culture data");
  // Each culture is flattened once, at its first row, and kept by name, because the table has many
  // rows for the same culture.
  std::map<std::string, std::map<std::string, std::string>> ours;
  for (const Line& line : readVectors("cultures.tsv")) {
    // A row is the culture, the field name and the expected text.
    ASSERT_EQ(line.fields.size(), 3u) << "line " << line.number;
    const std::string& name = line.fields[0];
    if (!ours.count(name)) ours[name] = fieldsOf(culture(name));
    const auto field = ours[name].find(line.fields[1]);
    // A field name that is not in the map gets this text, so the row shows up as a mismatch and is
    // not passed over. A new field in the table therefore needs an entry in fieldsOf.
    const std::string got = field == ours[name].end() ? "<no such field>" : field->second;
    bad.checked();
    // Differences are collected and the loop goes on, so one wrong field does not hide the ones
    // after it.
    if (got != line.fields[2]) bad.add(line, got);
  }
}

}  // namespace
}  // namespace qm::test
