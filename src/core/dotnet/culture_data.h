#pragma once
// The table of cultures this build has data for (culture_data.cpp); the invariant culture comes first.
#include <vector>

#include "core/dotnet/culture_info.h"

namespace qm::dotnet::detail {

const std::vector<CultureInfo>& KnownCultures();

// The culture a name without data of its own stands for: its own data when there is some, else its
// language's main culture ("zh-Hant-TW" -> zh-TW, "zh-MY" -> zh-CN, "en-IN" -> en-US), else none.
const CultureInfo* NearestCulture(std::string_view name);

}  // namespace qm::dotnet::detail
