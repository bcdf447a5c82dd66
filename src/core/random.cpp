/*
 * Maps raw 64-bit engine draws onto a requested range; the float Range picks its step through the
 * integer one, so both advance the same sequence.
 */
#include "core/random.h"

namespace qm {

std::int32_t Random::Range(std::int32_t minInclusive, std::int32_t maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened before subtracting, since the full int32 range gives a span of 4294967295. The check
  // above keeps the span at 1 or more, so the modulo never divides by zero.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t draw = engine_();
  while (draw >= limit) draw = engine_();
  return static_cast<std::int32_t>(minInclusive + static_cast<std::int64_t>(draw % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
  // 2^24 + 1 equally spaced steps, so both ends come up.
  constexpr std::uint32_t kSteps = 1u << 24;
  const std::uint32_t step = static_cast<std::uint32_t>(Range(0, static_cast<std::int32_t>(kSteps) + 1));
  const float t = static_cast<float>(step) / static_cast<float>(kSteps);
  return minInclusive + (maxInclusive - minInclusive) * t;
}

Random& Random::Shared() {
  static Random shared;
  return shared;
}

}  // namespace qm
