#pragma once
// The authored product record: one asset per product kind the village shows, read from the product
// catalogue (core/product_catalog.h). Scene objects, the order popup, the kitchen and the rewards refer to
// these records; they live as long as the catalogue that read them.
#include <cstdint>
#include <string>
#include <vector>

#include "core/item.h"

namespace qm {

struct Product;

// A material or a recipe ingredient: `amount` units of another product.
struct Ingredient {
  const Product* product = nullptr;
  std::int32_t amount = 0;
};

struct Product {
  // The asset's own name: what the unlock list stores and what the focus reward text translates.
  std::string name;

  Item Type = Item::Milk;
  // Minutes of focus for one unit; also the cooking time of one unit of a dish.
  float ProduceTime = 0;
  // Must be unlocked (with upgradeItems from the backpack) before it can be ordered.
  bool isLocked = false;
  std::vector<Ingredient> upgradeItems;
  // A dish's recipe, per unit cooked.
  std::vector<Ingredient> ingredients;
  // The shelf price when neither a stored price nor the product table gives one.
  std::int32_t salePrice = 0;

  // The sum of the recipe's amounts; 0 for a product that is no dish.
  std::int32_t IngredientCount() const;
};

}  // namespace qm
