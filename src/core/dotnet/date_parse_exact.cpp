// DateTime.TryParseExact with DateTimeStyles.None: the text must follow the pattern exactly, piece by
// piece, with no white space beyond what the pattern has.
#include <cmath>

#include "core/dotnet/date_format.h"
#include "core/dotnet/date_patterns.h"
#include "core/dotnet/date_zone.h"
#include "core/dotnet/math.h"
#include "core/dotnet/parse_text.h"

namespace qm::dotnet {
namespace {

enum class TimeMark { NotSet, AM, PM };

// What the pattern pieces have read so far, filled by ExactParser and turned into a date by
// ParseExactDateTime. A field still at -1 was not seen; digits never yield a negative number, so
// -1 cannot be mistaken for input.
struct Fields {
  int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
  double fraction = -1;
  int dayOfWeek = -1;
  TimeMark timeMark = TimeMark::NotSet;
  bool hour12 = false;
  bool twoDigitYear = false;
  bool zoneUsed = false;
  int offsetMinutes = 0;
};

// A field given twice must agree with itself.
bool setField(int& field, int value) {
  if (field == -1) {
    field = value;
    return true;
  }
  return field == value;
}

// Walks the pattern and the text side by side in one pass, with no backtracking over earlier
// pieces. The culture and the fields are held by reference, so both must outlive the parser.
class ExactParser {
 public:
  ExactParser(std::string_view text, std::u32string pattern, const CultureInfo& culture, Fields& fields)
      : text_(detail::DecodeUtf8(text)), pattern_(std::move(pattern)), culture_(culture), f_(fields) {}

  bool run();

