// DateTime.TryParse: the text is cut into pieces (a number with the separator after it, a month or
// day name, a designator ...), each piece moves a state machine on, and its final states read the
// numbers seen as a date (in the order of the culture's patterns) or a time.
#include <cmath>

#include "core/dotnet/date_format.h"
#include "core/dotnet/date_parse_state.h"
#include "core/dotnet/date_tokens.h"
#include "core/dotnet/date_zone.h"
#include "core/dotnet/math.h"
#include "core/dotnet/parse_text.h"

namespace qm::dotnet {
namespace {

using detail::ParseState;
using detail::Piece;

enum class TimeMark { NotSet, AM, PM };

// The pieces seen since the last final state.
struct RawInfo {
  int numbers[3] = {0, 0, 0};
  int count = 0;
  int year = -1;
  int month = -1;
  int dayOfWeek = -1;
  TimeMark timeMark = TimeMark::NotSet;
  double fraction = -1;

  void add(int n) {
    if (count < 3) numbers[count] = n;
    ++count;
  }
  int number(int i) const { return numbers[i]; }
};

struct Result {
  int year = -1, month = -1, day = -1;
  int hour = 0, minute = 0, second = 0;
  bool haveDate = false, haveTime = false;
  bool haveYear = false, haveMonth = false, haveDay = false;
  bool haveHour = false, haveMinute = false, haveSecond = false;
  bool zoneUsed = false;
  int offsetMinutes = 0;
};

enum class Order { YMD, MDY, DMY, YDM, YM, MY, MD, DM };

// The order of the year, month and day fields in a pattern; quoted text, escaped characters and day
// names ("ddd") do not count.
std::optional<Order> fieldOrder(std::string_view pattern, bool wantYear, bool wantMonth, bool wantDay) {
  int year = -1, month = -1, day = -1, seen = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < pattern.size() && seen < 3; ++i) {
    const char c = pattern[i];
    if (c == '\\' || c == '%') {
      ++i;
      continue;
    }
    if (c == '\'' || c == '"') quoted = !quoted;
    if (quoted) continue;
    std::size_t run = 1;
    while (i + 1 < pattern.size() && pattern[i + 1] == c) {
      ++i;
      ++run;
    }
    if (c == 'y' && wantYear) year = seen++;
    else if (c == 'M' && wantMonth) month = seen++;
    else if (c == 'd' && wantDay && run <= 2) day = seen++;
  }
  if (wantYear && wantMonth && wantDay) {
    if (year == 0 && month == 1 && day == 2) return Order::YMD;
    if (month == 0 && day == 1 && year == 2) return Order::MDY;
    if (day == 0 && month == 1 && year == 2) return Order::DMY;
    if (year == 0 && day == 1 && month == 2) return Order::YDM;
    return std::nullopt;
  }
  if (wantYear) {
    if (year == 0 && month == 1) return Order::YM;
    if (month == 0 && year == 1) return Order::MY;
    return std::nullopt;
  }
  if (month == 0 && day == 1) return Order::MD;
  if (day == 0 && month == 1) return Order::DM;
  return std::nullopt;
}

// A year of one or two digits in the century window ending 2029, as the Gregorian calendar reads it.
int fourDigitYear(int year) {
  if (year >= 100) return year;
  return (20 - (year > 29 ? 1 : 0)) * 100 + year;
}

bool validDay(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DateTime::DaysInMonth(year, month);
}

// What follows a number or a month name.
enum class Sep {
  End,
  Space,
  Am,
  Pm,
  Date,
  Time,
  YearSuffix,
  MonthSuffix,
  DaySuffix,
  HourSuffix,
  MinuteSuffix,
  SecondSuffix,
  LocalTimeMark,
  DateOrOffset
};

Sep sepOf(std::uint32_t kinds) {
  using namespace detail;
  if (kinds & kSepAm) return Sep::Am;
  if (kinds & kSepPm) return Sep::Pm;
  if (kinds & kSepDate) return Sep::Date;
  if (kinds & kSepTime) return Sep::Time;
  if (kinds & kSepYearSuffix) return Sep::YearSuffix;
  if (kinds & kSepMonthSuffix) return Sep::MonthSuffix;
  if (kinds & kSepDaySuffix) return Sep::DaySuffix;
  if (kinds & kSepHourSuffix) return Sep::HourSuffix;
  if (kinds & kSepMinuteSuffix) return Sep::MinuteSuffix;
  if (kinds & kSepSecondSuffix) return Sep::SecondSuffix;
  if (kinds & kSepLocalTimeMark) return Sep::LocalTimeMark;
  return Sep::DateOrOffset;
}

bool isSuffix(Sep s) { return s >= Sep::YearSuffix && s <= Sep::SecondSuffix; }
bool isDateSuffix(Sep s) { return s >= Sep::YearSuffix && s <= Sep::DaySuffix; }

class LenientParser {
 public:
  LenientParser(std::string_view text, const CultureInfo& culture)
      : text_(detail::DecodeUtf8(text)), culture_(culture), tokens_(detail::TokenTableOf(culture)) {}

