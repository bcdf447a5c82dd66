// DotNetDictionary against facts recorded from Mono 6.8's Dictionary (the interop tests check the same
// rules live, on many more histories).
#include "core/save/nrbf/dotnet_dictionary.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/records.h"
#include "core/save/nrbf/dotnet_hash_helpers.h"

namespace qm::test {
namespace {

using IntMap = DotNetDictionary<std::int32_t, std::int32_t>;
using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The steps run on one shared map, so each row's numbers build on the rows above, and inserting or
// removing a row changes the versions of all later ones. A plain function pointer is enough
// because the lambdas capture nothing.
struct Step {
  const char* what;
  void (*apply)(IntMap&);
  std::int32_t version;
  std::int32_t bucketCount;
  Pairs order;
};

// One history as Mono ran it, with what it reported after each step.
TEST(DotNetDictionary, FollowsMonoThroughAHistoryOfEveryOperation) {
  // The version counts sets, clears, successful removals and adds, even a refused add, but not the
  // removal of a missing key. Growth happens when an entry finds no room: with three buckets full,
  // adding key 5 doubles 3 to 6 and rounds up to 7.
  const std::vector<Step> steps = {
      {"new", [](IntMap&) {}, 0, 0, {}},
      {"remove from a never-filled map", [](IntMap& d) { EXPECT_FALSE(d.remove(5)); }, 0, 0, {}},
      {"clear a never-filled map", [](IntMap& d) { d.clear(); }, 1, 0, {}},
      {"first set", [](IntMap& d) { d.set(1, 1); }, 2, 3, {{1, 1}}},
      {"overwrite", [](IntMap& d) { d.set(1, 2); }, 3, 3, {{1, 2}}},
      {"add", [](IntMap& d) { EXPECT_TRUE(d.add(2, 2)); }, 4, 3, {{1, 2}, {2, 2}}},
      {"refused add still counts", [](IntMap& d) { EXPECT_FALSE(d.add(2, 9)); }, 5, 3, {{1, 2}, {2, 2}}},
      {"remove a missing key", [](IntMap& d) { EXPECT_FALSE(d.remove(9)); }, 5, 3, {{1, 2}, {2, 2}}},
      {"remove", [](IntMap& d) { EXPECT_TRUE(d.remove(1)); }, 6, 3, {{2, 2}}},
      {"add takes the freed slot", [](IntMap& d) { d.add(3, 3); }, 7, 3, {{3, 3}, {2, 2}}},
      {"fill and grow", [](IntMap& d) { d.add(4, 4), d.add(5, 5); }, 9, 7, {{3, 3}, {2, 2}, {4, 4}, {5, 5}}},
      {"last freed is reused first",
       [](IntMap& d) {
         // Key 3 sits in slot 0 and key 4 in slot 2. Freed slots are reused last in, first out, so
         // 6 takes slot 2 and 7 takes slot 0, giving the order 7, 2, 6, 5. The four operations
         // move the version from 9 to 13.
         d.remove(3);
         d.remove(4);
         d.add(6, 6);
         d.add(7, 7);
       },
       13, 7, {{7, 7}, {2, 2}, {6, 6}, {5, 5}}},
      {"clear keeps the size", [](IntMap& d) { d.clear(); }, 14, 7, {}},
      {"clear an empty map", [](IntMap& d) { d.clear(); }, 15, 7, {}},
      {"after clear, insertion order again",
       [](IntMap& d) {
         // Forty sets take the version from 15 to 55 and the buckets from 7 through 17 and 37 to
         // 89. Clearing also drops the list of freed slots, so entries follow insertion order
         // again.
         for (int i = 0; i < 40; ++i) d.set(i, i);
       },
       55, 89, [] {
         Pairs p;
         for (int i = 0; i < 40; ++i) p.emplace_back(i, i);
         return p;
       }()},
  };
  IntMap d;
  for (const Step& step : steps) {
    step.apply(d);
    EXPECT_EQ(d.version(), step.version) << step.what;
    EXPECT_EQ(d.bucketCount(), step.bucketCount) << step.what;
    EXPECT_EQ(d.pairs(), step.order) << step.what;
    // The count leaves out freed slots, so it matches the pairs listed and not the slots ever
    // used.
    EXPECT_EQ(d.count(), static_cast<std::int32_t>(step.order.size())) << step.what;
  }
}

TEST(DotNetDictionary, GrowsThroughDotNetsPrimes) {
  // The bucket count after n insertions: each growth doubles and rounds up to the prime table.
  const std::vector<std::pair<int, std::int32_t>> expected = {
      {1, 3},      {3, 3},      {4, 7},      {7, 7},      {8, 17},     {17, 17},   {18, 37},
      {37, 37},    {38, 89},    {89, 89},    {90, 197},   {198, 431},  {432, 919}, {920, 1931},
      {1932, 4049}, {4050, 8419}};
  DotNetDictionary<std::int64_t, std::int32_t> d;
  int inserted = 0;
  // One map grows through all rows, and n is its total size at that point, so the rows must stay
  // in rising order. Pairs such as 3 and 4 stand on either side of a growth.
  for (const auto& [n, buckets] : expected) {
    while (inserted < n) d.add(inserted++, 0);
    EXPECT_EQ(d.bucketCount(), buckets) << n << " entries";
  }
}

TEST(DotNetHashHelpers, PicksPrimesLikeDotNet) {
  const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {
      {0, 3}, {1, 3}, {3, 3}, {4, 7}, {8, 11}, {90, 107}, {7199369, 7199369},
      {7199370, 7199371},    // beyond the table: the next prime
      {7200493, 7200511},    // 7200493 is prime but 7200492 is a multiple of 101, so it is skipped
      {2147483647, 2147483647}};
  // getPrime does not double: 8 gives 11 here, whereas a map growing from 7 asks for at least 14
  // and gets 17.
  for (const auto& [min, prime] : cases) EXPECT_EQ(dotnet::getPrime(min), prime) << min;
  EXPECT_EQ(dotnet::expandPrime(3), 7);
  EXPECT_EQ(dotnet::expandPrime(17), 37);
  // Doubling 0x40000000 would give 0x80000000, which does not fit an int32, so the size stops at a
  // fixed maximum prime.
  EXPECT_EQ(dotnet::expandPrime(0x40000000), 0x7FEFFFFD);
  EXPECT_TRUE(dotnet::isPrime(2));
  // 9 is the square of 3, so the search for divisors has to include the square root itself.
  EXPECT_FALSE(dotnet::isPrime(9));
  EXPECT_FALSE(dotnet::isPrime(1046527 * 3));
}

// The hash is the low 32 bits XOR the high 32 bits. For -1 the halves are equal and cancel to 0;
// for INT64_MAX, 0xFFFFFFFF XOR 0x7FFFFFFF is 0x80000000, the lowest int32. An int32 key is its
// own hash, sign included.
TEST(DotNetHashHelpers, Int64HashCodesFoldTheHalves) {
  const std::vector<std::pair<std::int64_t, std::int32_t>> cases = {
      {0, 0}, {-1, 0}, {std::int64_t{1} << 32, 1}, {202401011230, 537548337}, {-202401011230, 537548338},
      {INT64_MAX, INT32_MIN}};
  for (const auto& [value, hash] : cases) EXPECT_EQ(dotnet::hashCode(value), hash) << value;
  EXPECT_EQ(dotnet::hashCode(std::int32_t{-7}), -7);
}

TEST(DotNetDictionary, RebuildsFromASavedTableAsMonoDoes) {
  struct Case {
    std::int32_t hashSize;
    std::int32_t bucketsAfterLoad;
    std::int32_t bucketsAfterTwoAdds;
  };
  // Mono rounds the saved size up to a prime, then adds the pairs.
  for (const Case& c : {Case{1, 3, 7}, Case{2, 3, 7}, Case{4, 7, 7}, Case{7, 7, 7}, Case{8, 11, 11}}) {
    auto d = IntMap::fromSerialized(2, c.hashSize, {{0, 3}, {4, 7}});
    ASSERT_TRUE(d) << c.hashSize;
    // The version stays at the 2 passed in: putting the two pairs back must not count as two more
    // changes. The two adds below then bring it to 4.
    EXPECT_EQ(d->version(), 2);
    EXPECT_EQ(d->bucketCount(), c.bucketsAfterLoad) << c.hashSize;
    EXPECT_EQ(d->pairs(), (Pairs{{0, 3}, {4, 7}}));
    d->add(10, 10);
    d->add(11, 11);
    EXPECT_EQ(d->version(), 4);
    // With a saved size of 1 the table has 3 buckets, so the fourth entry makes it grow to 7.
    // Starting from 4 or more it already has at least 7 and stays as it is.
    EXPECT_EQ(d->bucketCount(), c.bucketsAfterTwoAdds) << c.hashSize;
    EXPECT_EQ(d->pairs(), (Pairs{{0, 3}, {4, 7}, {10, 10}, {11, 11}}));
  }
}

TEST(DotNetDictionary, RebuildingIgnoresPairsWithoutATableAndRefusesWhatDotNetRefuses) {
  // A saved size of 0 means that there is no table, so the pairs given are dropped while the
  // version, 9, is kept.
  auto empty = IntMap::fromSerialized(9, 0, {{0, 3}, {4, 7}});
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->count(), 0);
  EXPECT_EQ(empty->bucketCount(), 0);
  EXPECT_EQ(empty->version(), 9);

