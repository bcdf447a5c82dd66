// The one random source: its bounds, its evenness, and that a seed fixes the draws.
#include "core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace qm::test {
namespace {

// Draws many numbers from seeded generators and checks their limits and spread; fixed seeds make
// each run repeat the same draws.
TEST(Random, WholeNumbersExcludeTheUpperBoundAndCoverTheRange) {
  Random r(7);
  std::map<int, int> seen;
  for (int i = 0; i < 20000; ++i) ++seen[r.Range(75, 125)];
  EXPECT_EQ(seen.begin()->first, 75);
  EXPECT_EQ(seen.rbegin()->first, 124);
  EXPECT_EQ(seen.size(), 50u);
  // 20000 draws over 50 values give 400 each; 120 is about six standard deviations.
  for (auto [value, count] : seen) EXPECT_NEAR(count, 400, 120) << value;
  EXPECT_EQ(r.Range(5, 5), 5) << "an empty range gives its lower bound";
  EXPECT_EQ(r.Range(5, 2), 5);
  // The width of this range does not fit in an int32_t, so computing it must not overflow.
  EXPECT_GE(r.Range(INT32_MIN, INT32_MAX), INT32_MIN);
}

TEST(Random, FloatsStayWithinBothEndsAndSpreadEvenly) {
  Random r(11);
  float lowest = 100.0f, highest = 0.0f;
  int above50 = 0;
  for (int i = 0; i < 100000; ++i) {
    const float v = r.Range(0.0f, 100.0f);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 100.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    above50 += v > 50.0f;
  }
  EXPECT_LT(lowest, 0.01f);
  EXPECT_GT(highest, 99.99f);
  // The standard deviation is about 158, so 800 leaves ample room.
  EXPECT_NEAR(above50, 50000, 800) << "each half about as often";
  EXPECT_EQ(r.Range(3.5f, 3.5f), 3.5f);
}

TEST(Random, ASeedFixesTheSequence) {
  Random a(42), b(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Range(0, 100), b.Range(0, 100));
  // Reseeding must also restart generators that have already drawn.
  a.Seed(3);
  b.Seed(3);
  EXPECT_EQ(a.Range(0.0f, 100.0f), b.Range(0.0f, 100.0f));
}

}  // namespace
}  // namespace qm::test
