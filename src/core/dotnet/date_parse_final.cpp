// The final states of the lenient date parse: the numbers seen so far read as a date, in the order
// of the culture's patterns, or as a time.
#include "core/dotnet/date_parse_lenient.h"

namespace qm::dotnet::detail {
namespace {

// The first four are orders of a full date, YM and MY those of a year with a month, MD and DM
// those of a month with a day. Which group orderIn can return depends on the fields asked for.
enum class FieldOrder { YMD, MDY, DMY, YDM, YM, MY, MD, DM };

// The order of the year, month and day fields in a pattern; quoted text, escaped characters and day
// names ("ddd") do not count.
std::optional<FieldOrder> orderIn(std::string_view pattern, bool wantYear, bool wantMonth, bool wantDay) {
  // Each wanted field gets the next free position, and unwanted ones take none: "MMMM d" gives
  // month 0 and day 1, hence MD.
  int year = -1, month = -1, day = -1, seen = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < pattern.size() && seen < 3; ++i) {
    const char c = pattern[i];
    // The character after a backslash or "%" is skipped as well, so it never counts as a field.
    if (c == '\\' || c == '%') {
      ++i;
      continue;
    }
    if (c == '\'' || c == '"') quoted = !quoted;
    if (quoted) continue;
    std::size_t run = 1;
    // A run of one letter is a single field, so "MMMM" takes one position, and its length tells a
    // day number from a day name.
    while (i + 1 < pattern.size() && pattern[i + 1] == c) {
      ++i;
      ++run;
    }
    if (c == 'y' && wantYear)
      year = seen++;
    else if (c == 'M' && wantMonth)
      month = seen++;
    else if (c == 'd' && wantDay && run <= 2)
      day = seen++;
  }
  if (wantYear && wantMonth && wantDay) {
    if (year == 0 && month == 1 && day == 2) return FieldOrder::YMD;
    if (month == 0 && day == 1 && year == 2) return FieldOrder::MDY;
    if (day == 0 && month == 1 && year == 2) return FieldOrder::DMY;
    if (year == 0 && day == 1 && month == 2) return FieldOrder::YDM;
    // Any other order, or a wanted field the pattern lacks, gives no order, and most callers then
    // reject the date.
    return std::nullopt;
  }
  if (wantYear) {
    if (year == 0 && month == 1) return FieldOrder::YM;
    if (month == 0 && year == 1) return FieldOrder::MY;
    return std::nullopt;
  }
  if (month == 0 && day == 1) return FieldOrder::MD;
  if (day == 0 && month == 1) return FieldOrder::DM;
  return std::nullopt;
}

}  // namespace

int FourDigitYear(int year) {
  // Years from 100 up pass unchanged; below that, 0 to 29 become 2000 to 2029 and 30 to 99 become
  // 1930 to 1999.
  if (year >= 100) return year;
  return (20 - (year > 29 ? 1 : 0)) * 100 + year;
}

namespace {

bool validDay(int year, int month, int day) {
  // The year and month are checked first, so DaysInMonth is only called with values in range.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DateTime::DaysInMonth(year, month);
}

}  // namespace

bool LenientParser::setDate(int year, int month, int day) {
  // Nothing is written unless the whole date is valid, so a caller can try a second reading after
  // a failure. Success sets haveDate, which makes the dayOf methods refuse another date.
  if (!validDay(year, month, day)) return false;
  result_.year = year;
  result_.month = month;
  result_.day = day;
  result_.haveDate = true;
  return true;
}

bool LenientParser::dayOfNN() {
  if (result_.haveDate) return false;
  const int n1 = raw_.number(0), n2 = raw_.number(1);
  // The year has to be set before setDate receives it; 29 February is therefore valid only if the
  // current year is a leap year.
  defaultYear();
  const std::optional<FieldOrder> order = orderIn(dates().MonthDayPattern, false, true, true);
  if (!order) return false;
  // "3/4" is 4 March where the month-day pattern puts the month first, and 3 April where it puts
  // the day first.
  return *order == FieldOrder::MD ? setDate(result_.year, n1, n2) : setDate(result_.year, n2, n1);
}

