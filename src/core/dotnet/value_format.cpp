// value.ToString(format, culture) for the types a composite format's arguments carry.
#include "core/dotnet/composite_format.h"
#include "core/dotnet/date_format.h"
#include "core/dotnet/number_format.h"

namespace qm::dotnet {

// Picks the formatter by the type the argument holds. Empty text and no result differ: an argument
// without a value gives "", while nullopt can only come from a number or date formatter.
std::optional<std::string> FormatValue(const FormatArg& value, std::string_view format, const CultureInfo& culture) {
  using detail::NumberKind;
  const NumberFormatInfo& numbers = culture.NumberFormat();
  // Each argument type needs its own overload: without the bool one, a bool would still compile
  // and be promoted to int32, printing 1 for true.
  struct Visitor {
    std::string_view format;
    const CultureInfo& culture;
    const NumberFormatInfo& numbers;
    std::optional<std::string> operator()(std::monostate) const { return std::string(); }
    // Booleans and strings are not formattable: the format is ignored.
    std::optional<std::string> operator()(bool b) const { return std::string(b ? "True" : "False"); }
    std::optional<std::string> operator()(const std::string& s) const { return s; }
    std::optional<std::string> operator()(std::int32_t v) const {
      return detail::FormatInteger(v, NumberKind::Int32, format, numbers);
    }
    std::optional<std::string> operator()(std::int64_t v) const {
      return detail::FormatInteger(v, NumberKind::Int64, format, numbers);
    }
    std::optional<std::string> operator()(float v) const {
      // Widening is exact, but the kind must stay Single: 0.1f then prints 0.1 from seven digits,
      // where Double would show 0.100000001490116.
      return detail::FormatFloating(static_cast<double>(v), NumberKind::Single, format, numbers);
    }
    std::optional<std::string> operator()(double v) const {
      return detail::FormatFloating(v, NumberKind::Double, format, numbers);
    }
    std::optional<std::string> operator()(const DateTime& v) const { return FormatDateTime(v, format, culture); }
  };
  return std::visit(Visitor{format, culture, numbers}, value);
}

}  // namespace qm::dotnet