  std::optional<DateTime> run();

 private:
  bool atEnd() const { return pos_ >= text_.size(); }
  void skipWhiteSpace() {
    while (!atEnd() && detail::IsDotnetWhiteSpace(text_[pos_])) ++pos_;
  }
  Sep separator(std::size_t& before);
  bool lex(ParseState state, Piece& piece);
  bool lexNumber(ParseState state, Piece& piece);
  // "-" after a number or month: a date separator, unless only a space would lead on from here (then
  // it starts a zone offset, read later).
  Piece dateOrOffset(ParseState state, Piece asDate, Piece asSpace, std::size_t before) {
    if (detail::NextState(state, asDate) == ParseState::Error && detail::NextState(state, asSpace) > ParseState::Error) {
      pos_ = before;
      return asSpace;
    }
    return asDate;
  }
  bool applySuffix();
  bool finish(ParseState state);
  std::optional<DateTime> iso8601();
  bool digits(int count, int& out);
  void fraction(double& out, int& count);
  bool zoneOffset(int& offsetMinutes);
  bool zoneAfterTime();
  bool validPunctuation();
  bool dayOfNN();
  bool dayOfNNN();
  bool dayOfMN();
  bool dayOfNM();
  bool dayOfMNN();
  bool dayOfYNN();
  bool dayOfNNY();
  bool dateOfNNDS();
  void defaultYear() { result_.year = DateTime::Now().Year(); }
  bool setDate(int year, int month, int day) {
    if (!validDay(year, month, day)) return false;
    result_.year = year;
    result_.month = month;
    result_.day = day;
    result_.haveDate = true;
    return true;
  }
  std::optional<DateTime> toLocal(DateTime parsed) const {
    if (!result_.zoneUsed) return parsed;
    return detail::UtcToLocal(parsed.AddMinutes(-result_.offsetMinutes));
  }
  const DateTimeFormatInfo& dates() const { return culture_.DateTimeFormat(); }

