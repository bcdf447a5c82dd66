#include "core/save/nrbf/dotnet_hash_helpers.h"

#include <array>
#include <cmath>
#include <limits>

namespace qm::dotnet {
namespace {

// Roughly 1.2x apart, so a doubling always lands on one of them.
constexpr std::array<std::int32_t, 72> kPrimes{
    3,       7,       11,      17,      23,      29,      37,      47,      59,      71,      89,      107,
    131,     163,     197,     239,     293,     353,     431,     521,     631,     761,     919,     1103,
    1327,    1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
    12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,
    108631,  130363,  156437,  187751,  225307,  270371,  324449,  389357,  467237,  560689,  672827,  807403,
    968897,  1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

// Primes p with p - 1 a multiple of this are skipped: they hash poorly with .NET's string hash.
constexpr std::int32_t kHashPrime = 101;

// .NET's largest array length, below which a grown table stops.
constexpr std::int32_t kMaxPrimeArrayLength = 0x7FEFFFFD;

}  // namespace

bool isPrime(std::int32_t candidate) {
  if ((candidate & 1) == 0) return candidate == 2;
  const auto limit = static_cast<std::int32_t>(std::sqrt(static_cast<double>(candidate)));
  for (std::int32_t divisor = 3; divisor <= limit; divisor += 2) {
    if (candidate % divisor == 0) return false;
  }
  return true;
}

std::int32_t getPrime(std::int32_t min) {
  for (std::int32_t prime : kPrimes) {
    if (prime >= min) return prime;
  }
  for (std::int64_t i = min | 1; i < std::numeric_limits<std::int32_t>::max(); i += 2) {
    const auto candidate = static_cast<std::int32_t>(i);
    if (isPrime(candidate) && (candidate - 1) % kHashPrime != 0) return candidate;
  }
  return min;
}

std::int32_t expandPrime(std::int32_t oldSize) {
  const std::int64_t newSize = 2 * static_cast<std::int64_t>(oldSize);
  if (newSize > kMaxPrimeArrayLength && kMaxPrimeArrayLength > oldSize) return kMaxPrimeArrayLength;
  return getPrime(static_cast<std::int32_t>(newSize));
}

}  // namespace qm::dotnet
