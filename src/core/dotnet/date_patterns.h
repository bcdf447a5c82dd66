#pragma once
// The standard date and time formats ("G", "d", "o" ...) as the custom patterns they stand for.
#include <optional>
#include <string>
#include <string_view>

#include "core/dotnet/culture_info.h"

namespace qm::dotnet::detail {

struct ExpandedPattern {
  std::string pattern;
  // The culture whose names and separators the pattern uses: the invariant one for the culture-free
  // forms ("o", "r", "s", "u").
  const CultureInfo* culture = nullptr;
  // "U": the value is written as UTC.
  bool toUniversal = false;
};

// For a one-character format: its pattern, or none when the character is no standard format.
std::optional<ExpandedPattern> ExpandStandardFormat(char format, const CultureInfo& culture);

// The first code point of a UTF-8 text ("上" of "上午"), as the one-letter "t" writes it.
std::string FirstCodePoint(std::string_view text);

}  // namespace qm::dotnet::detail
