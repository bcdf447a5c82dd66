// Feeds arbitrary text to the .NET date parsers and formatters of every culture. Besides not
// crashing: whatever parses is a valid date that writes and reads back in the round-trip form, and a
// format that writes at all writes the same text twice.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/dotnet/composite_format.h"
#include "core/dotnet/date_format.h"

namespace {

using qm::dotnet::CultureInfo;
using qm::dotnet::DateTime;

void checkParsed(const std::optional<DateTime>& t) {
  if (!t) return;
  if (!DateTime::FromTicks(t->Ticks())) __builtin_trap();
  const CultureInfo& inv = CultureInfo::InvariantCulture();
  const std::optional<std::string> text = qm::dotnet::FormatDateTime(*t, "o", inv);
  if (!text || qm::dotnet::ParseExactDateTime(*text, "o", inv) != t) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first line is also tried as a format for the rest.
  const std::size_t newline = input.find('\n');
  const std::string_view format = input.substr(0, newline);
  const std::string_view rest = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  const DateTime sample = DateTime::Of(2024, 12, 3, 21, 5, 7);
  for (const char* name : {"", "en-US", "en-GB", "zh-CN", "zh-TW", "zh-HK"}) {
    const CultureInfo& c = *CultureInfo::GetCultureInfo(name);
    checkParsed(qm::dotnet::ParseDateTime(input, c));
    checkParsed(qm::dotnet::ParseExactDateTime(rest, format, c));
    const std::optional<std::string> once = qm::dotnet::FormatDateTime(sample, format, c);
    if (once != qm::dotnet::FormatDateTime(sample, format, c)) __builtin_trap();
    const std::array<qm::dotnet::FormatArg, 4> args = {3, 2.25f, std::string("x"), sample};
    (void)qm::dotnet::TryFormatComposite(input, args, c);
    (void)qm::dotnet::FormatValue(-1234.5678, format, c);
    (void)qm::dotnet::FormatValue(std::int64_t{-9223372036854775807 - 1}, format, c);
  }
  return 0;
}
