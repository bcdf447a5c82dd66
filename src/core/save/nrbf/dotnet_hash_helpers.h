#pragma once
// The sizing rules and hash codes of .NET's Dictionary, which decide the bucket count a save file records.
#include <cstdint>

namespace qm::dotnet {

// The smallest size .NET picks for at least `min` entries: the first of its prime table that is >= min,
// beyond the table the next prime p >= min with (p - 1) not a multiple of 101, and `min` itself when no
// such prime fits in int32. `min` must not be negative.
std::int32_t getPrime(std::int32_t min);

// The size after growing a full table of `oldSize` entries: getPrime(2 * oldSize), capped at .NET's
// largest array length.
std::int32_t expandPrime(std::int32_t oldSize);

bool isPrime(std::int32_t candidate);

// Int32.GetHashCode and Int64.GetHashCode.
constexpr std::int32_t hashCode(std::int32_t value) { return value; }
constexpr std::int32_t hashCode(std::int64_t value) {
  const auto bits = static_cast<std::uint64_t>(value);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32));
}

}  // namespace qm::dotnet