  // A table that held entries once and lost them all.
  auto cleared = IntMap::fromSerialized(5, 17, {});
  ASSERT_TRUE(cleared);
  EXPECT_EQ(cleared->bucketCount(), 17);
  EXPECT_EQ(cleared->count(), 0);

  std::string why;
  // A repeated key fails the whole rebuild instead of letting the later pair win. The reason names
  // the key.
  EXPECT_FALSE(IntMap::fromSerialized(1, 3, {{1, 1}, {1, 2}}, &why));
  EXPECT_NE(why.find("key 1"), std::string::npos) << why;
  EXPECT_FALSE(IntMap::fromSerialized(1, -1, {}, &why));
  EXPECT_NE(why.find("negative"), std::string::npos) << why;

  // A huge declared size is only a number: nothing is allocated for it.
  auto huge = IntMap::fromSerialized(1, 2000000000, {{1, 1}});
  ASSERT_TRUE(huge);
  // The size is still rounded up to a prime and reported, as later growth and the next save depend
  // on it.
  EXPECT_EQ(huge->bucketCount(), dotnet::getPrime(2000000000));
  EXPECT_EQ(huge->pairs(), (Pairs{{1, 1}}));
}

// Keys whose .NET hash codes collide share a lookup chain; removals in the middle of chains must keep
// every other key findable. Checked against std::map under random churn.
TEST(DotNetDictionary, LookupsStayRightUnderChurnWithCollidingHashes) {
  DotNetDictionary<std::int64_t, std::int32_t> d;
  std::map<std::int64_t, std::int32_t> model;
  // The fixed seed gives the same run every time, so a failure can be repeated.
  std::mt19937 rng(1234);
  auto key = [&] {
    // Only 64 low values in three shapes are drawn, so keys repeat often and operations hit
    // existing entries as well as missing ones.
    const std::int64_t low = static_cast<std::int64_t>(rng() % 64);
    // (k << 32 | k) hashes to 0 for every k, and (1 << 32 | 0) to 1: plenty of collisions.
    switch (rng() % 3) {
      case 0: return low;
      case 1: return (low << 32) | low;
      default: return low << 32;
    }
  };
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t k = key();
    const auto v = static_cast<std::int32_t>(rng());
    switch (rng() % 4) {
      case 0:
        d.set(k, v);
        model[k] = v;
        break;
      case 1:
        // Both calls refuse an existing key and keep its old value, so they must agree on the
        // result as well as on the content.
        EXPECT_EQ(d.add(k, v), model.emplace(k, v).second);
        break;
      case 2:
        EXPECT_EQ(d.remove(k), model.erase(k) == 1);
        break;
      default:
        // Clears only if this branch is drawn on one of the 20 steps that end in 999. Clearing on
        // every such draw would keep the map too small to build long chains.
        if (i % 1000 == 999) {
          d.clear();
          model.clear();
        }
    }
    // Fatal, so the run stops at the first step where the two maps differ.
    ASSERT_EQ(d.count(), static_cast<std::int32_t>(model.size()));
  }
  for (const auto& [k, v] : model) {
    const std::int32_t* found = d.find(k);
    ASSERT_NE(found, nullptr) << k;
    EXPECT_EQ(*found, v);
  }
  // Iteration is checked apart from find, since it walks the slots and not the chains. A refused
  // emplace would mean that an entry was visited twice.
  std::map<std::int64_t, std::int32_t> seen;
  for (const auto& e : d) EXPECT_TRUE(seen.emplace(e.key, e.value).second);
  EXPECT_EQ(seen, model);
}

TEST(DotNetDictionary, ChangingAValueInPlaceIsNotAModification) {
  DotNetDictionary<std::int32_t, WheelData> d;
  d.set(0, WheelData{.itemType = "Carrot", .itemNum = 1});
  d.set(1, WheelData{.itemNum = 2});
  const std::int32_t version = d.version();
  // The loop variable is a copy, yet its value refers to the stored one: the 2 under key 1 reads
  // back as 20 below.
  for (auto e : d) e.value.itemNum *= 10;
  d.find(1)->multiple = 3;
  EXPECT_EQ(d.version(), version);
  WheelData got;
  ASSERT_TRUE(d.tryGetValue(1, got));
  EXPECT_EQ(got.itemNum, 20);
  EXPECT_EQ(got.multiple, 3);
  EXPECT_FALSE(d.tryGetValue(2, got));
  EXPECT_TRUE(d.containsKey(0));
  EXPECT_FALSE(d.containsKey(2));
  // Forces the const overload of find, which the calls above on the non-const map do not reach.
  EXPECT_EQ(std::as_const(d).find(0)->itemType, OptionalString("Carrot"));
}

}  // namespace
}  // namespace qm::test
