#pragma once
// Int64.TryParse with the plain integer style in the invariant culture: optional white space around, one
// optional leading "+" or "-", then ASCII digits only; a value outside the 64-bit range does not parse.
#include <cstdint>
#include <optional>
#include <string_view>

namespace qm::dotnet {

std::optional<std::int64_t> TryParseInt64(std::string_view text);

}  // namespace qm::dotnet
