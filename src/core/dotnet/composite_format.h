#pragma once
// .NET composite formatting (String.Format) and the ToString of the values the app's texts carry.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/dotnet/culture_info.h"
#include "core/dotnet/date_time.h"

namespace qm::dotnet {

// An argument of a composite format: null, or a value of one of the types the app passes.
using FormatArg = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string, DateTime>;

// value.ToString(format, culture) for numbers (standard "C", "D", "E", "F", "G", "N", "P", "R", "X" with
// precision, and custom formats such as "0.00" or "#,##0"), dates (date_format.h), strings and bools.
// An empty format is the type's default text (a float's 7-digit general form). None where .NET throws a
// FormatException.
std::optional<std::string> FormatValue(const FormatArg& value, std::string_view format, const CultureInfo& culture);

// String.Format(culture, format, args): "{index[,alignment][:formatString]}" items, "{{" and "}}" for
// braces. None where .NET throws a FormatException (a malformed item, an index past the arguments, a bad
// format string for the argument).
std::optional<std::string> TryFormatComposite(std::string_view format, std::span<const FormatArg> args,
                                              const CultureInfo& culture);

}  // namespace qm::dotnet
