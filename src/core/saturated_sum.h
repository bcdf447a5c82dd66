#pragma once
// Counters held at the int32 bounds instead of wrapping round: a huge reward never turns coins negative.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace qm {

inline std::int32_t saturatedSum(std::int32_t a, std::int64_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;  // cannot overflow for an int32 a
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace qm
