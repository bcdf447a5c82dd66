// The product assets: the shipped catalogue against the product table, and every mistake of a catalogue
// file reported with the file and the node's path, with nothing of that file used.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/item.h"
#include "core/player_data_mgr.h"
#include "core/product_catalog.h"
#include "engine/asset_problems.h"
#include "engine/resources.h"
#include "support/player_data_fixture.h"
#include "support/shipped_assets_fixture.h"

namespace qm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs the catalogue through two entrances. Some tests hand ProductCatalog::Parse a JSON document
// built in memory and read the products and problems straight from its result; the others go
// through GetInstance, which works on the current resources, and collect the problems with
// takeAssetProblems. Parse is given the file name only to put it at the front of its messages, so
// the expected texts below begin with this same path. The tests that load by GetInstance depend on
// order: the catalogue has to be fetched before its problems are taken.
constexpr const char* kFile = "Products/Products.json";

using ShippedProducts = ShippedAssetsTest;

TEST_F(ShippedProducts, EveryKindHasOneAssetWithTheTablesTimeAndPrice) {
  const ProductCatalog& catalog = ProductCatalog::GetInstance();
  // Comes after GetInstance on purpose: an empty list here means the shipped file was loaded
  // without a complaint.
  EXPECT_THAT(takeAssetProblems(), ElementsAre());
  // The loop below finds a product for each Item value, so an equal count also rules out surplus
  // products.
  ASSERT_EQ(catalog.All().size(), static_cast<std::size_t>(kItemCount));
  std::set<std::string> names;
  int locked = 0, dishes = 0;
  for (int value = 0; value < kItemCount; ++value) {
    const Item item = static_cast<Item>(value);
    const Product* product = catalog.Find(item);
    ASSERT_NE(product, nullptr) << ItemName(item);
    // Compares addresses: the lookup by name and the lookup by Item must lead to the same object,
    // not to two equal ones.
    EXPECT_EQ(catalog.Find(product->name), product);
    names.insert(product->name);
    const productData* row = mgr().GetProductData(item);
    ASSERT_NE(row, nullptr) << ItemName(item);
    // ProduceTime is a float, so the table's value is cast before the exact comparison.
    EXPECT_EQ(product->ProduceTime, static_cast<float>(row->produceTime)) << ItemName(item);
    EXPECT_EQ(product->salePrice, row->price) << ItemName(item);
    if (product->isLocked) {
      ++locked;
      EXPECT_FALSE(product->upgradeItems.empty()) << ItemName(item) << " is locked without materials";
    }
    if (!product->ingredients.empty()) ++dishes;
    // An Ingredient points at its product, so comparing pointers is enough to see that nothing
    // needs itself as an unlock material.
    for (const Ingredient& i : product->upgradeItems) EXPECT_NE(i.product, product) << ItemName(item);
  }
  // The set swallows duplicates, so one repeated name would leave it one short of kItemCount.
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kItemCount)) << "asset names are unique";
  // Lower bounds rather than exact counts: they notice locks or ingredient lists lost from the
  // file, yet allow more to be added.
  EXPECT_GE(locked, 3);
  EXPECT_GE(dishes, 8);
  const Product* cake = catalog.Find(Item::Cake);
  // The count adds up the amounts, 2 + 2 + 1 = 5; counting the entries would give 3.
  EXPECT_EQ(cake->IngredientCount(), 5);  // 2 wheat, 2 eggs, 1 milk
  EXPECT_EQ(catalog.Find(Item::Milk)->IngredientCount(), 0);
}

struct FaultCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  const char* document;  // the one product of a catalogue, or a whole document when it starts with "{\"products"
  // The whole message, compared for equality and not as a fragment.
  const char* problem;
};

