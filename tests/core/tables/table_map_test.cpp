/*
 * Pins down the map that holds table rows: lookup by key together with iteration in insertion
 * order. The tests cover refused duplicates, replacement in place and reuse after clearing.
 */
#include "core/tables/table_map.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

TEST(TableMap, IteratesInInsertionOrderNotKeyOrder) {
  TableMap<std::string, int> map;
  // The value is the size before the insert, so the keys get 0, 1, 2 and 3 and the pairs reveal
  // the order.
  for (const char* key : {"Wheat", "Cake", "Apple", "Milk"}) EXPECT_TRUE(map.tryAdd(key, static_cast<int>(map.size())));
  EXPECT_THAT(map, ElementsAre(Pair("Wheat", 0), Pair("Cake", 1), Pair("Apple", 2), Pair("Milk", 3)));
}

TEST(TableMap, ADuplicateIsRefusedAndChangesNothing) {
  TableMap<int, std::string> map;
  ASSERT_TRUE(map.tryAdd(2, "two"));
  ASSERT_TRUE(map.tryAdd(1, "one"));
  EXPECT_FALSE(map.tryAdd(2, "again"));
  EXPECT_THAT(map, ElementsAre(Pair(2, "two"), Pair(1, "one")));
  ASSERT_NE(map.find(2), nullptr);
  EXPECT_EQ(*map.find(2), "two");
  EXPECT_EQ(map.find(3), nullptr);
  EXPECT_FALSE(map.contains(3));
}

TEST(TableMap, SetReplacesWhereTheKeyStandsOrAppends) {
  TableMap<std::string, int> map;
  map.set("a", 1);
  map.set("b", 2);
  map.set("a", 3);
  map.set("c", 4);
  EXPECT_THAT(map, ElementsAre(Pair("a", 3), Pair("b", 2), Pair("c", 4)));
  map.clear();
  EXPECT_TRUE(map.empty());
  EXPECT_FALSE(map.contains("a"));
  // Adding "a" again succeeds only if clear also forgot the keys, not just the stored entries.
  EXPECT_TRUE(map.tryAdd("a", 5));
}

}  // namespace
}  // namespace qm::test