bool LenientParser::dayOfNNN() {
  if (result_.haveDate) return false;
  const int n1 = raw_.number(0), n2 = raw_.number(1), n3 = raw_.number(2);
  const std::optional<FieldOrder> order = orderIn(dates().ShortDatePattern, true, true, true);
  if (!order) return false;
  // The culture's order is final here, with no second try: "3/4/25" is 4 March 2025 under MDY and
  // 3 April 2025 under DMY.
  switch (*order) {
    case FieldOrder::YMD:
      return setDate(FourDigitYear(n1), n2, n3);
    case FieldOrder::MDY:
      return setDate(FourDigitYear(n3), n1, n2);
    case FieldOrder::DMY:
      return setDate(FourDigitYear(n3), n2, n1);
    case FieldOrder::YDM:
      return setDate(FourDigitYear(n1), n3, n2);
    default:
      return false;
  }
}

// A month name and a number: a day, or in some cultures' patterns a year.
bool LenientParser::dayOfMN() {
  if (result_.haveDate) return false;
  const std::optional<FieldOrder> monthDay = orderIn(dates().MonthDayPattern, false, true, true);
  if (!monthDay) return false;
  // Where the day comes before the month and the year after it, a number following the name is a
  // year: "May 12" is 1 May 2012. Elsewhere it is 12 May of the current year.
  if (*monthDay == FieldOrder::DM) {
    const std::optional<FieldOrder> yearMonth = orderIn(dates().YearMonthPattern, true, true, false);
    if (!yearMonth) return false;
    if (*yearMonth == FieldOrder::MY) return setDate(FourDigitYear(raw_.number(0)), raw_.month, 1);
  }
  defaultYear();
  return setDate(result_.year, raw_.month, raw_.number(0));
}

bool LenientParser::dayOfNM() {
  if (result_.haveDate) return false;
  const std::optional<FieldOrder> monthDay = orderIn(dates().MonthDayPattern, false, true, true);
  if (!monthDay) return false;
  // The mirror of dayOfMN: where the month precedes the day and the year precedes the month, "12
  // May" is 1 May 2012; otherwise 12 is the day.
  if (*monthDay == FieldOrder::MD) {
    const std::optional<FieldOrder> yearMonth = orderIn(dates().YearMonthPattern, true, true, false);
    if (!yearMonth) return false;
    if (*yearMonth == FieldOrder::YM) return setDate(FourDigitYear(raw_.number(0)), raw_.month, 1);
  }
  defaultYear();
  return setDate(result_.year, raw_.month, raw_.number(0));
}

bool LenientParser::dayOfMNN() {
  if (result_.haveDate) return false;
  const int n1 = raw_.number(0), n2 = raw_.number(1);
  const std::optional<FieldOrder> order = orderIn(dates().ShortDatePattern, true, true, true);
  if (!order) return false;
  const int m = raw_.month;
  auto tryDate = [&](int year, int day) { return setDate(FourDigitYear(year), m, day); };
  switch (*order) {
    case FieldOrder::MDY:
    case FieldOrder::DMY:
      // The month is known, so only year and day can be swapped. "May 2024 12" first tries day
      // 2024, which setDate refuses, and then succeeds as 12 May 2024.
      return tryDate(n2, n1) || tryDate(n1, n2);
    case FieldOrder::YMD:
      return tryDate(n1, n2) || tryDate(n2, n1);
    default:
      return false;
  }
}

bool LenientParser::dayOfYNN() {
  if (result_.haveDate) return false;
  const int n1 = raw_.number(0), n2 = raw_.number(1);
  const std::optional<FieldOrder> order = orderIn(dates().ShortDatePattern, true, true, true);
  // A pattern of no known order reads as year, month, day.
  if (order == FieldOrder::YDM) return setDate(raw_.year, n2, n1);
  return setDate(raw_.year, n1, n2);
}

bool LenientParser::dayOfNNY() {
  if (result_.haveDate) return false;
  const int n1 = raw_.number(0), n2 = raw_.number(1);
  const std::optional<FieldOrder> order = orderIn(dates().ShortDatePattern, true, true, true);
  if (!order) return false;
  // The year is known, so only the order of month and day counts: "3 4 2024" is 4 March under MDY
  // or YMD, and 3 April under DMY or YDM.
  if (*order == FieldOrder::MDY || *order == FieldOrder::YMD) return setDate(raw_.year, n1, n2);
  return setDate(raw_.year, n2, n1);
}