// A path gives the index and, once the name is known, the name in brackets; the NoName case shows
// the bare index.
const FaultCase kFaults[] = {
    {"UnknownField", R"({"name": "Cheese", "Type": "Cheese", "colour": "yellow"})",
     "Products/Products.json: products[0] (Cheese).colour: unknown field"},
    {"UnknownItem", R"({"name": "Cheese", "Type": "Cheddar"})",
     "Products/Products.json: products[0] (Cheese).Type: \"Cheddar\" is no Item"},
    {"ReferenceToNoProduct", R"({"name": "Cheese", "Type": "Cheese", "upgradeItems": [{"product": "Milkk", "amount": 2}]})",
     "Products/Products.json: products[0] (Cheese).upgradeItems[0].product: \"Milkk\" is no product of this file"},
    {"NegativeAmount", R"({"name": "Cake", "Type": "Cake", "ingredients": [{"product": "Cake", "amount": -2}]})",
     "Products/Products.json: products[0] (Cake).ingredients[0].amount: must be at least 1, not -2"},
    {"NegativeProduceTime", R"({"name": "Cheese", "Type": "Cheese", "ProduceTime": -1})",
     "Products/Products.json: products[0] (Cheese).ProduceTime: must be from 0 to 1440, not -1"},
    {"NegativePrice", R"({"name": "Cheese", "Type": "Cheese", "salePrice": -5})",
     "Products/Products.json: products[0] (Cheese).salePrice: must be at least 0, not -5"},
    {"NoName", R"({"Type": "Cheese"})", "Products/Products.json: products[0].name: missing"},
    {"LockNotABool", R"({"name": "Cheese", "Type": "Cheese", "isLocked": "yes"})",
     "Products/Products.json: products[0] (Cheese).isLocked: must be true or false"},
    {"SameNameTwice", R"({"products": [{"name": "Milk", "Type": "Milk"}, {"name": "Milk", "Type": "Cheese"}]})",
     "Products/Products.json: products[1] (Milk).name: a second product named \"Milk\""},
    {"UnknownTopLevelField", R"({"products": [{"name": "Milk", "Type": "Milk"}], "version": 2})",
     "Products/Products.json: version: unknown field"},
    {"NoProducts", R"({"products": []})", "Products/Products.json: products: lists no product"},
};

class ProductFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ProductFaults, AreReportedWithTheirNodeAndNothingIsUsed) {
  // A lone product starts with its name or Type, so the prefix test below tells it from a whole
  // document.
  const std::string text = GetParam().document;
  // After the faulty product a sound one: a single mistake keeps the whole file out.
  const nlohmann::json document =
      text.rfind("{\"products", 0) == 0
          ? nlohmann::json::parse(text)
          : nlohmann::json{{"products", nlohmann::json::array({nlohmann::json::parse(text),
                                                               nlohmann::json{{"name", "Wheat"}, {"Type", "Wheat"}}})}};
  const ParsedProducts parsed = ProductCatalog::Parse(document, kFile);
  // Holds for the sound Wheat too, which would parse by itself.
  EXPECT_TRUE(parsed.products.empty());
  // Contains leaves room for further problems from the same document.
  EXPECT_THAT(parsed.problems, ::testing::Contains(GetParam().problem));
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ProductFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProductCatalogParse, ReferencesMayPointForwardsAndEveryMistakeIsListed) {
  const auto document = nlohmann::json::parse(R"({"products": [
    {"name": "Cake", "Type": "Cake", "ProduceTime": 35.5, "ingredients": [{"product": "Wheat", "amount": 2}]},
    {"name": "Wheat", "Type": "Wheat", "ProduceTime": 1}]})");
  ParsedProducts parsed = ProductCatalog::Parse(document, kFile);
  ASSERT_EQ(parsed.products.size(), 2u);
  // Cake stands before Wheat, so its ingredient can only be linked once the later product is
  // known; the link is the address of the listed product itself.
  EXPECT_EQ(parsed.products[0]->ingredients[0].product, parsed.products[1].get());
  EXPECT_EQ(parsed.products[0]->ProduceTime, 35.5f);

  const auto broken = nlohmann::json::parse(R"({"products": [
    {"name": "Cake", "Type": "Pie", "ingredients": [{"product": "Flour", "amount": 0}]}]})");
  // Three separate mistakes in one product: Pie is no Item, Flour is no product of the file, and
  // the amount 0 is below 1. Parsing must go on after the first.
  EXPECT_EQ(ProductCatalog::Parse(broken, kFile).problems.size(), 3u);
}

using ProductCatalogFile = LoadedPlayerDataTest;

TEST_F(ProductCatalogFile, AFaultyCatalogueFileIsReportedAndLeavesTheVillageWithoutProducts) {
  const auto dir = root / "assets";
  std::filesystem::create_directories(dir / "Products");
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the catalogue reads it.
  std::ofstream(dir / "Products" / "Products.json") << R"({"products": [{"name": "Milk", "Type": "Milk", "amount": 3}]})";
  setResources(std::make_shared<Resources>(dir));
  // Throws away what was collected earlier, because the check below expects an exact list.
  takeAssetProblems();
  EXPECT_TRUE(ProductCatalog::GetInstance().All().empty());
  // Order matters to ElementsAre: the mistake itself first, then its consequence for the file.
  EXPECT_THAT(takeAssetProblems(), ElementsAre("Products/Products.json: products[0] (Milk).amount: unknown field",
                                               "Products/Products.json: not used; the village has no products"));
  // Only EXPECT checks stand above, so this is reached even if one fails and the test's folder
  // does not stay in use.
  setResources(nullptr);
}

}  // namespace
}  // namespace qm::test
