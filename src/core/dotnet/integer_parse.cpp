#include "core/dotnet/integer_parse.h"

namespace qm::dotnet {

namespace {
// The white space the number parsers allow: tab to carriage return, and the space.
bool isNumberWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}  // namespace

std::optional<std::int64_t> TryParseInt64(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && isNumberWhite(text[begin])) ++begin;
  while (end > begin && isNumberWhite(text[end - 1])) --end;
  bool negative = false;
  if (begin < end && (text[begin] == '+' || text[begin] == '-')) negative = text[begin++] == '-';
  if (begin == end) return std::nullopt;
  // Accumulated as a negative number so that the minimum value fits.
  std::int64_t value = 0;
  constexpr std::int64_t kMin = INT64_MIN;
  for (size_t i = begin; i < end; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    if (value < (kMin + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (!negative) {
    if (value == kMin) return std::nullopt;
    value = -value;
  }
  return value;
}

}  // namespace qm::dotnet
