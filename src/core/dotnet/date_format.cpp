#include "core/dotnet/date_format.h"

#include <cstdlib>

#include "core/dotnet/date_patterns.h"
#include "core/dotnet/date_zone.h"

namespace qm::dotnet {
namespace {

// How many times the character at `i` repeats from there.
std::size_t repeatCount(std::string_view pattern, std::size_t i) {
  std::size_t n = 1;
  while (i + n < pattern.size() && pattern[i + n] == pattern[i]) ++n;
  return n;
}

void appendDigits(std::string& out, long long value, std::size_t minDigits) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) out += '-';
  if (digits.size() < minDigits) out.append(minDigits - digits.size(), '0');
  out += digits;
}

// A quoted literal starting at the quote at `i`: appends its text and returns the index after the
// closing quote; none when it is not closed. A backslash inside takes the next character literally.
std::optional<std::size_t> appendQuoted(std::string_view pattern, std::size_t i, std::string& out) {
  const char quote = pattern[i];
  ++i;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == quote) return i + 1;
    if (c == '\\') {
      if (i + 1 >= pattern.size()) return std::nullopt;
      out += pattern[i + 1];
      i += 2;
      continue;
    }
    out += c;
    ++i;
  }
  return std::nullopt;
}

bool formatCustom(const DateTime& value, std::string_view pattern, const CultureInfo& culture, std::string& out);

// One token of a custom pattern at `i`; returns the index after it, none for a pattern .NET refuses.
std::optional<std::size_t> formatToken(const DateTime& value, std::string_view pattern, std::size_t i,
                                       const CultureInfo& culture, std::string& out) {
  const DateTimeFormatInfo& f = culture.DateTimeFormat();
  const char c = pattern[i];
  const std::size_t n = repeatCount(pattern, i);
  switch (c) {
    case 'g':
      out += "A.D.";  // the Gregorian calendar's one era, in every culture of this build
      return i + n;
    case 'h': {
      const int h = value.Hour() % 12;
      appendDigits(out, h == 0 ? 12 : h, n >= 2 ? 2 : 1);
      return i + n;
    }
    case 'H':
      appendDigits(out, value.Hour(), n >= 2 ? 2 : 1);
      return i + n;
    case 'm':
      appendDigits(out, value.Minute(), n >= 2 ? 2 : 1);
      return i + n;
    case 's':
      appendDigits(out, value.Second(), n >= 2 ? 2 : 1);
      return i + n;
    case 'f':
    case 'F': {
      if (n > 7) return std::nullopt;
      long long fraction = value.SubSecondTicks();
      for (std::size_t k = n; k < 7; ++k) fraction /= 10;
      std::size_t digits = n;
      if (c == 'F') {
        while (digits > 0 && fraction % 10 == 0) {
          fraction /= 10;
          --digits;
        }
      }
      if (digits > 0) {
        appendDigits(out, fraction, digits);
      } else if (!out.empty() && out.back() == '.') {
        out.pop_back();  // "ss.FFF" of a whole second is "ss", without the point
      }
      return i + n;
    }
    case 't': {
      const std::string& designator = value.Hour() < 12 ? f.AMDesignator : f.PMDesignator;
      out += n == 1 ? detail::FirstCodePoint(designator) : designator;
      return i + n;
    }
    case 'd':
      if (n <= 2) {
        appendDigits(out, value.Day(), n);
      } else {
        const auto day = static_cast<std::size_t>(value.GetDayOfWeek());
        out += n == 3 ? f.AbbreviatedDayNames[day] : f.DayNames[day];
      }
      return i + n;
    case 'M':
      if (n <= 2) {
        appendDigits(out, value.Month(), n);
      } else {
        const auto month = static_cast<std::size_t>(value.Month() - 1);
        out += n == 3 ? f.AbbreviatedMonthNames[month] : f.MonthNames[month];
      }
      return i + n;
    case 'y':
      if (n <= 2) {
        appendDigits(out, value.Year() % 100, n);
      } else {
        appendDigits(out, value.Year(), n);
      }
      return i + n;
    case 'z': {
      const int offset = detail::LocalOffsetMinutes(value);
      const int magnitude = std::abs(offset);
      out += offset < 0 ? '-' : '+';
      if (n == 1) {
        appendDigits(out, magnitude / 60, 1);
      } else {
        appendDigits(out, magnitude / 60, 2);
        if (n >= 3) {
          out += ':';
          appendDigits(out, magnitude % 60, 2);
        }
      }
      return i + n;
    }
    case 'K':
      return i + 1;  // a value without a kind writes no zone
    case ':':
      out += f.TimeSeparator;
      return i + 1;
    case '/':
      out += f.DateSeparator;
      return i + 1;
    case '\'':
    case '"':
      return appendQuoted(pattern, i, out);
    case '%':
      // "%d" is the custom "d" alone; a second "%" or nothing after it is refused.
      if (i + 1 < pattern.size() && pattern[i + 1] != '%') {
        const std::string one(1, pattern[i + 1]);
        if (!formatCustom(value, one, culture, out)) return std::nullopt;
        return i + 2;
      }
      return std::nullopt;
    case '\\':
      if (i + 1 >= pattern.size()) return std::nullopt;
      out += pattern[i + 1];
      return i + 2;
    default:
      out += c;
      return i + 1;
  }
}

bool formatCustom(const DateTime& value, std::string_view pattern, const CultureInfo& culture, std::string& out) {
  std::size_t i = 0;
  while (i < pattern.size()) {
    const std::optional<std::size_t> next = formatToken(value, pattern, i, culture, out);
    if (!next) return false;
    i = *next;
  }
  return true;
}

}  // namespace

std::optional<std::string> FormatDateTime(const DateTime& value, std::string_view format, const CultureInfo& culture) {
  if (format.empty()) format = "G";
  DateTime shown = value;
  std::string pattern(format);
  const CultureInfo* patternCulture = &culture;
  if (format.size() == 1) {
    const std::optional<detail::ExpandedPattern> standard = detail::ExpandStandardFormat(format[0], culture);
    if (!standard) return std::nullopt;
    pattern = standard->pattern;
    patternCulture = standard->culture;
    if (standard->toUniversal) shown = value.AddMinutes(-detail::LocalOffsetMinutes(value));
  }
  std::string out;
  if (!formatCustom(shown, pattern, *patternCulture, out)) return std::nullopt;
  return out;
}

}  // namespace qm::dotnet