  std::u32string text_;
  std::size_t pos_ = 0;
  const CultureInfo& culture_;
  const detail::DateTokenTable& tokens_;
  RawInfo raw_;
  Result result_;
  // The number of the current piece and, for a suffixed one, its suffix.
  int num_ = 0;
  Sep suffix_ = Sep::End;
  bool hasSuffix_ = false;
};

Sep LenientParser::separator(std::size_t& before) {
  before = pos_;
  skipWhiteSpace();
  if (atEnd()) return Sep::End;
  if (detail::IsAsciiDigit(text_[pos_])) return Sep::Space;
  detail::TokenMatch m;
  if (tokens_.Match(text_, pos_, detail::kSeparatorMask, m)) {
    pos_ += m.length;
    return sepOf(m.kind);
  }
  return Sep::Space;
}

bool LenientParser::lex(ParseState state, Piece& piece) {
  piece = Piece::None;
  hasSuffix_ = false;
  skipWhiteSpace();
  if (atEnd()) {
    piece = Piece::End;
    return true;
  }
  if (detail::IsAsciiDigit(text_[pos_])) return lexNumber(state, piece);
  detail::TokenMatch m;
  if (tokens_.Match(text_, pos_, detail::kWordMask, m)) {
    pos_ += m.length;
    if (m.kind & detail::kTokAmPm) {
      if (raw_.timeMark != TimeMark::NotSet) return false;
      raw_.timeMark = m.value == 0 ? TimeMark::AM : TimeMark::PM;
      return true;
    }
    if (m.kind & detail::kTokDayOfWeek) {
      if (raw_.dayOfWeek != -1) return false;
      raw_.dayOfWeek = m.value;
      piece = Piece::DayOfWeek;
      return true;
    }
    if (m.kind & detail::kTokMonth) {
      if (raw_.month != -1) return false;
      std::size_t before = 0;
      switch (separator(before)) {
        case Sep::End: piece = Piece::MonthEnd; break;
        case Sep::Space: piece = Piece::MonthSpace; break;
        case Sep::Date: piece = Piece::MonthDateSep; break;
        case Sep::DateOrOffset: piece = dateOrOffset(state, Piece::MonthDateSep, Piece::MonthSpace, before); break;
        default: return false;
      }
      raw_.month = m.value;
      return true;
    }
    if (m.kind & detail::kTokEra) {
      piece = Piece::Era;
      return true;
    }
    if (m.kind & detail::kTokTimeZone) {
      if (result_.zoneUsed) return false;
      result_.zoneUsed = true;
      result_.offsetMinutes = 0;
      piece = Piece::TimeZone;
      return true;
    }
    return true;  // an ignorable symbol
  }
  const char32_t c = text_[pos_];
  if (detail::IsDotnetLetter(c)) return false;  // a word this culture does not know
  if ((c == U'-' || c == U'+') && !result_.zoneUsed) {
    const std::size_t start = pos_;
    int offset = 0;
    if (zoneOffset(offset)) {
      result_.zoneUsed = true;
      result_.offsetMinutes = offset;
      return true;
    }
    pos_ = start;
  }
  return validPunctuation();
}

bool LenientParser::lexNumber(ParseState state, Piece& piece) {
  const std::size_t start = pos_;
  long long value = 0;
  while (!atEnd() && detail::IsAsciiDigit(text_[pos_])) {
    if (pos_ - start < 9) value = value * 10 + (text_[pos_] - U'0');
    ++pos_;
  }
  const std::size_t length = pos_ - start;
  if (raw_.count == 3 || length > 8) return false;
  num_ = static_cast<int>(value);
  if (state == ParseState::T_NNt && pos_ + 1 < text_.size() && text_[pos_] == U'.') {
    int count = 0;
    fraction(raw_.fraction, count);
  }
  if ((state == ParseState::T_NNt || state == ParseState::T_Nt) && !zoneAfterTime()) return false;
  std::size_t before = 0;
  const Sep sep = separator(before);
  if (length >= 3) {
    // Three digits or more: a year.
    if (raw_.year != -1) return false;
    raw_.year = num_;
    switch (sep) {
      case Sep::End: piece = Piece::YearEnd; break;
      case Sep::Am:
      case Sep::Pm:
        if (raw_.timeMark != TimeMark::NotSet) return false;
        raw_.timeMark = sep == Sep::Am ? TimeMark::AM : TimeMark::PM;
        piece = Piece::YearSpace;
        break;
      case Sep::Space: piece = Piece::YearSpace; break;
      case Sep::Date: piece = Piece::YearDateSep; break;
      case Sep::DateOrOffset: piece = dateOrOffset(state, Piece::YearDateSep, Piece::YearSpace, before); break;
      default:
        if (!isSuffix(sep)) return false;
        piece = isDateSuffix(sep) ? Piece::NumDateSuffix : Piece::NumTimeSuffix;
        suffix_ = sep;
        hasSuffix_ = true;
        break;
    }
    return true;
  }
  switch (sep) {
    case Sep::End:
      piece = Piece::NumEnd;
      raw_.add(num_);
      break;
    case Sep::Am:
    case Sep::Pm:
      if (raw_.timeMark != TimeMark::NotSet) return false;
      raw_.timeMark = sep == Sep::Am ? TimeMark::AM : TimeMark::PM;
      piece = Piece::NumAmPm;
      // "1/10 5 AM": the two numbers before are a date.
      if (state == ParseState::D_NN && !finish(ParseState::DX_NN)) return false;
      raw_.add(num_);
      if ((state == ParseState::T_NNt || state == ParseState::T_Nt) && !zoneAfterTime()) return false;
      break;
    case Sep::Space:
      piece = Piece::NumSpace;
      raw_.add(num_);
      break;
    case Sep::Date:
      piece = Piece::NumDateSep;
      raw_.add(num_);
      break;
    case Sep::DateOrOffset:
      piece = dateOrOffset(state, Piece::NumDateSep, Piece::NumSpace, before);
      raw_.add(num_);
      break;
    case Sep::Time:
      piece = Piece::NumTimeSep;
      raw_.add(num_);
      break;
    case Sep::LocalTimeMark:
      piece = Piece::NumLocalTimeMark;
      raw_.add(num_);
      break;
    default:
      if (sep == Sep::YearSuffix) num_ = fourDigitYear(num_);
      piece = isDateSuffix(sep) ? Piece::NumDateSuffix : Piece::NumTimeSuffix;
      suffix_ = sep;
      hasSuffix_ = true;
      break;
  }
  return true;
}

bool LenientParser::applySuffix() {
  switch (suffix_) {
    case Sep::YearSuffix:
      if (result_.haveYear) return false;
      result_.haveYear = true;
      result_.year = raw_.year = num_;
      return true;
    case Sep::MonthSuffix:
      if (result_.haveMonth) return false;
      result_.haveMonth = true;
      result_.month = raw_.month = num_;
      return true;
    case Sep::DaySuffix:
      if (result_.haveDay) return false;
      result_.haveDay = true;
      result_.day = num_;
      return true;
    case Sep::HourSuffix:
      if (result_.haveHour) return false;
      result_.haveHour = true;
      result_.hour = num_;
      return true;
    case Sep::MinuteSuffix:
      if (result_.haveMinute) return false;
      result_.haveMinute = true;
      result_.minute = num_;
      return true;
    case Sep::SecondSuffix:
      if (result_.haveSecond) return false;
      result_.haveSecond = true;
      result_.second = num_;
      return true;
    default: return true;
  }
}

bool LenientParser::digits(int count, int& out) {
  out = 0;
  for (int k = 0; k < count; ++k) {
    if (atEnd() || !detail::IsAsciiDigit(text_[pos_])) return false;
    out = out * 10 + static_cast<int>(text_[pos_] - U'0');
    ++pos_;
  }
  return true;
}

// After a ".": the digits of a fraction of a second, summed in binary floating point as the runtime
// does (so the rounding to ticks matches it).
void LenientParser::fraction(double& out, int& count) {
  ++pos_;  // the point
  out = 0;
  double place = 0.1;
  count = 0;
  while (!atEnd() && detail::IsAsciiDigit(text_[pos_])) {
    out += static_cast<double>(text_[pos_] - U'0') * place;
    place *= 0.1;
    ++count;
    ++pos_;
  }
}

// "+8", "+08", "+8:00", "+08:30", "+800", "+0800", "-...": at the sign.
bool LenientParser::zoneOffset(int& offsetMinutes) {
  if (atEnd() || (text_[pos_] != U'+' && text_[pos_] != U'-')) return false;
  const bool negative = text_[pos_] == U'-';
  ++pos_;
  auto run = [this](int& value) {
    const std::size_t start = pos_;
    value = 0;
    while (!atEnd() && detail::IsAsciiDigit(text_[pos_]) && pos_ - start < 9) {
      value = value * 10 + static_cast<int>(text_[pos_] - U'0');
      ++pos_;
    }
    return pos_ - start;
  };
  int value = 0;
  const std::size_t length = run(value);
  int hours = 0, minutes = 0;
  if (length == 1 || length == 2) {
    hours = value;
    if (!atEnd() && text_[pos_] == U':') {
      ++pos_;
      const std::size_t m = run(minutes);
      if (m < 1 || m > 2) return false;
    }
  } else if (length == 3 || length == 4) {
    hours = value / 100;
    minutes = value % 100;
  } else {
    return false;
  }
  if (minutes >= 60) return false;
  offsetMinutes = (negative ? -1 : 1) * (hours * 60 + minutes);
  return true;
}

// A zone offset right after the numbers of a time ("09:05:07 +08:00").
bool LenientParser::zoneAfterTime() {
  if (pos_ + 1 >= text_.size()) return true;
  std::size_t look = pos_;
  while (detail::IsDotnetWhiteSpace(text_[look]) && look + 1 < text_.size()) ++look;
  if (text_[look] != U'+' && text_[look] != U'-') return true;
  pos_ = look;
  if (result_.zoneUsed) return false;
  result_.zoneUsed = true;
  return zoneOffset(result_.offsetMinutes);
}

// The runtime's old leniencies: a date between two "#", and trailing NUL characters.
bool LenientParser::validPunctuation() {
  const char32_t c = text_[pos_];
  if (c == U'#') {
    bool start = false, end = false;
    for (char32_t ch : text_) {
      if (ch == U'#') {
        if (start) {
          if (end) return false;
          end = true;
        } else {
          start = true;
        }
      } else if (ch == U'\0') {
        if (!end) return false;
      } else if (!detail::IsDotnetWhiteSpace(ch)) {
        if (!start || end) return false;
      }
    }
    if (!end) return false;
    ++pos_;
    return true;
  }
  if (c == U'\0') {
    for (std::size_t i = pos_; i < text_.size(); ++i) {
      if (text_[i] != U'\0') return false;
    }
    pos_ = text_.size();
    return true;
  }
  return false;
}

bool LenientParser::dayOfNN() {
  if (result_.haveDate) return false;
  const int n1 = raw_.number(0), n2 = raw_.number(1);
  defaultYear();
  const std::optional<Order> order = fieldOrder(dates().MonthDayPattern, false, true, true);
  if (!order) return false;
  return *order == Order::MD ? setDate(result_.year, n1, n2) : setDate(result_.year, n2, n1);
}

bool LenientParser::dayOfNNN() {
  if (result_.haveDate) return false;
  const int n1 = raw_.number(0), n2 = raw_.number(1), n3 = raw_.number(2);
  const std::optional<Order> order = fieldOrder(dates().ShortDatePattern, true, true, true);
  if (!order) return false;
  switch (*order) {
    case Order::YMD: return setDate(fourDigitYear(n1), n2, n3);
    case Order::MDY: return setDate(fourDigitYear(n3), n1, n2);
    case Order::DMY: return setDate(fourDigitYear(n3), n2, n1);
    case Order::YDM: return setDate(fourDigitYear(n1), n3, n2);
    default: return false;
  }
}

// A month name and a number: a day, or in some cultures' patterns a year.
bool LenientParser::dayOfMN() {
  if (result_.haveDate) return false;
  const std::optional<Order> monthDay = fieldOrder(dates().MonthDayPattern, false, true, true);
  if (!monthDay) return false;
  if (*monthDay == Order::DM) {
    const std::optional<Order> yearMonth = fieldOrder(dates().YearMonthPattern, true, true, false);
    if (!yearMonth) return false;
    if (*yearMonth == Order::MY) return setDate(fourDigitYear(raw_.number(0)), raw_.month, 1);
  }
  defaultYear();
  return setDate(result_.year, raw_.month, raw_.number(0));
}

bool LenientParser::dayOfNM() {
  if (result_.haveDate) return false;
  const std::optional<Order> monthDay = fieldOrder(dates().MonthDayPattern, false, true, true);
  if (!monthDay) return false;
  if (*monthDay == Order::MD) {
    const std::optional<Order> yearMonth = fieldOrder(dates().YearMonthPattern, true, true, false);
    if (!yearMonth) return false;
    if (*yearMonth == Order::YM) return setDate(fourDigitYear(raw_.number(0)), raw_.month, 1);
  }
  defaultYear();
  return setDate(result_.year, raw_.month, raw_.number(0));
}

bool LenientParser::dayOfMNN() {
  if (result_.haveDate) return false;
  const int n1 = raw_.number(0), n2 = raw_.number(1);
  const std::optional<Order> order = fieldOrder(dates().ShortDatePattern, true, true, true);
  if (!order) return false;
  const int m = raw_.month;
  auto tryDate = [&](int year, int day) { return setDate(fourDigitYear(year), m, day); };
  switch (*order) {
    case Order::MDY:
    case Order::DMY: return tryDate(n2, n1) || tryDate(n1, n2);
    case Order::YMD: return tryDate(n1, n2) || tryDate(n2, n1);
    default: return false;
  }
}

bool LenientParser::dayOfYNN() {
  if (result_.haveDate) return false;
  const int n1 = raw_.number(0), n2 = raw_.number(1);
  const std::optional<Order> order = fieldOrder(dates().ShortDatePattern, true, true, true);
  // A pattern of no known order reads as year, month, day.
  if (order == Order::YDM) return setDate(raw_.year, n2, n1);
  return setDate(raw_.year, n1, n2);
}

bool LenientParser::dayOfNNY() {
  if (result_.haveDate) return false;
  const int n1 = raw_.number(0), n2 = raw_.number(1);
  const std::optional<Order> order = fieldOrder(dates().ShortDatePattern, true, true, true);
  if (!order) return false;
  if (*order == Order::MDY || *order == Order::YMD) return setDate(raw_.year, n1, n2);
  return setDate(raw_.year, n2, n1);
}

// Two numbers with a suffixed year or month ("2024年 12 3").
bool LenientParser::dateOfNNDS() {
  if (result_.haveYear) {
    if (!result_.haveMonth && !result_.haveDay) {
      return setDate(fourDigitYear(raw_.year), raw_.number(0), raw_.number(1));
    }
  } else if (result_.haveMonth && !result_.haveDay) {
    const std::optional<Order> order = fieldOrder(dates().ShortDatePattern, true, true, true);
    if (!order) return false;
    if (*order == Order::YMD) return setDate(fourDigitYear(raw_.number(0)), result_.month, raw_.number(1));
    return setDate(fourDigitYear(raw_.number(1)), result_.month, raw_.number(0));
  }
  return false;
}

bool LenientParser::finish(ParseState state) {
  bool ok = true;
  switch (state) {
    case ParseState::DX_NN: ok = dayOfNN(); break;
    case ParseState::DX_NNN: ok = dayOfNNN(); break;
    case ParseState::DX_MN: ok = dayOfMN(); break;
    case ParseState::DX_NM: ok = dayOfNM(); break;
    case ParseState::DX_MNN: ok = dayOfMNN(); break;
    case ParseState::DX_DS: break;
    case ParseState::DX_YNN: ok = dayOfYNN(); break;
    case ParseState::DX_NNY: ok = dayOfNNY(); break;
    case ParseState::DX_YMN: ok = !result_.haveDate && setDate(raw_.year, raw_.month, raw_.number(0)); break;
    case ParseState::DX_YN: ok = !result_.haveDate && setDate(raw_.year, raw_.number(0), 1); break;
    case ParseState::DX_YM: ok = !result_.haveDate && setDate(raw_.year, raw_.month, 1); break;
    case ParseState::TX_N:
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
    case ParseState::TX_TS: break;
    case ParseState::DX_DSN:
      if (raw_.count != 1 || result_.day != -1) return false;
      result_.day = raw_.number(0);
      break;
    case ParseState::DX_NDS:
      if (result_.month == -1 || result_.year != -1) return false;
      result_.year = fourDigitYear(raw_.number(0));
      result_.day = 1;
      break;
    case ParseState::DX_NNDS: ok = dateOfNNDS(); break;
    default: break;
  }
  if (!ok) return false;
  if (state > ParseState::Error) raw_.count = 0;
  return true;
}

// "yyyy-MM-ddTHH:mm[:ss[.fffffff]][Z|+hh:mm]": after the "T".
std::optional<DateTime> LenientParser::iso8601() {
  int hour = 0, minute = 0, second = 0;
  double part = 0;
  skipWhiteSpace();
  if (!digits(2, hour)) return std::nullopt;
  skipWhiteSpace();
  if (atEnd() || text_[pos_] != U':') return std::nullopt;
  ++pos_;
  skipWhiteSpace();
  if (!digits(2, minute)) return std::nullopt;
  skipWhiteSpace();
  if (!atEnd() && text_[pos_] == U':') {
    ++pos_;
    skipWhiteSpace();
    if (!digits(2, second)) return std::nullopt;
    if (!atEnd() && text_[pos_] == U'.') {
      int count = 0;
      fraction(part, count);
      if (count == 0) return std::nullopt;
    }
    skipWhiteSpace();
  }
  if (!atEnd()) {
    const char32_t c = text_[pos_];
    if (c == U'+' || c == U'-') {
      result_.zoneUsed = true;
      if (!zoneOffset(result_.offsetMinutes)) return std::nullopt;
    } else if (c == U'Z' || c == U'z') {
      ++pos_;
      result_.zoneUsed = true;
      result_.offsetMinutes = 0;
    }
    skipWhiteSpace();
    if (!atEnd() && text_[pos_] == U'#') {
      if (!validPunctuation()) return std::nullopt;
      skipWhiteSpace();
    }
    if (!atEnd() && text_[pos_] == U'\0' && !validPunctuation()) return std::nullopt;
    if (!atEnd()) return std::nullopt;
  }
  std::optional<DateTime> time = DateTime::FromParts(raw_.year, raw_.number(0), raw_.number(1), hour, minute, second);
  if (!time) return std::nullopt;
  time = time->AddTicks(static_cast<std::int64_t>(MathRound(part * kTicksPerSecond)));
  return toLocal(*time);
}

std::optional<DateTime> LenientParser::run() {
  if (text_.empty()) return std::nullopt;
  ParseState state = ParseState::Begin;
  bool reachedFinal = false;
  Piece piece = Piece::None;
  do {
    if (!lex(state, piece)) return std::nullopt;
    if (piece == Piece::None) continue;
    if (hasSuffix_ && !applySuffix()) return std::nullopt;
    if (piece == Piece::NumLocalTimeMark) {
      if (state == ParseState::D_YNd || state == ParseState::D_YN) return iso8601();
      return std::nullopt;
    }
    state = detail::NextState(state, piece);
    if (state == ParseState::Error) return std::nullopt;
    if (state > ParseState::Error) {
      if (!finish(state)) return std::nullopt;
      reachedFinal = true;
      state = ParseState::Begin;
    }
  } while (piece != Piece::End && piece != Piece::NumEnd && piece != Piece::MonthEnd);
  if (!reachedFinal) return std::nullopt;

  int hour = result_.hour;
  if (raw_.timeMark == TimeMark::AM) {
    if (hour < 0 || hour > 12) return std::nullopt;
    if (hour == 12) hour = 0;
  } else if (raw_.timeMark == TimeMark::PM) {
    if (hour < 0 || hour > 23) return std::nullopt;
    if (hour < 12) hour += 12;
  }
  if (result_.year == -1 || result_.month == -1 || result_.day == -1) {
    const DateTime now = DateTime::Now();
    if (result_.month == -1 && result_.day == -1) {
      if (result_.year == -1) {
        result_.year = now.Year();
        result_.month = now.Month();
        result_.day = now.Day();
      } else {
        result_.month = 1;
        result_.day = 1;
      }
    } else {
      if (result_.year == -1) result_.year = now.Year();
      if (result_.month == -1) result_.month = 1;
      if (result_.day == -1) result_.day = 1;
    }
  }
  std::optional<DateTime> time =
      DateTime::FromParts(result_.year, result_.month, result_.day, hour, result_.minute, result_.second);
  if (!time) return std::nullopt;
  if (raw_.fraction > 0) time = time->AddTicks(static_cast<std::int64_t>(MathRound(raw_.fraction * kTicksPerSecond)));
  if (raw_.dayOfWeek != -1 && raw_.dayOfWeek != static_cast<int>(time->GetDayOfWeek())) return std::nullopt;
  return toLocal(*time);
}

}  // namespace

std::optional<DateTime> ParseDateTime(std::string_view text, const CultureInfo& culture) {
  return LenientParser(text, culture).run();
}

}  // namespace qm::dotnet
