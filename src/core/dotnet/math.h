#pragma once
// Rounding as the runtime does it: Math.Round sends halves to the even neighbour.
#include <cmath>
#include <cstdint>

namespace qm::dotnet {

inline double MathRound(double value) { return std::nearbyint(value); }  // default mode: ties to even

// Mathf.RoundToInt: the float rounded with halves to even, as an int.
inline std::int32_t RoundToInt(float value) { return static_cast<std::int32_t>(std::nearbyint(value)); }

}  // namespace qm::dotnet
