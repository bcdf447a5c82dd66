#pragma once
// Writing and reading dates the way .NET's DateTime.ToString, DateTime.TryParse and
// DateTime.TryParseExact do, for the cultures of culture_info.h.
#include <optional>
#include <string>
#include <string_view>

#include "core/dotnet/culture_info.h"
#include "core/dotnet/date_time.h"

namespace qm::dotnet {

// DateTime.ToString(format, culture): the standard formats ("G", "g", "d", "D", "t", "T", "f", "F", "s",
// "u", "o", "M", "Y"; "" means "G") and custom formats ("yyyy-MM-dd HH:mm:ss", quoted literals, "\\x").
// A format .NET refuses gives none.
std::optional<std::string> FormatDateTime(const DateTime& value, std::string_view format, const CultureInfo& culture);
// value.ToString() in the current culture: its "G" form.
std::string ToString(const DateTime& value);

// DateTime.TryParse(text, culture, DateTimeStyles.None): none where .NET's parse fails.
std::optional<DateTime> ParseDateTime(std::string_view text, const CultureInfo& culture);
// DateTime.TryParse(text) in the current culture.
std::optional<DateTime> ParseDateTime(std::string_view text);
// DateTime.TryParseExact(text, format, culture, DateTimeStyles.None).
std::optional<DateTime> ParseExactDateTime(std::string_view text, std::string_view format, const CultureInfo& culture);

}  // namespace qm::dotnet