// Two numbers with a suffixed year or month ("2024年 12 3").
bool LenientParser::dateOfNNDS() {
  // With a suffixed year the numbers are month, then day, whatever the culture. With a suffixed
  // month they are year and day, and the short date pattern decides which comes first.
  if (result_.haveYear) {
    if (!result_.haveMonth && !result_.haveDay) {
      return setDate(FourDigitYear(raw_.year), raw_.number(0), raw_.number(1));
    }
  } else if (result_.haveMonth && !result_.haveDay) {
    const std::optional<FieldOrder> order = orderIn(dates().ShortDatePattern, true, true, true);
    if (!order) return false;
    if (*order == FieldOrder::YMD) return setDate(FourDigitYear(raw_.number(0)), result_.month, raw_.number(1));
    return setDate(FourDigitYear(raw_.number(1)), result_.month, raw_.number(0));
  }
  return false;
}

// Turns the numbers collected in raw_ into fields of result_ once the state machine has reached a
// final state. False means that the text cannot be read as a date or time.
bool LenientParser::finish(ParseState state) {
  bool ok = true;
  switch (state) {
    case ParseState::DX_NN:
      ok = dayOfNN();
      break;
    case ParseState::DX_NNN:
      ok = dayOfNNN();
      break;
    case ParseState::DX_MN:
      ok = dayOfMN();
      break;
    case ParseState::DX_NM:
      ok = dayOfNM();
      break;
    case ParseState::DX_MNN:
      ok = dayOfMNN();
      break;
    case ParseState::DX_DS:
      break;
    case ParseState::DX_YNN:
      ok = dayOfYNN();
      break;
    case ParseState::DX_NNY:
      ok = dayOfNNY();
      break;
    case ParseState::DX_YMN:
      // Year and month are already told apart, so no culture pattern is needed; the two cases
      // below fill in day 1.
      ok = !result_.haveDate && setDate(raw_.year, raw_.month, raw_.number(0));
      break;
    case ParseState::DX_YN:
      ok = !result_.haveDate && setDate(raw_.year, raw_.number(0), 1);
      break;
    case ParseState::DX_YM:
      ok = !result_.haveDate && setDate(raw_.year, raw_.month, 1);
      break;
    case ParseState::TX_N:
      // A lone number is an hour only with a designator, as in "5 PM". As in the other time cases,
      // a second time is refused and the values are stored without a range check.
      if (result_.haveTime || raw_.timeMark == TimeMark::NotSet) return false;
      result_.hour = raw_.number(0);
      result_.haveTime = true;
      break;
    case ParseState::TX_NN:
      if (result_.haveTime) return false;
      result_.hour = raw_.number(0);
      result_.minute = raw_.number(1);
      result_.haveTime = true;
      break;
    case ParseState::TX_NNN:
      if (result_.haveTime) return false;
      result_.hour = raw_.number(0);
      result_.minute = raw_.number(1);
      result_.second = raw_.number(2);
      result_.haveTime = true;
      break;
    case ParseState::TX_TS:
      break;
    case ParseState::DX_DSN:
      // The suffixed parts are already in result_, so the single number can only be the day. This
      // case and the next write the fields directly and leave haveDate unset.
      if (raw_.count != 1 || result_.day != -1) return false;
      result_.day = raw_.number(0);
      break;
    case ParseState::DX_NDS:
      if (result_.month == -1 || result_.year != -1) return false;
      result_.year = FourDigitYear(raw_.number(0));
      result_.day = 1;
      break;
    case ParseState::DX_NNDS:
      ok = dateOfNNDS();
      break;
    default:
      break;
  }
  if (!ok) return false;
  // Restarting the count lets the next group fill numbers from index 0, so a time after a date
  // does not see the date's numbers. States that are not final keep their count.
  if (state > ParseState::Error) raw_.count = 0;
  return true;
}

}  // namespace qm::dotnet::detail
