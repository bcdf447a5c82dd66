// The counts the village owns: backpack, shelf stock, finished-dish tray, shelf prices, catalogue,
// unlocks and the market and cooperative offers, each change saved once and read back by the next run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/dotnet/culture_info.h"
#include "core/dotnet/date_format.h"
#include "core/dotnet/date_time.h"
#include "core/item.h"
#include "core/player_data_mgr.h"
#include "core/player_data/record_writes.h"
#include "support/player_data_fixture.h"

namespace qm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Pair;

// The ceiling at which a sum is held instead of wrapping to a negative count.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Names each case of a table after its `name`.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
    // The outer param is GoogleTest's info object and the inner one the case itself. The call is a
    // template so that one functor serves all the case structs here; the names must be unique
    // within a suite and hold only letters, digits and underscores.
    return param.param.name;
  }
};

// A manager past its first start, with the record's rewrites counted from here on.
class InventoryTest : public CountedSavesTest {
 protected:

  // The product table with `type`'s row replaced (price given) or left out (none).
  void setTableRow(const std::string& type, std::optional<std::int32_t> price) {
    // Builds a new table instead of editing the old one: the other rows keep their order, and a
    // replaced row moves to the end. Only the manager's copy in memory changes.
    TableMap<std::string, productData> table;
    for (const auto& [key, row] : mgr().productDatas) {
      if (key != type) table.tryAdd(key, row);
    }
    if (price) table.tryAdd(type, productData{type, *price, 1});
    mgr().productDatas = std::move(table);
  }

};

// ------------------------------------------------------------------------------------------------------
// Backpack
// ------------------------------------------------------------------------------------------------------

struct AddCase {
  // Becomes part of the test's name through CaseName, so it may hold no spaces or punctuation.
  const char* name;
  std::optional<std::int32_t> held;  // none: no entry
  // The change to add, which may be negative.
  std::int32_t value;
  // Both the returned amount and the one stored in the map.
  std::int32_t expected;
};

class InventoryAddBackpackTest : public InventoryTest, public ::testing::WithParamInterface<AddCase> {};

