/*
 * Checks a cache bounded by both entry count and total cost. The constructor takes the two caps in
 * that order, and insert() takes a key, a value and that entry's cost.
 */
#include "engine/render/lru_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qm {
namespace {

TEST(LruCache, EvictsTheLeastRecentlyUsedWhenFull) {
  LruCache<int, std::string> cache(2, 1000);
  cache.insert(1, "one", 1);
  cache.insert(2, "two", 1);
  ASSERT_NE(cache.find(1), nullptr);  // 1 is now newer than 2
  // The cache is at its two-entry cap, so this insert has to drop something.
  cache.insert(3, "three", 1);
  EXPECT_TRUE(cache.contains(1));
  EXPECT_FALSE(cache.contains(2));
  EXPECT_TRUE(cache.contains(3));
  EXPECT_EQ(cache.size(), 2u);
}

TEST(LruCache, CostCapEvictsOldestButKeepsTheNewEntry) {
  LruCache<int, int> cache(100, 10);
  cache.insert(1, 1, 4);
  cache.insert(2, 2, 4);
  cache.insert(3, 3, 4);  // 12 > 10: the oldest goes
  EXPECT_FALSE(cache.contains(1));
  EXPECT_EQ(cache.cost(), 8u);
  cache.insert(4, 4, 50);  // alone over the cap: everything else goes, it stays
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_TRUE(cache.contains(4));
  EXPECT_EQ(cache.cost(), 50u);
}

TEST(LruCache, ReplacingAKeyUpdatesItsCostAndDestroysTheOldValue) {
  auto tracker = std::make_shared<int>(0);
  LruCache<int, std::shared_ptr<int>> cache(4, 100);
  cache.insert(1, tracker, 10);
  // One reference is held here and one by the cache, so a count of 1 after the replacement shows
  // the old value is really gone.
  EXPECT_EQ(tracker.use_count(), 2);
  cache.insert(1, std::make_shared<int>(1), 3);
  EXPECT_EQ(tracker.use_count(), 1);
  EXPECT_EQ(cache.cost(), 3u);
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_TRUE(cache.erase(1));
  EXPECT_FALSE(cache.erase(1));
  EXPECT_EQ(cache.cost(), 0u);
}

}  // namespace
}  // namespace qm
