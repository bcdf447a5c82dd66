// DateTime.TryParse: the text is cut into pieces (a number with the separator after it, a month or
// day name, a designator ...), each piece moves a state machine on, and its final states read the
// numbers seen as a date (in the order of the culture's patterns) or a time.
#include "core/dotnet/date_format.h"
#include "core/dotnet/date_parse_lenient.h"
#include "core/dotnet/math.h"

namespace qm::dotnet {
namespace detail {

// Consumes what stands between two pieces and names it. `before` receives the position ahead of
// any white space, which the callers pass on to dateOrOffset().
Sep LenientParser::separator(std::size_t& before) {
  before = pos_;
  skipWhiteSpace();
  if (atEnd()) return Sep::End;
  if (IsAsciiDigit(text_[pos_])) return Sep::Space;
  TokenMatch m;
  if (tokens_.Match(text_, pos_, kSeparatorMask, m)) {
    pos_ += m.length;
    return sepOf(m.kind);
  }
  // Unknown text is no error here: it stays unread and counts as a space, and the next lex()
  // decides whether it is valid.
  return Sep::Space;
}

// Reads one piece for run(). False refuses the whole text. True with Piece::None means that
// something was consumed and noted, such as a designator or an offset, without a step for the
// state machine.
bool LenientParser::lex(ParseState state, Piece& piece) {
  piece = Piece::None;
  hasSuffix_ = false;
  skipWhiteSpace();
  if (atEnd()) {
    piece = Piece::End;
    return true;
  }
  if (IsAsciiDigit(text_[pos_])) return lexNumber(state, piece);
  TokenMatch m;
  if (tokens_.Match(text_, pos_, kWordMask, m)) {
    pos_ += m.length;
    if (m.kind & kTokAmPm) {
      // Reached by a designator that does not follow a number, such as the leading one in zh-TW's
      // "tt hh:mm". lexNumber() takes those after a number, and both refuse a second one.
      if (raw_.timeMark != TimeMark::NotSet) return false;
      raw_.timeMark = m.value == 0 ? TimeMark::AM : TimeMark::PM;
      return true;
    }
    if (m.kind & kTokDayOfWeek) {
      // Only remembered here; run() compares it with the finished date.
      if (raw_.dayOfWeek != -1) return false;
      raw_.dayOfWeek = m.value;
      piece = Piece::DayOfWeek;
      return true;
    }
    if (m.kind & kTokMonth) {
      if (raw_.month != -1) return false;
      std::size_t before = 0;
      switch (separator(before)) {
        case Sep::End:
          piece = Piece::MonthEnd;
          break;
        case Sep::Space:
          piece = Piece::MonthSpace;
          break;
        case Sep::Date:
          piece = Piece::MonthDateSep;
          break;
        case Sep::DateOrOffset:
          piece = dateOrOffset(state, Piece::MonthDateSep, Piece::MonthSpace, before);
          break;
        default:
          return false;
      }
      raw_.month = m.value;
      return true;
    }
    if (m.kind & kTokEra) {
      piece = Piece::Era;
      return true;
    }
    if (m.kind & kTokTimeZone) {
      if (result_.zoneUsed) return false;
      result_.zoneUsed = true;
      result_.offsetMinutes = 0;
      piece = Piece::TimeZone;
      return true;
    }
    return true;  // an ignorable symbol
  }
  const char32_t c = text_[pos_];
  if (IsDotnetLetter(c)) return false;  // a word this culture does not know
  // A sign that starts no valid offset is put back, and validPunctuation() then refuses it.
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

// Reads a run of digits, then whatever belongs directly to it (fraction, offset, separator), and
// picks the piece from the run's length and that separator.
bool LenientParser::lexNumber(ParseState state, Piece& piece) {
  const std::size_t start = pos_;
  long long value = 0;
  while (!atEnd() && IsAsciiDigit(text_[pos_])) {
    // Digits past the ninth are counted but not added, so a long run cannot overflow and is
    // refused by its length below.
    if (pos_ - start < 9) value = value * 10 + (text_[pos_] - U'0');
    ++pos_;
  }
  const std::size_t length = pos_ - start;
  if (raw_.count == 3 || length > 8) return false;
  num_ = static_cast<int>(value);
  // Only in this state can a fraction follow: in "09:05:07.25" the number is 7 and the fraction
  // 0.25. At least one character must stand after the point.
  if (state == ParseState::T_NNt && pos_ + 1 < text_.size() && text_[pos_] == U'.') {
    int count = 0;
    fraction(raw_.fraction, count);
  }
  // Tried before separator(), so that a sign after a time is read as an offset and not as a date
  // separator.
  if ((state == ParseState::T_NNt || state == ParseState::T_Nt) && !zoneAfterTime()) return false;
  std::size_t before = 0;
  const Sep sep = separator(before);
  // The count of digits decides, not the value: "005" is the year 5, while "05" is an ordinary
  // number whose meaning depends on its place.
  if (length >= 3) {
    // Three digits or more: a year.
    if (raw_.year != -1) return false;
    raw_.year = num_;
    switch (sep) {
      case Sep::End:
        piece = Piece::YearEnd;
        break;
      case Sep::Am:
      case Sep::Pm:
        if (raw_.timeMark != TimeMark::NotSet) return false;
        raw_.timeMark = sep == Sep::Am ? TimeMark::AM : TimeMark::PM;
        piece = Piece::YearSpace;
        break;
      case Sep::Space:
        piece = Piece::YearSpace;
        break;
      case Sep::Date:
        piece = Piece::YearDateSep;
        break;
      case Sep::DateOrOffset:
        piece = dateOrOffset(state, Piece::YearDateSep, Piece::YearSpace, before);
        break;
      default:
        // A separator that is neither handled above nor a suffix cannot follow a year.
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
      // The earlier check stopped at the designator; this one finds an offset behind it, as in
      // "9:05 AM +08:00".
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
      // A suffixed number skips raw_.add(), since its meaning no longer depends on order;
      // applySuffix() stores num_ instead. A short year must therefore be widened here, before it
      // is stored.
      if (sep == Sep::YearSuffix) num_ = FourDigitYear(num_);
      piece = isDateSuffix(sep) ? Piece::NumDateSuffix : Piece::NumTimeSuffix;
      suffix_ = sep;
      hasSuffix_ = true;
      break;
  }
  return true;
}

// Stores the number just read in the field its suffix names. Each field can be set once, so "5月6月"
// is refused. Year and month also go to raw_, where lexNumber() and lex() check for a second one.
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
    default:
      return true;
  }
}

// Needs exactly `count` digits and leaves further ones unread: from "123:" with a count of 2 it
// takes 12, and the caller, expecting a colon, fails on the 3.
bool LenientParser::digits(int count, int& out) {
  out = 0;
  for (int k = 0; k < count; ++k) {
    if (atEnd() || !IsAsciiDigit(text_[pos_])) return false;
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
  while (!atEnd() && IsAsciiDigit(text_[pos_])) {
    // ".25" adds 2 * 0.1 and then 5 * 0.01. Parsing the digits in another way could differ in the
    // last bit and so round to another tick.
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
  // Stops after nine digits, which still fit an int; a run of more than four is refused below
  // anyway.
  auto run = [this](int& value) {
    const std::size_t start = pos_;
    value = 0;
    while (!atEnd() && IsAsciiDigit(text_[pos_]) && pos_ - start < 9) {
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
    // Without a colon the last two digits are minutes: "+0830" gives 830, so 8 hours and 30
    // minutes, 510 in all.
    hours = value / 100;
    minutes = value % 100;
  } else {
    return false;
  }
  if (minutes >= 60) return false;
  // The sign covers both parts: "-08:30" is -(480 + 30) = -510.
  offsetMinutes = (negative ? -1 : 1) * (hours * 60 + minutes);
  return true;
}

// A zone offset right after the numbers of a time ("09:05:07 +08:00").
bool LenientParser::zoneAfterTime() {
  // True also when there is no offset at all; false means a second zone or a malformed offset.
  if (pos_ + 1 >= text_.size()) return true;
  // Looks ahead on a copy, so that without a sign the white space stays unread for separator().
  std::size_t look = pos_;
  while (IsDotnetWhiteSpace(text_[look]) && look + 1 < text_.size()) ++look;
  if (text_[look] != U'+' && text_[look] != U'-') return true;
  pos_ = look;
  if (result_.zoneUsed) return false;
  result_.zoneUsed = true;
  return zoneOffset(result_.offsetMinutes);
}

// The runtime's old leniencies: a date between two "#", and trailing NUL characters.
bool LenientParser::validPunctuation() {
  // For "#" the whole text is checked, not just the rest: only white space may stand before the
  // first one, and only white space or NULs after the second. One "#" is consumed per call, so the
  // closing one passes through the same check.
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
      } else if (!IsDotnetWhiteSpace(ch)) {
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
    // Jumping to the end lets the next lex() report Piece::End.
    pos_ = text_.size();
    return true;
  }
  return false;
}

// "yyyy-MM-ddTHH:mm[:ss[.fffffff]][Z|+hh:mm]": after the "T".
std::optional<DateTime> LenientParser::iso8601() {
  // run() comes here with the date already in raw_: the year apart, the month as number 0 and the
  // day as number 1.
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
    // Whatever is still unread after the time, zone and closing marks makes the text invalid.
    if (!atEnd()) return std::nullopt;
  }
  std::optional<DateTime> time = DateTime::FromParts(raw_.year, raw_.number(0), raw_.number(1), hour, minute, second);
  if (!time) return std::nullopt;
  // Added to the whole time, so rounding up can carry: .99999999 becomes a full second.
  time = time->AddTicks(static_cast<std::int64_t>(MathRound(part * kTicksPerSecond)));
  return toLocal(*time);
}

// Feeds pieces to the state machine until the text ends, lets finish() read the numbers at each
// final state, then fills in missing date parts and builds the value.
std::optional<DateTime> LenientParser::run() {
  if (text_.empty()) return std::nullopt;
  ParseState state = ParseState::Begin;
  bool reachedFinal = false;
  Piece piece = Piece::None;
  do {
    if (!lex(state, piece)) return std::nullopt;
    // In a do-while, continue jumps to the condition, which holds for Piece::None, so the next
    // piece is read with the state unchanged.
    if (piece == Piece::None) continue;
    if (hasSuffix_ && !applySuffix()) return std::nullopt;
    if (piece == Piece::NumLocalTimeMark) {
      if (state == ParseState::D_YNd || state == ParseState::D_YN) return iso8601();
      return std::nullopt;
    }
    state = NextState(state, piece);
    if (state == ParseState::Error) return std::nullopt;
    // States declared after Error are the final ones, so the order of the enum matters. Going back
    // to Begin lets a time follow a date, or a date a time.
    if (state > ParseState::Error) {
      if (!finish(state)) return std::nullopt;
      reachedFinal = true;
      state = ParseState::Begin;
    }
  } while (piece != Piece::End && piece != Piece::NumEnd && piece != Piece::MonthEnd);
  if (!reachedFinal) return std::nullopt;

  int hour = result_.hour;
  // 12 AM becomes 0, 12 PM stays 12 and 5 PM becomes 17. With PM an hour already in 24-hour form,
  // such as 17, is kept, but 17 AM is refused.
  if (raw_.timeMark == TimeMark::AM) {
    if (hour < 0 || hour > 12) return std::nullopt;
    if (hour == 12) hour = 0;
  } else if (raw_.timeMark == TimeMark::PM) {
    if (hour < 0 || hour > 23) return std::nullopt;
    if (hour < 12) hour += 12;
  }
  if (result_.year == -1 || result_.month == -1 || result_.day == -1) {
    // Read once, so that all parts taken from it belong to the same moment.
    const DateTime now = DateTime::Now();
    // A time alone gets today's date, and a year alone gets 1 January. Otherwise a missing year is
    // the current one, and a missing month or day is 1.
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
  // Impossible dates such as 30 February end here.
  if (!time) return std::nullopt;
  if (raw_.fraction > 0) time = time->AddTicks(static_cast<std::int64_t>(MathRound(raw_.fraction * kTicksPerSecond)));
  // Compared before toLocal(), so the day name must fit the date as written. In en-US "Monday
  // 1/5/2024" is refused, since that day was a Friday.
  if (raw_.dayOfWeek != -1 && raw_.dayOfWeek != static_cast<int>(time->GetDayOfWeek())) return std::nullopt;
  return toLocal(*time);
}

}  // namespace detail

std::optional<DateTime> ParseDateTime(std::string_view text, const CultureInfo& culture) {
  // Each text needs a new parser, because run() moves the position and fills raw_ and result_
  // without resetting them.
  return detail::LenientParser(text, culture).run();
}

}  // namespace qm::dotnet