// A missing entry counts as 0, and the sum is held between 0 and the 32-bit maximum: 3 - 5 stores
// 0, and the maximum plus 1 stays where it is.
TEST_P(InventoryAddBackpackTest, StoresTheClampedSumKeepsTheEntryAndSavesOnce) {
  const AddCase& c = GetParam();
  // Set directly in the map, which is not counted as a save, so the single save checked below
  // belongs to AddBackpack.
  if (c.held) mgr().mBackpack.set(static_cast<std::int32_t>(Item::Milk), *c.held);

  EXPECT_EQ(mgr().AddBackpack(Item::Milk, c.value), c.expected);

  // Reads the map directly: the point is that the entry stays, which an amount of 0 alone could
  // not show.
  const std::int32_t* entry = mgr().mBackpack.find(static_cast<std::int32_t>(Item::Milk));
  ASSERT_NE(entry, nullptr) << "an entry that reaches 0 stays in the map";
  EXPECT_EQ(*entry, c.expected);
  EXPECT_EQ(mgr().GetBackpack(Item::Milk), c.expected);
  EXPECT_EQ(writes->take(), 1);
  // The log carries the amount asked for, not the result: adding -5 to 3 logs -5 although 0 is
  // stored.
  EXPECT_TRUE(logs->contains("selectedCount——AddBackpack" + std::to_string(c.value)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InventoryAddBackpackTest,
    ::testing::Values(AddCase{"NewEntry", std::nullopt, 2, 2}, AddCase{"Adds", 3, 4, 7},
                      AddCase{"BelowZeroStoresZero", 3, -5, 0}, AddCase{"ExactlyEmpties", 3, -3, 0},
                      AddCase{"NewEntryFromNegative", std::nullopt, -4, 0},
                      AddCase{"HeldAtCeiling", kMax, 1, kMax}),
    CaseName());

// Emptiness is judged by the amounts, not by the number of entries. Milk goes 3 - 5 to 0 and Eggs
// 1 - 1 to 0, so the backpack is empty with two entries in it.
TEST_F(InventoryTest, BackpackIsEmptyWhenNoEntryIsAboveZero) {
  EXPECT_TRUE(mgr().IsBackpackEmpty());
  mgr().AddBackpack(Item::Milk, 3);
  mgr().AddBackpack(Item::Eggs, 1);
  EXPECT_FALSE(mgr().IsBackpackEmpty());
  mgr().AddBackpack(Item::Milk, -5);
  EXPECT_FALSE(mgr().IsBackpackEmpty()) << "Eggs is still held";
  mgr().AddBackpack(Item::Eggs, -1);
  EXPECT_TRUE(mgr().IsBackpackEmpty());
  EXPECT_EQ(mgr().mBackpack.count(), 2) << "zero entries are kept";
}

TEST_F(InventoryTest, RemoveBackpackDeletesTheEntryAndSavesEvenWithoutOne) {
  mgr().mBackpack.set(static_cast<std::int32_t>(Item::Carrot), 7);
  // Returns the amount that was held. Unlike AddBackpack, which leaves a zero entry behind, this
  // takes the key out of the map.
  EXPECT_EQ(mgr().RemoveBackpack(Item::Carrot), 7);
  EXPECT_FALSE(mgr().mBackpack.containsKey(static_cast<std::int32_t>(Item::Carrot)));
  EXPECT_EQ(writes->take(), 1);

  EXPECT_EQ(mgr().RemoveBackpack(Item::Carrot), 0);
  // Removing an entry that is not there returns 0 but still saves once.
  EXPECT_EQ(writes->take(), 1);
}

// ------------------------------------------------------------------------------------------------------
// Shelf stock
// ------------------------------------------------------------------------------------------------------

struct RemoveCase {
  // In each row taken is the smaller of held and value, and left is the rest, so taken + left =
  // held: 4 held and 10 asked for gives 4 taken and 0 left.
  std::int32_t held;
  std::int32_t value;
  std::int32_t taken;
  std::int32_t left;
};

TEST_F(InventoryTest, RemoveStorageTakesAtMostTheStock) {
  for (const RemoveCase c : {RemoveCase{4, 10, 4, 0}, RemoveCase{4, 3, 3, 1}, RemoveCase{4, 4, 4, 0},
                             RemoveCase{0, 2, 0, 0}, RemoveCase{4, 0, 0, 4}}) {
    SCOPED_TRACE(std::to_string(c.held) + " - " + std::to_string(c.value));
    mgr().playerData.mStorage[static_cast<std::size_t>(Item::Eggs)] = c.held;
    // Empties the counter, so the check at the end of the pass sees only this removal.
    writes->take();
    EXPECT_EQ(mgr().RemoveStorage(Item::Eggs, c.value), c.taken);
    EXPECT_EQ(mgr().GetStorage()[static_cast<std::size_t>(Item::Eggs)], c.left);
    // One save in every row, also where nothing was taken (0 held, or 0 asked for).
    EXPECT_EQ(writes->take(), 1);
  }
}

TEST_F(InventoryTest, AddStorageNeverStoresBelowZero) {
  mgr().AddStorage(Item::Bread, 5);
  EXPECT_EQ(mgr().GetStorage()[static_cast<std::size_t>(Item::Bread)], 5);
  // 5 - 8 = -3 is stored as 0, while the log line keeps the -8 that was asked for.
  mgr().AddStorage(Item::Bread, -8);
  EXPECT_EQ(mgr().GetStorage()[static_cast<std::size_t>(Item::Bread)], 0);
  EXPECT_EQ(writes->take(), 2);
  EXPECT_TRUE(logs->contains("selectedCount——AddStorage5"));
  EXPECT_TRUE(logs->contains("selectedCount——AddStorage-8"));
}

TEST_F(InventoryTest, AValueThatIsNoProductKindChangesNoArray) {
  const std::vector<std::int32_t> before = mgr().GetStorage();
  // The stock is an array indexed by the item's value, so only 0 to kItemCount - 1 are valid.
  // These are the value just below, the first one past the end, and one far out.
  for (const std::int32_t value : {-1, kItemCount, 1000}) {
    SCOPED_TRACE(value);
    logs->clear();
    mgr().AddStorage(static_cast<Item>(value), 5);
    EXPECT_EQ(mgr().RemoveStorage(static_cast<Item>(value), 5), 0);
    // One warning from AddStorage and one from RemoveStorage, which also reports 0 taken.
    EXPECT_EQ(logs->count(log::Level::Warning, "Item value " + std::to_string(value)), 2u);
  }
  EXPECT_EQ(mgr().GetStorage(), before);
  EXPECT_EQ(mgr().GetStorage().size(), static_cast<std::size_t>(kItemCount));
  EXPECT_EQ(writes->take(), 0) << "nothing changed, so nothing is saved";
}

// ------------------------------------------------------------------------------------------------------
// Finished-dish tray
// ------------------------------------------------------------------------------------------------------

TEST_F(InventoryTest, AddCookCompletedClampsLikeTheBackpackWithoutItsLogLine) {
  EXPECT_EQ(mgr().AddCookCompleted(Item::Cake, 2), 2);
  // 2 - 5 is held at 0, and the entry stays in the tray, as the next check shows.
  EXPECT_EQ(mgr().AddCookCompleted(Item::Cake, -5), 0);
  EXPECT_TRUE(mgr().mCookCompleted.containsKey(static_cast<std::int32_t>(Item::Cake)));
  EXPECT_EQ(mgr().GetCookCompletedAmount(Item::Cake), 0);
  // Jam has no entry and Cake has one holding 0; both read as 0.
  EXPECT_EQ(mgr().GetCookCompletedAmount(Item::Jam), 0);
  EXPECT_EQ(writes->take(), 2);
  EXPECT_FALSE(logs->contains("AddBackpack"));
}

struct ClaimCase {
  const char* name;
  std::optional<std::int32_t> tray;  // none: no entry
  std::int32_t claim;
  // The value the call returns and also the amount the backpack gains.
  std::int32_t moved;
  // An absent entry and an entry holding 0 are different results here, which is why this is an
  // optional.
  std::optional<std::int32_t> trayAfter;  // none: entry removed / still absent
};

class InventoryClaimTest : public InventoryTest, public ::testing::WithParamInterface<ClaimCase> {};

// Moves the smaller of the tray amount and the claim. With 3 in the tray and 5 claimed, 3 move,
// the tray entry goes, and the backpack rises from 1 to 4.
TEST_P(InventoryClaimTest, MovesTheSmallerAmountAndDropsAnEmptiedEntry) {
  const ClaimCase& c = GetParam();
  const auto cake = static_cast<std::int32_t>(Item::Cake);
  if (c.tray) mgr().mCookCompleted.set(cake, *c.tray);
  // Starting from 1 instead of nothing shows that the claim adds to the backpack and does not
  // overwrite it.
  mgr().mBackpack.set(cake, 1);
  writes->take();

  EXPECT_EQ(mgr().ClaimCookCompletedToBackpack(Item::Cake, c.claim), c.moved);

  const std::int32_t* left = mgr().mCookCompleted.find(cake);
  // Turns the pointer into an optional, so that a removed entry and one holding 0 do not compare
  // as equal.
  EXPECT_EQ(left ? std::optional<std::int32_t>(*left) : std::nullopt, c.trayAfter);
  EXPECT_EQ(mgr().GetBackpack(Item::Cake), 1 + c.moved);
  if (c.moved > 0) {
    // The number of saves within a successful claim is left open, as the tray and the backpack may
    // each cause one. Only a refused claim has an exact count, which is none.
    EXPECT_GE(writes->take(), 1);
  } else {
    EXPECT_EQ(writes->take(), 0) << "a refused claim changes and saves nothing";
  }
}

// "Exact" and "EmptyEntryStays" belong together: a claim that empties the tray removes the entry,
// but one that was already at 0 stays, because a claim that moves nothing changes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, InventoryClaimTest,
                         ::testing::Values(ClaimCase{"MoreThanHeld", 3, 5, 3, std::nullopt},
                                           ClaimCase{"Part", 5, 2, 2, 3},
                                           ClaimCase{"Exact", 4, 4, 4, std::nullopt},
                                           ClaimCase{"Zero", 3, 0, 0, 3},
                                           ClaimCase{"Negative", 3, -1, 0, 3},
                                           ClaimCase{"NoEntry", std::nullopt, 5, 0, std::nullopt},
                                           ClaimCase{"EmptyEntryStays", 0, 5, 0, 0}),
                         CaseName());

TEST_F(InventoryTest, AClaimIsOnDiskWhenItReturns) {
  mgr().mCookCompleted.set(static_cast<std::int32_t>(Item::Cake), 3);
  ASSERT_EQ(mgr().ClaimCookCompletedToBackpack(Item::Cake, 5), 3);
  // There is no save call before this restart. Both sides must already be on disk, or the dishes
  // would be lost or could be claimed a second time.
  PlayerDataMgr& next = restart();
  next.InitData();
  EXPECT_EQ(next.GetBackpack(Item::Cake), 3);
  EXPECT_FALSE(next.mCookCompleted.containsKey(static_cast<std::int32_t>(Item::Cake)));
}

// ------------------------------------------------------------------------------------------------------
// Shelf prices and the catalogue
// ------------------------------------------------------------------------------------------------------

struct PriceCase {
  const char* name;
  // A stored price of 0 or less counts as no price, the same as a missing entry.
  std::optional<std::int32_t> stored;  // none: no entry
  std::optional<std::int32_t> table;   // none: no row
  // What GetShelvesPrice should return when the caller passes 7 as its fallback.
  std::int32_t expected;               // with a default price of 7
};

class InventoryShelvesPriceTest : public InventoryTest, public ::testing::WithParamInterface<PriceCase> {};

// The first positive price wins: the stored one, then the table's, then the caller's default.
// Stored 0 with table 12 gives 12, and 0 with 0 gives 7.
TEST_P(InventoryShelvesPriceTest, FallsBackFromStoredToTableToDefault) {
  const PriceCase& c = GetParam();
  setTableRow("Jam", c.table);
  // The first start has already priced the kinds in the table, so the map must be cleared for the
  // "no entry" cases to be real.
  mgr().ShelvesPrice.clear();
  if (c.stored) mgr().ShelvesPrice.set(static_cast<std::int32_t>(Item::Jam), *c.stored);
  writes->take();

  EXPECT_EQ(mgr().GetShelvesPrice(Item::Jam, 7), c.expected);
  // The table is asked only when the stored price is not positive, so the missing-row line appears
  // only then: stored 15 without a row logs nothing, stored 0 without a row logs it.
  EXPECT_EQ(logs->contains("GetProductData不包含Jam"), !c.table && !(c.stored && *c.stored > 0));
  EXPECT_EQ(writes->take(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, InventoryShelvesPriceTest,
                         ::testing::Values(PriceCase{"StoredZeroUsesTable", 0, 12, 12},
                                           PriceCase{"StoredZeroNoRowUsesDefault", 0, std::nullopt, 7},
                                           PriceCase{"StoredPositiveWins", 15, 12, 15},
                                           PriceCase{"StoredWinsWithoutRow", 15, std::nullopt, 15},
                                           PriceCase{"NoEntryUsesTable", std::nullopt, 12, 12},
                                           PriceCase{"NegativeStoredUsesTable", -3, 12, 12},
                                           PriceCase{"TableZeroUsesDefault", 0, 0, 7}),
                         CaseName());

TEST_F(InventoryTest, SetShelvesPriceAddsOrReplacesTheEntry) {
  mgr().SetShelvesPrice(Item::Jam, 40);
  // A second price for the same kind takes the place of the first, and each call saves once.
  mgr().SetShelvesPrice(Item::Jam, 41);
  EXPECT_EQ(*mgr().ShelvesPrice.find(static_cast<std::int32_t>(Item::Jam)), 41);
  EXPECT_EQ(mgr().GetShelvesPrice(Item::Jam, 7), 41);
  EXPECT_EQ(writes->take(), 2);
}

TEST_F(InventoryTest, FirstStartPricesEveryKindFromTheShippedTableAndWarnsOfTheOtherRows) {
  std::vector<std::pair<std::int32_t, std::int32_t>> expected;
  std::vector<std::string> notKinds;
  // Works out the expected list from the table itself, so the test still holds when the shipped
  // prices change. Rows whose type is no Item name are gathered for the warnings checked below.
  for (const auto& [key, row] : mgr().productDatas) {
    if (const auto kind = ParseItem(row.type)) {
      expected.emplace_back(static_cast<std::int32_t>(*kind), row.price);
    } else {
      notKinds.push_back(row.type);
    }
  }
  ASSERT_FALSE(expected.empty());
  ASSERT_FALSE(notKinds.empty()) << "the shipped table has rows that are no product kind";
  EXPECT_EQ(mgr().ShelvesPrice.pairs(), expected) << "InitData on the first run set them, in table order";

  // Empties the list, so that the one compared below is the work of this call alone and not left
  // over from the first start.
  mgr().ShelvesPrice.clear();
  writes->take();
  mgr().FirstTimeSetShelvesPrice();

  EXPECT_EQ(mgr().ShelvesPrice.pairs(), expected);
  EXPECT_EQ(writes->take(), 1) << "the whole list is saved once";
  for (const std::string& type : notKinds) {
    EXPECT_EQ(logs->count(log::Level::Warning, "字符串 '" + type + "' 不是有效的 Item 枚举值。"), 1u) << type;
  }
  // The total equals the number of rows that are no kind, so no valid row was warned about.
  EXPECT_EQ(logs->count(log::Level::Warning, "不是有效的"), notKinds.size());
}

TEST_F(InventoryTest, FirstPriceListMatchesKindNamesCaseSensitively) {
  TableMap<std::string, productData> table;
  // Differs from the Item name only in its first letter, which is enough to be refused: the row
  // gets a warning and no price, and the list goes on with Eggs.
  table.tryAdd("milk", productData{"milk", 9, 1});
  table.tryAdd("Eggs", productData{"Eggs", 6, 1});
  mgr().productDatas = table;
  mgr().ShelvesPrice.clear();
  writes->take();

  mgr().FirstTimeSetShelvesPrice();

  EXPECT_THAT(mgr().ShelvesPrice.pairs(), ElementsAre(Pair(static_cast<std::int32_t>(Item::Eggs), 6)));
  EXPECT_TRUE(logs->contains("字符串 'milk' 不是有效的 Item 枚举值。"));
  EXPECT_EQ(writes->take(), 1);
}

TEST_F(InventoryTest, SecondStartKeepsTheSavedPrices) {
  mgr().SetShelvesPrice(Item::Milk, 99);
  // The next InitData must not run the first price list again, or 99 would give way to the table's
  // price.
  PlayerDataMgr& next = restart();
  next.InitData();
  EXPECT_EQ(next.GetShelvesPrice(Item::Milk, 1), 99);
}

TEST_F(InventoryTest, ProductDataIsLookedUpByTheKindName) {
  const productData* milk = mgr().GetProductData(Item::Milk);
  ASSERT_NE(milk, nullptr);
  EXPECT_EQ(milk->type, "Milk");
  EXPECT_FALSE(logs->contains("GetProductData不包含"));

  // Takes the Cake row out, so the lookup gives null and logs one warning; callers have to check
  // the pointer.
  setTableRow("Cake", std::nullopt);
  EXPECT_EQ(mgr().GetProductData(Item::Cake), nullptr);
  EXPECT_EQ(logs->count(log::Level::Warning, "GetProductData不包含Cake"), 1u);
}

TEST_F(InventoryTest, CatalogueLeavesOutOnlyRowsBeginningWithSupper) {
  TableMap<std::string, productData> table;
  // Covers both edges of the rule: it tests the beginning of the name and minds its case.
  // SupperStew and Supper are left out, MySupper and supperLower stay, and the table's order is
  // kept.
  for (const char* type : {"Milk", "SupperStew", "Supper", "MySupper", "supperLower", "Cake"}) {
    table.tryAdd(type, productData{type, 1, 1});
  }
  mgr().productDatas = table;

  std::vector<std::string> types;
  for (const productData& row : mgr().GetProductDatasWithoutSupper()) types.push_back(row.type);
  EXPECT_THAT(types, ElementsAre("Milk", "MySupper", "supperLower", "Cake"));
}

// ------------------------------------------------------------------------------------------------------
// Unlocks and coins
// ------------------------------------------------------------------------------------------------------

TEST_F(InventoryTest, ASecondUnlockOfTheSameNameKeepsOneCopyAndWarnsOnce) {
  EXPECT_FALSE(mgr().IsUnlocked("Cheese Product"));
  mgr().AddUnlocked("Cheese Product");
  EXPECT_EQ(writes->take(), 1);
  mgr().AddUnlocked("Cheese Product");
  EXPECT_EQ(writes->take(), 1) << "saves also when refused";
  mgr().AddUnlocked("Jam Product");

  EXPECT_THAT(mgr().playerData.unlockedProducts, ElementsAre("Cheese Product", "Jam Product"));
  EXPECT_EQ(logs->count(log::Level::Warning, "AddUnlocked不应该已有啊Cheese Product"), 1u);
  // Counted without a product name, this shows that neither the first unlock nor Jam Product was
  // warned about.
  EXPECT_EQ(logs->count(log::Level::Warning, "AddUnlocked不应该已有啊"), 1u);
  EXPECT_TRUE(mgr().IsUnlocked("Jam Product"));
  // Names are compared with their case, so callers must pass the exact text that was unlocked.
  EXPECT_FALSE(mgr().IsUnlocked("jam product"));
}

// 100 - 500 = -400 is stored as it is, whereas the backpack and the stock stop at 0.
TEST_F(InventoryTest, CoinsAreNotClamped) {
  ASSERT_EQ(mgr().playerData.coin, 100);
  mgr().ChangeCoin(-500);
  EXPECT_EQ(mgr().playerData.coin, -400);
}

// ------------------------------------------------------------------------------------------------------
// Market and cooperative offers
// ------------------------------------------------------------------------------------------------------

std::vector<std::int32_t> perKind(std::function<std::int32_t(int)> value) {
  // Makes one element for each product kind, the length the offer arrays are kept at, and passes
  // the index to the callback so that every kind can have its own number.
  std::vector<std::int32_t> out;
  for (int i = 0; i < kItemCount; ++i) out.push_back(value(i));
  return out;
}

TEST_F(InventoryTest, MarketAndCooperativeOffersAreStoredWithTheTimeOfWriting) {
  const auto amounts = perKind([](int i) { return i % 3; });
  const auto prices = perKind([](int i) { return 10 + i; });
  mgr().SetMarketData(amounts, prices);
  EXPECT_EQ(writes->take(), 1);
  EXPECT_EQ(mgr().playerData.amounts, amounts);
  EXPECT_EQ(mgr().playerData.prices, prices);
  EXPECT_EQ(mgr().playerData.marketTime, std::optional<std::string>("1/7/2026 10:30:00 AM"));

  clockPtr->setLocal(2026, 1, 7, 14, 5, 9);
  // The two lists are swapped on purpose. Their values differ (i % 3 against 10 + i), so a write
  // to the wrong array would show.
  mgr().SetCooperativeData(prices, amounts);
  EXPECT_EQ(writes->take(), 1);
  EXPECT_EQ(mgr().playerData.cooperativeAmounts, prices);
  EXPECT_EQ(mgr().playerData.cooperativePrices, amounts);
  EXPECT_EQ(mgr().playerData.amounts, amounts) << "the market offer is left alone";
  ASSERT_TRUE(mgr().playerData.marketTime);
  // Both offers share one time field: the cooperative write at 14:05:09 replaces the 10:30 left by
  // the market write.
  EXPECT_EQ(*mgr().playerData.marketTime, "1/7/2026 2:05:09 PM");
  const auto readBack = dotnet::ParseDateTime(*mgr().playerData.marketTime);
  ASSERT_TRUE(readBack);
  // Holds because the text keeps the seconds and the fake clock stands still on a whole second.
  EXPECT_EQ(*readBack, dotnet::DateTime::Now());
}

TEST_F(InventoryTest, MarketTimeIsWrittenInTheDeviceCulture) {
  dotnet::CultureInfo::SetCurrentCulture("zh-TW");
  mgr().SetMarketData(perKind([](int) { return 1; }), perKind([](int) { return 1; }));
  ASSERT_TRUE(mgr().playerData.marketTime);
  EXPECT_EQ(*mgr().playerData.marketTime, dotnet::ToString(dotnet::DateTime::Now()));
  // Parsed in the culture it was written in, the text gives back the same moment. Changing the
  // culture between the two steps could change the reading.
  EXPECT_EQ(dotnet::ParseDateTime(*mgr().playerData.marketTime), dotnet::DateTime::Now());
}

TEST_F(InventoryTest, OfferArraysKeepOneElementPerKind) {
  // One list too long and one too short. The 40 amounts are cut to kItemCount, and the two prices
  // are kept in front with zeros filling the rest.
  mgr().SetMarketData(std::vector<std::int32_t>(40, 2), {5, 6});
  EXPECT_EQ(mgr().playerData.amounts, std::vector<std::int32_t>(kItemCount, 2));
  std::vector<std::int32_t> prices(kItemCount, 0);
  prices[0] = 5;
  prices[1] = 6;
  EXPECT_EQ(mgr().playerData.prices, prices);
  // One warning for each array of the wrong length.
  EXPECT_EQ(logs->count(log::Level::Warning, "SetMarketData"), 2u);

  // An empty list is filled up to full length, and one element too many is cut, so code that
  // indexes by kind finds an element for every kind.
  mgr().SetCooperativeData({}, std::vector<std::int32_t>(kItemCount + 1, 3));
  EXPECT_EQ(mgr().playerData.cooperativeAmounts.size(), static_cast<std::size_t>(kItemCount));
  EXPECT_EQ(mgr().playerData.cooperativePrices, std::vector<std::int32_t>(kItemCount, 3));
}

TEST_F(InventoryTest, MarketIsEmptyWhenNoAmountReachesOne) {
  // Negative amounts count as nothing on offer, and a single 1 at index 28 is enough for the
  // market not to be empty.
  for (const auto& [amounts, empty] :
       {std::pair{perKind([](int) { return 0; }), true}, std::pair{perKind([](int) { return -2; }), true},
        std::pair{perKind([](int i) { return i == 28 ? 1 : 0; }), false}}) {
    mgr().SetMarketData(amounts, perKind([](int) { return 1; }));
    EXPECT_EQ(mgr().IsMarketDataEmpty(), empty);
  }
}

TEST_F(InventoryTest, CooperativeEmptinessLogsEachAmountUpToTheFirstAboveZero) {
  mgr().SetCooperativeData(perKind([](int i) { return i == 2 ? 3 : (i == 5 ? 4 : 0); }),
                           perKind([](int) { return 1; }));
  // Setting the offer may log as well; only the lines of the query are wanted.
  logs->clear();
  EXPECT_FALSE(mgr().IsCooperativeDataEmpty());
  std::vector<std::string> lines;
  for (const auto& r : logs->records()) {
    if (r.text.starts_with("IsCooperativeDataEmpty")) lines.push_back(r.text);
  }
  // The scan stops at the first amount above zero: it logs 0, 0 and 3 for indexes 0 to 2 and does
  // not get to the 4 at index 5.
  EXPECT_THAT(lines, ElementsAre("IsCooperativeDataEmpty0", "IsCooperativeDataEmpty0", "IsCooperativeDataEmpty3"));

  // 0, -1, -2 and so on: none is above zero, so the scan runs through every kind and logs
  // kItemCount lines.
  mgr().SetCooperativeData(perKind([](int i) { return -i; }), perKind([](int) { return 1; }));
  logs->clear();
  EXPECT_TRUE(mgr().IsCooperativeDataEmpty());
  EXPECT_EQ(logs->count("IsCooperativeDataEmpty"), static_cast<std::size_t>(kItemCount));
}

// ------------------------------------------------------------------------------------------------------
// Reading changes nothing; the next run reads everything back
// ------------------------------------------------------------------------------------------------------

TEST_F(InventoryTest, QueriesNeitherChangeNorSave) {
  mgr().AddBackpack(Item::Milk, 2);
  mgr().AddCookCompleted(Item::Cake, 1);
  // Clears the two saves made by the setup, so the count below belongs to the queries.
  writes->take();
  const PlayerData record = mgr().playerData;
  const auto backpack = mgr().mBackpack.pairs();

  (void)mgr().GetBackpack(Item::Milk);
  (void)mgr().GetBackpack(Item::Pork);
  (void)mgr().IsBackpackEmpty();
  (void)mgr().GetCookCompletedAmount(Item::Jam);
  (void)mgr().GetShelvesPrice(Item::Cake, 3);
  (void)mgr().GetProductData(Item::Fish);
  (void)mgr().GetProductDatasWithoutSupper();
  (void)mgr().IsUnlocked("x");
  (void)mgr().IsMarketDataEmpty();
  (void)mgr().IsCooperativeDataEmpty();

  EXPECT_EQ(writes->take(), 0);
  EXPECT_EQ(mgr().playerData, record);
  EXPECT_EQ(mgr().mBackpack.pairs(), backpack);
  // Asking for a kind that is not held must not create a zero entry, which would change the saved
  // map and its order.
  EXPECT_FALSE(mgr().mBackpack.containsKey(static_cast<std::int32_t>(Item::Pork)));
}

TEST_F(InventoryTest, EveryCountSurvivesARestart) {
  mgr().AddBackpack(Item::Kale, 4);
  mgr().AddBackpack(Item::Milk, 3);
  mgr().AddBackpack(Item::Milk, -9);  // a zero entry is kept
  mgr().AddBackpack(Item::Fish, 1);
  mgr().RemoveBackpack(Item::Kale);
  mgr().AddBackpack(Item::Rice, 6);  // takes the freed slot: enumeration order must survive as well
  mgr().AddStorage(Item::Eggs, 12);
  mgr().AddCookCompleted(Item::Burger, 2);
  mgr().AddCookCompleted(Item::Salad, 0);
  mgr().SetShelvesPrice(Item::Suki, 77);
  // A price of 0 is kept as an entry, though GetShelvesPrice reads it as no price.
  mgr().SetShelvesPrice(Item::Milk, 0);
  mgr().AddUnlocked("Burger Product");
  mgr().AddUnlocked("Cake Product");
  // The four lists use the factors 1, 2, 3 and 4, so two arrays swapped on the way to disk or back
  // would be noticed.
  mgr().SetMarketData(perKind([](int i) { return i; }), perKind([](int i) { return 2 * i; }));
  mgr().SetCooperativeData(perKind([](int i) { return 3 * i; }), perKind([](int i) { return 4 * i; }));

  const PlayerData record = mgr().playerData;
  const auto backpack = mgr().mBackpack.pairs();
  const auto tray = mgr().mCookCompleted.pairs();
  const auto prices = mgr().ShelvesPrice.pairs();
  // Fixes the order before the restart: Rice stands first because it took the slot Kale left, Milk
  // holds 3 - 9 stored as 0, and Fish comes last. Writing the entries in order of addition would
  // put Rice at the end.
  ASSERT_THAT(backpack, ElementsAre(Pair(static_cast<std::int32_t>(Item::Rice), 6),
                                    Pair(static_cast<std::int32_t>(Item::Milk), 0),
                                    Pair(static_cast<std::int32_t>(Item::Fish), 1)));

  PlayerDataMgr& next = restart();
  EXPECT_FALSE(next.InitData());
  EXPECT_EQ(next.playerData, record);
  EXPECT_EQ(next.mBackpack.pairs(), backpack);
  EXPECT_EQ(next.mCookCompleted.pairs(), tray);
  EXPECT_EQ(next.ShelvesPrice.pairs(), prices);
  EXPECT_THAT(next.playerData.unlockedProducts, ElementsAreArray({"Burger Product", "Cake Product"}));
  EXPECT_EQ(next.GetStorage()[static_cast<std::size_t>(Item::Eggs)], 12);
}

}  // namespace
}  // namespace qm::test
