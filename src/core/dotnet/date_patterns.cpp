/*
 * Maps a one-letter format to a custom pattern and the culture to write it with. Most letters take
 * their pattern from the given culture's DateTimeFormatInfo, while the fixed forms pair a literal
 * pattern with the invariant culture. The result holds only a pointer to the culture, so the
 * culture passed in must outlive it.
 */
#include "core/dotnet/date_patterns.h"

namespace qm::dotnet::detail {

std::optional<ExpandedPattern> ExpandStandardFormat(char format, const CultureInfo& culture) {
  const DateTimeFormatInfo& f = culture.DateTimeFormat();
  const CultureInfo* invariant = &CultureInfo::InvariantCulture();
  switch (format) {
    case 'd':
      return ExpandedPattern{f.ShortDatePattern, &culture};
    case 'D':
      return ExpandedPattern{f.LongDatePattern, &culture};
    case 'f':
      return ExpandedPattern{f.LongDatePattern + " " + f.ShortTimePattern, &culture};
    case 'F':
      return ExpandedPattern{f.FullDateTimePattern, &culture};
    case 'g':
      return ExpandedPattern{f.ShortDatePattern + " " + f.ShortTimePattern, &culture};
    case 'G':
      return ExpandedPattern{f.ShortDatePattern + " " + f.LongTimePattern, &culture};
    case 'm':
    case 'M':
      return ExpandedPattern{f.MonthDayPattern, &culture};
    case 'o':
    case 'O':
      return ExpandedPattern{"yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK", invariant};
    case 'r':
    case 'R':
      return ExpandedPattern{"ddd, dd MMM yyyy HH':'mm':'ss 'GMT'", invariant};
    case 's':
      return ExpandedPattern{"yyyy'-'MM'-'dd'T'HH':'mm':'ss", invariant};
    case 't':
      return ExpandedPattern{f.ShortTimePattern, &culture};
    case 'T':
      return ExpandedPattern{f.LongTimePattern, &culture};
    // The quoted 'Z' is literal text and toUniversal stays false, so this form asks for no
    // conversion.
    case 'u':
      return ExpandedPattern{"yyyy'-'MM'-'dd HH':'mm':'ss'Z'", invariant};
    case 'U':
      // Same pattern as "F"; only the flag differs.
      return ExpandedPattern{f.FullDateTimePattern, &culture, true};
    case 'y':
    case 'Y':
      return ExpandedPattern{f.YearMonthPattern, &culture};
    default:
      return std::nullopt;
  }
}

std::string FirstCodePoint(std::string_view text) {
  if (text.empty()) return {};
  std::size_t n = 1;
  const auto lead = static_cast<unsigned char>(text[0]);
  // The lead byte gives the sequence length: "上" starts with 0xE4, so three bytes are taken.
  if (lead >= 0xF0)
    n = 4;
  else if (lead >= 0xE0)
    n = 3;
  else if (lead >= 0xC0)
    n = 2;
  // substr stops at the end of the text, so a cut-off sequence yields just the bytes present.
  return std::string(text.substr(0, n));
}

}  // namespace qm::dotnet::detail
