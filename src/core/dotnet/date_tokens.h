#pragma once
// The words and separators a culture's lenient date parse recognises: its own names, designators and
// separators, the English (invariant) names every culture also accepts, and the CJK date suffixes.
#include <cstdint>
#include <string>
#include <vector>

#include "core/dotnet/culture_info.h"

namespace qm::dotnet::detail {

enum TokenKind : std::uint32_t {
  // Words that stand on their own.
  kTokAmPm = 1u << 0,
  kTokMonth = 1u << 1,
  kTokDayOfWeek = 1u << 2,
  kTokTimeZone = 1u << 3,  // "GMT", "Z"
  kTokEra = 1u << 4,
  kTokIgnorable = 1u << 5,  // "," and "."
  kWordMask = 0xFFu,
  // Separators that follow a number or a month name.
  kSepAm = 1u << 8,
  kSepPm = 1u << 9,
  kSepDate = 1u << 10,
  kSepTime = 1u << 11,
  kSepYearSuffix = 1u << 12,
  kSepMonthSuffix = 1u << 13,
  kSepDaySuffix = 1u << 14,
  kSepHourSuffix = 1u << 15,
  kSepMinuteSuffix = 1u << 16,
  kSepSecondSuffix = 1u << 17,
  kSepLocalTimeMark = 1u << 18,  // the "T" of ISO 8601
  kSepDateOrOffset = 1u << 19,   // "-": a date separator or the sign of a zone offset
  kSeparatorMask = 0xFFFF00u,
};

struct DateToken {
  std::u32string text;
  std::uint32_t kinds = 0;
  int value = 0;
};

struct TokenMatch {
  std::uint32_t kind = 0;  // the matched token's kinds within the mask asked for
  int value = 0;
  std::size_t length = 0;
};

class DateTokenTable {
 public:
  explicit DateTokenTable(const CultureInfo& culture);

  // The longest token of one of `mask`'s kinds at `at`; none when there is none, or when a token
  // that starts with a letter would end inside a word ("Mar" of "Marx").
  bool Match(const std::u32string& text, std::size_t at, std::uint32_t mask, TokenMatch& out) const;

 private:
  void add(std::string_view text, std::uint32_t kinds, int value);
  std::vector<DateToken> tokens_;
};

// The table of a culture, built at first use and kept.
const DateTokenTable& TokenTableOf(const CultureInfo& culture);

}  // namespace qm::dotnet::detail
