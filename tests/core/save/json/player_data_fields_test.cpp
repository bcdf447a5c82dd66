// The product kinds and the record's field description: the names and the order the file depends on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/item.h"
#include "core/player_data.h"

namespace qm::test {
namespace {

// Item values double as positions in the expected list, so its order is what is checked. Each
// value goes through ItemName to text and back through ParseItem, which catches a name that is
// right one way only.
TEST(ItemNames, AllTwentyNineInOrderAndBack) {
  const std::vector<std::string> expected = {
      "Milk",   "Cheese", "Eggs",        "Pork",  "Carrot",      "Mango",         "Mangosteen", "Banana",
      "Stone",  "Lumber", "Nail",        "PasteurizedMilk",    "Spices",        "Kale",       "Rice",
      "Wheat",  "Bread",  "ChickenMeat", "Suki",  "Salad",       "FrenchFries",   "Jam",        "Cake",
      "StirFriedPork",    "Fish",        "MilkPowder",         "CarrotJuice",   "Burger",     "KaleCarrots"};
  // Stops the test on a mismatch, because the loop below indexes the list by item value and would
  // read past its end if there were more items than names.
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(kItemCount));
  for (int32_t value = 0; value < kItemCount; ++value) {
    SCOPED_TRACE(value);
    const auto item = static_cast<Item>(value);
    EXPECT_EQ(ItemName(item), expected[static_cast<std::size_t>(value)]);
    EXPECT_EQ(ParseItem(expected[static_cast<std::size_t>(value)]), item);
  }
  // The loop reaches items by number alone. These two lines tie enumerator names to their numbers:
  // one in the middle, 11, and the last, 28, which is one less than the count of 29.
  EXPECT_EQ(static_cast<int32_t>(Item::PasteurizedMilk), 11);
  EXPECT_EQ(static_cast<int32_t>(Item::KaleCarrots), 28);
}

TEST(ItemNames, UnknownNamesAndValues) {
  // Parsing is exact: another case, a trailing space or an empty name gives nullopt. "0" is
  // refused too, although 0 is a valid item value.
  for (const char* name : {"", "milk", "MILK", "Milk ", "Supper", "0", "Currency"}) {
    EXPECT_EQ(ParseItem(name), std::nullopt) << name;
  }
  // A value outside the enum is turned into its decimal text instead of failing. 29 is the first
  // value past KaleCarrots, and -1 the first below Milk.
  EXPECT_EQ(ItemName(static_cast<Item>(29)), "29");
  EXPECT_EQ(ItemName(static_cast<Item>(-1)), "-1");
  EXPECT_FALSE(IsValidItem(29));
  EXPECT_FALSE(IsValidItem(-1));
  EXPECT_TRUE(IsValidItem(0));
}

TEST(PlayerDataFields, NamesKindsAndLengthsAreTheRecordsTable) {
  using json::FieldKind;
  // A fixedLength of 0 means that the kind has no set length. The arrays with one slot per product
  // carry 29, and the level flags carry 20.
  const struct {
    const char* name;
    FieldKind kind;
    std::size_t fixedLength;
  } expected[] = {
      {"coin", FieldKind::Int32, 0},
      {"gem", FieldKind::Int32, 0},
      {"level", FieldKind::Int32, 0},
      {"experience", FieldKind::Int32, 0},
      {"language", FieldKind::String, 0},
      {"followSystemLanguage", FieldKind::Bool, 0},
      {"privacyPolicyAccepted", FieldKind::Bool, 0},
      {"dataVersion", FieldKind::Int32, 0},
      {"focusMusic", FieldKind::Float, 0},
      {"gameSound", FieldKind::Float, 0},
      {"gameMusic", FieldKind::Float, 0},
      {"isMember", FieldKind::Int32, 0},
      {"todoDeleteDays", FieldKind::Int32, 0},
      {"mStorage", FieldKind::Int32Array, 29},
      {"marketTime", FieldKind::String, 0},
      {"prices", FieldKind::Int32Array, 29},
      {"amounts", FieldKind::Int32Array, 29},
      {"cooperativePrices", FieldKind::Int32Array, 29},
      {"cooperativeAmounts", FieldKind::Int32Array, 29},
      {"levelIsReceived", FieldKind::Int32Array, 20},
      {"focusItem", FieldKind::Int32, 0},
      {"focusNum", FieldKind::Int32, 0},
      {"AdvTime", FieldKind::String, 0},
      {"WatchAdvCount_Gem", FieldKind::Int32, 0},
      {"WatchAdvCount_Coin", FieldKind::Int32, 0},
      {"unlockedProducts", FieldKind::StringList, 0},
  };
  const auto& fields = json::RecordFields<PlayerData>::fields;
  // Must hold before the loop, which uses one index for both tables.
  ASSERT_EQ(fields.size(), std::size(expected));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(fields[i].name, expected[i].name);
    EXPECT_EQ(fields[i].kind(), expected[i].kind);
    EXPECT_EQ(fields[i].fixedLength, expected[i].fixedLength);
  }
}

// Members of one access level are laid out in declaration order, so increasing addresses prove the
// description follows the struct, and distinct addresses that no field is listed twice.
TEST(PlayerDataFields, DescriptionFollowsTheDeclarationOrder) {
  PlayerData record;
  const char* previous = nullptr;
  for (const auto& field : json::RecordFields<PlayerData>::fields) {
    // The variant holds pointers to members of different types. The generic lambda applies
    // whichever one is present to the record and turns the result into a byte address, so fields
    // of unlike types can be compared.
    const char* address =
        std::visit([&](auto member) { return reinterpret_cast<const char*>(&(record.*member)); }, field.member);
    // The first field has no predecessor to compare with.
    if (previous) {
      EXPECT_GT(address, previous) << field.name;
    }
    previous = address;
  }
  // With the addresses rising, checking the last one against the end of the record is enough to
  // bound them all.
  EXPECT_LT(previous, reinterpret_cast<const char*>(&record) + sizeof record);
}

TEST(PlayerDataFields, ArraysStartWithOneSlotPerProductAndTwentyLevelFlags) {
  const PlayerData record;
  for (const auto* array :
       {&record.mStorage, &record.prices, &record.amounts, &record.cooperativePrices, &record.cooperativeAmounts}) {
    // 29 is spelled out instead of using kItemCount, so a change to the product count shows up
    // here as a change to the saved arrays.
    EXPECT_EQ(*array, std::vector<int32_t>(29, 0));
  }
  EXPECT_EQ(record.levelIsReceived, std::vector<int32_t>(20, 0));
  EXPECT_EQ(record.language, "简体中文");
  // The two time strings start differently: marketTime is unset and AdvTime is set but empty. The
  // written file keeps them apart as null and "".
  EXPECT_EQ(record.marketTime, std::nullopt);
  EXPECT_EQ(record.AdvTime, "");
  EXPECT_TRUE(record.unlockedProducts.empty());
}

}  // namespace
}  // namespace qm::test
