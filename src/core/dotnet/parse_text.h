#pragma once
// A text being read by the date parsers: UTF-8 decoded to code points, with the character classes
// .NET's parsers use (its white space, its letters, ASCII digits only).
#include <string>
#include <string_view>

namespace qm::dotnet::detail {

std::u32string DecodeUtf8(std::string_view text);  // an invalid sequence reads as U+FFFD

bool IsDotnetWhiteSpace(char32_t c);
bool IsDotnetLetter(char32_t c);
inline bool IsAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
char32_t FoldCase(char32_t c);  // the lower case of a Latin, Greek or Cyrillic letter; others unchanged

// Whether `word` occurs at `at` in `text`, letters compared without case.
bool MatchesAt(const std::u32string& text, std::size_t at, const std::u32string& word);

}  // namespace qm::dotnet::detail
