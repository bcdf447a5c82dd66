// DateTime.ToString, TryParse and TryParseExact against the vectors Mono printed for every culture.
#include <gtest/gtest.h>

#include "core/dotnet/date_format.h"
#include "core/dotnet/dotnet_vectors.h"

namespace qm::test {
namespace {

using namespace dotnet_vectors;
using dotnet::DateTime;

// A failed parse gets a text of its own, so it is compared like any other result. Seven fraction
// digits spell out single ticks of 100 ns, so values one tick apart give different texts.
std::string resultText(const std::optional<DateTime>& t) {
  if (!t) return "PARSE-FAIL";
  return *dotnet::FormatDateTime(*t, "yyyy-MM-dd'T'HH:mm:ss.fffffff", dotnet::CultureInfo::InvariantCulture());
}

// The form the oracle writes a result in when the text left the date or the year to "today".
std::string relativeToToday(const std::optional<DateTime>& t) {
  if (!t) return "PARSE-FAIL";
  // This has to be the day the parser filled in, so both must read the same clock.
  const DateTime today = DateTime::Now().Date();
  const dotnet::CultureInfo& inv = dotnet::CultureInfo::InvariantCulture();
  // The date is tested before the year, since today lies in this year too and would otherwise come
  // out as THISYEAR. A text holding just 21:05 gives TODAYT21:05:00.0000000.
  if (t->Date() == today) return "TODAY" + *dotnet::FormatDateTime(*t, "'T'HH:mm:ss.fffffff", inv);
  if (t->Year() == today.Year()) return "THISYEAR" + *dotnet::FormatDateTime(*t, "-MM-dd'T'HH:mm:ss.fffffff", inv);
  return resultText(t);
}

class DotnetDateVectors : public DotnetVectorTest {};

TEST_F(DotnetDateVectors, FormattingMatchesMono) {
  Mismatches bad("DateTime.ToString");
  for (const Line& line : readVectors("dates.tsv")) {
    // The file mixes several kinds of case, and field 0 tells which test a line belongs to.
    if (line.fields[0] != "format") continue;
    // Fields are kind, culture, ticks, format and expected text. The count is checked before they
    // are indexed, and a wrong count ends the test.
    ASSERT_EQ(line.fields.size(), 5u) << "line " << line.number;
    const std::optional<DateTime> value = DateTime::FromTicks(std::stoll(line.fields[2]));
    ASSERT_TRUE(value) << "line " << line.number;
    const std::optional<std::string> got = dotnet::FormatDateTime(*value, line.fields[3], culture(line.fields[1]));
    const std::string text = got.value_or("FORMAT-FAIL");
    bad.checked();
    // Differences are collected, not asserted, so one run reports many of them.
    if (text != line.fields[4]) bad.add(line, text);
  }
}

TEST_F(DotnetDateVectors, ParsingMatchesMono) {
  Mismatches bad("DateTime.TryParse");
  for (const Line& line : readVectors("dates.tsv")) {
    if (line.fields[0] != "parse") continue;
    // Fields are kind, culture, text and expected result.
    ASSERT_EQ(line.fields.size(), 4u) << "line " << line.number;
    const std::string got = resultText(dotnet::ParseDateTime(line.fields[2], culture(line.fields[1])));
    bad.checked();
    if (got != line.fields[3]) bad.add(line, got);
  }
}

TEST_F(DotnetDateVectors, TextsWithoutADateTakeTodayAsMonoDoes) {
  Mismatches bad("DateTime.TryParse without a date");
  for (const Line& line : readVectors("dates.tsv")) {
    if (line.fields[0] != "now") continue;
    ASSERT_EQ(line.fields.size(), 4u) << "line " << line.number;
    // The expected texts name no fixed day, so they hold whatever date the clock shows.
    const std::string got = relativeToToday(dotnet::ParseDateTime(line.fields[2], culture(line.fields[1])));
    bad.checked();
    if (got != line.fields[3]) bad.add(line, got);
  }
}

TEST_F(DotnetDateVectors, ExactParsingMatchesMono) {
  Mismatches bad("DateTime.TryParseExact");
  for (const Line& line : readVectors("dates.tsv")) {
    if (line.fields[0] != "exact") continue;
    ASSERT_EQ(line.fields.size(), 5u) << "line " << line.number;
    // The text to read is field 2 and its format field 3.
    const std::string got =
        resultText(dotnet::ParseExactDateTime(line.fields[2], line.fields[3], culture(line.fields[1])));
    // A format the runtime refuses fails here as a failed parse: there is no exception to throw.
    const std::string& want = line.fields[4] == "FORMAT-FAIL" ? std::string("PARSE-FAIL") : line.fields[4];
    bad.checked();
    if (got != want) bad.add(line, got);
  }
}

}  // namespace
}  // namespace qm::test