 private:
  bool atEnd() const { return pos_ >= text_.size(); }
  std::size_t repeat(std::size_t i) const {
    std::size_t n = 1;
    while (i + n < pattern_.size() && pattern_[i + n] == pattern_[i]) ++n;
    return n;
  }
  // The cursor moves only on success, which lets callers chain alternatives with ||.
  bool match(char32_t c) {
    if (atEnd() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool matchText(const std::string& word) {
    const std::u32string w = detail::DecodeUtf8(word);
    // An empty word is no match; otherwise an empty designator or separator would succeed anywhere
    // without using any text.
    if (w.empty() || !detail::MatchesAt(text_, pos_, w)) return false;
    pos_ += w.size();
    return true;
  }
  // Between `minDigits` and `maxDigits` ASCII digits.
  bool digits(std::size_t minDigits, std::size_t maxDigits, int& out) {
    const std::size_t start = pos_;
    out = 0;
    while (!atEnd() && pos_ - start < maxDigits && detail::IsAsciiDigit(text_[pos_])) {
      out = out * 10 + static_cast<int>(text_[pos_] - U'0');
      ++pos_;
    }
    return pos_ - start >= minDigits;
  }
  // One digit or two for a single pattern letter, else exactly as many digits as letters.
  bool fieldDigits(std::size_t letters, int& out) {
    return letters == 1 ? digits(1, 2, out) : digits(letters, letters, out);
  }
  // The longest of `names` at the cursor; its index.
  int longestName(const std::string* names, int count) {
    int best = -1;
    std::size_t bestLength = 0;
    for (int k = 0; k < count; ++k) {
      const std::u32string w = detail::DecodeUtf8(names[k]);
      // Empty names are skipped, and the strict comparison keeps the first of two equally long
      // matches. Taking the longest matters when one name is the beginning of another.
      if (!w.empty() && w.size() > bestLength && detail::MatchesAt(text_, pos_, w)) {
        best = k;
        bestLength = w.size();
      }
    }
    if (best >= 0) pos_ += bestLength;
    return best;
  }
  bool zone(std::size_t letters);
  bool token(std::size_t& i);

  std::u32string text_;
  std::u32string pattern_;
  std::size_t pos_ = 0;
  const CultureInfo& culture_;
  Fields& f_;
};

// Reads a signed offset into minutes. One or two letters take hours only; three or more also need
// minutes, with or without a colon, so "-03:30" and "-0330" both give -210.
bool ExactParser::zone(std::size_t letters) {
  if (atEnd() || (text_[pos_] != U'+' && text_[pos_] != U'-')) return false;
  const bool negative = text_[pos_] == U'-';
  ++pos_;
  int hours = 0, minutes = 0;
  if (letters <= 2) {
    if (!fieldDigits(letters, hours)) return false;
  } else {
    // Hours take two digits when they can, so "+530" fails: 53 is read as the hours and one digit
    // is left for the minutes.
    if (!digits(1, 2, hours)) return false;
    if (match(U':')) {
      if (!digits(2, 2, minutes)) return false;
    } else if (!digits(2, 2, minutes)) {
      return false;
    }
  }
  if (minutes >= 60 || hours > 14) return false;
  f_.zoneUsed = true;
  f_.offsetMinutes = (negative ? -1 : 1) * (hours * 60 + minutes);
  return true;
}

// Handles one pattern piece starting at i and the text it stands for. Each successful path must
// move i forward, or the loop in run() would not end.
bool ExactParser::token(std::size_t& i) {
  const DateTimeFormatInfo& d = culture_.DateTimeFormat();
  const char32_t c = pattern_[i];
  const std::size_t n = repeat(i);
  int value = 0;
  switch (c) {
    case U'g':
      i += n;
      // The era has to be present in the text, but nothing is stored for it.
      return matchText("A.D.") || matchText("AD");
    case U'y':
      i += n;
      if (n <= 2) f_.twoDigitYear = true;
      return fieldDigits(n, value) && setField(f_.year, value);
    case U'M':
      i += n;
      if (n <= 2) return fieldDigits(n, value) && setField(f_.month, value);
      value = longestName(n == 3 ? d.AbbreviatedMonthNames.data() : d.MonthNames.data(), 12);
      // Name indexes start at 0 and months at 1, so the third name gives month 3.
      return value >= 0 && setField(f_.month, value + 1);
    case U'd':
      i += n;
      if (n <= 2) return fieldDigits(n, value) && setField(f_.day, value);
      value = longestName(n == 3 ? d.AbbreviatedDayNames.data() : d.DayNames.data(), 7);
      // The weekday does not help to choose the date; ParseExactDateTime compares it with the
      // finished date.
      return value >= 0 && setField(f_.dayOfWeek, value);
    case U'h':
      // "h" and "H" share one hour field, so "HH hh" against "15 03" fails on the second piece.
      // The flag tells ParseExactDateTime to apply the 12-hour rules.
      f_.hour12 = true;
      [[fallthrough]];
    case U'H':
      i += n;
      return digits(n < 2 ? 1 : 2, 2, value) && setField(f_.hour, value);
    case U'm':
      i += n;
      return digits(n < 2 ? 1 : 2, 2, value) && setField(f_.minute, value);
    case U's':
      i += n;
      return digits(n < 2 ? 1 : 2, 2, value) && setField(f_.second, value);
    case U'f':
    case U'F': {
      i += n;
      if (n > 7) return false;
      // Up to n digits; "f" needs all of them, "F" takes what is there.
      const std::size_t start = pos_;
      double fraction = 0;
      while (!atEnd() && pos_ - start < n && detail::IsAsciiDigit(text_[pos_])) {
        fraction = fraction * 10 + static_cast<double>(text_[pos_] - U'0');
        ++pos_;
      }
      const std::size_t count = pos_ - start;
      if (count < n && c == U'f') return false;
      // Only "F" gets here without digits; the fraction stays unset.
      if (count == 0) return true;
      // Scales by the digits actually read, not by the letters: "25" becomes 25 / 100 = 0.25, even
      // under "FFF".
      fraction /= std::pow(10.0, static_cast<double>(count));
      if (f_.fraction < 0)
        f_.fraction = fraction;
      else if (fraction != f_.fraction)
        return false;
      return true;
    }
    case U't': {
      i += n;
      TimeMark mark = TimeMark::NotSet;
      if (n == 1) {
        const std::u32string am = detail::DecodeUtf8(detail::FirstCodePoint(d.AMDesignator));
        const std::u32string pm = detail::DecodeUtf8(detail::FirstCodePoint(d.PMDesignator));
        // The one-letter form must match the designator's first letter exactly, case included.
        if (!atEnd() && !am.empty() && text_[pos_] == am[0])
          mark = TimeMark::AM;
        else if (!atEnd() && !pm.empty() && text_[pos_] == pm[0])
          mark = TimeMark::PM;
        if (mark == TimeMark::NotSet) return false;
        ++pos_;
      } else {
        if (matchText(d.AMDesignator))
          mark = TimeMark::AM;
        else if (matchText(d.PMDesignator))
          mark = TimeMark::PM;
        else
          return false;
      }
      if (f_.timeMark != TimeMark::NotSet && f_.timeMark != mark) return false;
      f_.timeMark = mark;
      return true;
    }
    case U'z':
      i += n;
      // A second "z" piece is refused, and so is one in a standard format already marked as
      // universal.
      return !f_.zoneUsed && zone(n);
    case U'K':
      ++i;
      if (match(U'Z')) {
        f_.zoneUsed = true;
        f_.offsetMinutes = 0;
        return true;
      }
      if (!atEnd() && (text_[pos_] == U'+' || text_[pos_] == U'-')) return zone(3);
      // "K" may match nothing: without "Z" or a sign the time simply has no zone.
      return true;
    case U':':
      ++i;
      return match(U':') || matchText(d.TimeSeparator);
    case U'/':
      ++i;
      return match(U'/') || matchText(d.DateSeparator);
    case U'\'':
    case U'"': {
      // The quoted text, with backslash escapes, matched character for character.
      std::size_t k = i + 1;
      // Only the quote character that opened the text closes it, so the other kind can appear
      // inside as an ordinary character.
      while (k < pattern_.size() && pattern_[k] != c) {
        if (pattern_[k] == U'\\') {
          ++k;
          if (k >= pattern_.size()) return false;
        }
        if (!match(pattern_[k])) return false;
        ++k;
      }
      if (k >= pattern_.size()) return false;  // not closed
      i = k + 1;
      return true;
    }
    case U'%':
      // "%" uses no text; the next call reads the letter after it. It allows a custom pattern of
      // one letter, such as "%d", since a format of length 1 is taken as a standard format.
      if (i + 1 >= pattern_.size() || pattern_[i + 1] == U'%') return false;
      ++i;
      return true;
    case U'\\':
      if (i + 1 >= pattern_.size()) return false;
      i += 2;
      return match(pattern_[i - 1]);
    case U'.':
      ++i;
      if (match(U'.')) return true;
      // "ss.FFF" matches a whole second written without the point.
      if (i < pattern_.size() && pattern_[i] == U'F') {
        // The point and the whole run of "F" are skipped together, so "12:30:45" fits
        // "HH:mm:ss.FFF".
        i += repeat(i);
        return true;
      }
      return false;
    default:
      ++i;
      return match(c);
  }
}

bool ExactParser::run() {
  std::size_t i = 0;
  while (i < pattern_.size()) {
    if (!token(i)) return false;
  }
  // Text left over after the last piece is a mismatch.
  return atEnd();
}

}  // namespace

std::optional<DateTime> ParseExactDateTime(std::string_view text, std::string_view format, const CultureInfo& culture) {
  if (format.empty() || text.empty()) return std::nullopt;
  std::string pattern(format);
  const CultureInfo* patternCulture = &culture;
  Fields f;
  if (format.size() == 1) {
    const std::optional<detail::ExpandedPattern> standard = detail::ExpandStandardFormat(format[0], culture);
    if (!standard) return std::nullopt;
    pattern = standard->pattern;
    patternCulture = standard->culture;
    // The text is in UTC: a used zone with offset 0 makes the last step convert it to local time.
    if (standard->toUniversal) f.zoneUsed = true;
  }
  if (!ExactParser(text, detail::DecodeUtf8(pattern), *patternCulture, f).run()) return std::nullopt;

  if (f.twoDigitYear) {
    if (f.year >= 100) return std::nullopt;
    // Two-digit years fall in 1930 to 2029: 29 gives 2029 and 30 gives 1930.
    f.year = (20 - (f.year > 29 ? 1 : 0)) * 100 + f.year;
  }
  int hour = f.hour == -1 ? 0 : f.hour;
  if (f.hour12) {
    // "hh" without a designator is a morning hour.
    if (hour > 12) return std::nullopt;
    // 3 PM becomes 15 and 12 PM stays 12, while 12 with AM or no designator becomes 0.
    if (f.timeMark == TimeMark::PM) {
      if (hour != 12) hour += 12;
    } else if (hour == 12) {
      hour = 0;
    }
  } else if ((f.timeMark == TimeMark::AM && hour >= 12) || (f.timeMark == TimeMark::PM && hour < 12)) {
    // With a 24-hour field the designator only confirms the hour: "15 PM" passes and "15 AM"
    // fails. A missing hour counts as 0, so PM without any hour fails too.
    return std::nullopt;
  }
  if (f.year == -1 || f.month == -1 || f.day == -1) {
    const DateTime now = DateTime::Now();
    // With no date field at all the date is today; a year alone means its 1 January. Otherwise the
    // gaps become the current year, month 1 and day 1, so "15" under "dd" is 15 January of this
    // year.
    if (f.month == -1 && f.day == -1) {
      if (f.year == -1) {
        f.year = now.Year();
        f.month = now.Month();
        f.day = now.Day();
      } else {
        f.month = 1;
        f.day = 1;
      }
    } else {
      if (f.year == -1) f.year = now.Year();
      if (f.month == -1) f.month = 1;
      if (f.day == -1) f.day = 1;
    }
  }
  // The pieces above do not check the range of month, day, minute or second; an empty result here
  // is what turns such text down.
  std::optional<DateTime> time =
      DateTime::FromParts(f.year, f.month, f.day, hour, f.minute == -1 ? 0 : f.minute, f.second == -1 ? 0 : f.second);
  if (!time) return std::nullopt;
  // Rounding comes before the cast, which would otherwise drop a whole tick when the product lands
  // just under an integer.
  if (f.fraction > 0) time = time->AddTicks(static_cast<std::int64_t>(MathRound(f.fraction * kTicksPerSecond)));
  // This must come before the zone conversion, which can move the time to a neighbouring day.
  if (f.dayOfWeek != -1 && f.dayOfWeek != static_cast<int>(time->GetDayOfWeek())) return std::nullopt;
  // Subtracting the offset gives UTC: 12:00 at +05:30 is 06:30 UTC, which is then made local.
  if (f.zoneUsed) return detail::UtcToLocal(time->AddMinutes(-f.offsetMinutes));
  return time;
}

}  // namespace qm::dotnet
