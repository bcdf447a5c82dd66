#pragma once
// The app's one source of random draws. Seedable, so tests fix the draws; every rule that draws goes
// through it.
#include <cstdint>
#include <random>

namespace qm {

class Random {
 public:
  explicit Random(std::uint64_t seed = std::random_device{}()) : engine_(seed) {}

  void Seed(std::uint64_t seed) { engine_.seed(seed); }
  // A whole number from `minInclusive` to `maxExclusive` - 1; `minInclusive` when the range is empty.
  std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive);
  // A float from `minInclusive` to `maxInclusive`, both ends possible.
  float Range(float minInclusive, float maxInclusive);

  // The app's shared source.
  static Random& Shared();

 private:
  std::mt19937_64 engine_;
};

}  // namespace qm
