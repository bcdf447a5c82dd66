#pragma once
// Int32/Int64/Single/Double.ToString(format, culture) as the runtime (Mono) writes them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/dotnet/culture_info.h"
#include "core/dotnet/number_digits.h"

namespace qm::dotnet::detail {

enum class NumberKind { Int32, Int64, Single, Double };

// None where the runtime throws a FormatException.
std::optional<std::string> FormatInteger(std::int64_t value, NumberKind kind, std::string_view format,
                                         const NumberFormatInfo& numbers);
std::optional<std::string> FormatFloating(double value, NumberKind kind, std::string_view format,
                                          const NumberFormatInfo& numbers);
// A custom format ("0.00", "#,##0", "0.0E+0", "#;(#);zero") applied to the number's digits.
std::string FormatCustomNumber(const DecimalDigits& value, std::string_view format, const NumberFormatInfo& numbers);

}  // namespace qm::dotnet::detail
