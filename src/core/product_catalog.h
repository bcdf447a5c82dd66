#pragma once
// The product assets the village shows, read from one readable file of the asset folder,
// "Products/Products.json":
//   {"products": [
//     {"name": "Cheese", "Type": "Cheese", "ProduceTime": 18, "isLocked": true,
//      "upgradeItems": [{"product": "Milk", "amount": 6}], "ingredients": [], "salePrice": 26},
//     ...]}
// "name" is the asset name (what the unlock list stores); "Type" an Item name; ingredients and materials name
// other products of the file. Every field but name and Type may be left out (0, false, empty lists). The
// whole file is checked before any product is used: with a single mistake (an unknown field, an unknown
// Item, a reference to no product, a negative amount...) no product is taken, and every mistake is
// reported with the file and the node's path.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/base_manager.h"
#include "core/item.h"
#include "core/product.h"

namespace qm {

// What one read of a catalogue file gave: every product, or none and the mistakes.
struct ParsedProducts {
  std::vector<std::unique_ptr<Product>> products;
  std::vector<std::string> problems;
};

class ProductCatalog : public BaseManager<ProductCatalog> {
 public:
  static constexpr const char* kPath = "Products/Products";  // a resource path: the file is kPath + ".json"
  static constexpr const char* kTag = "[ProductCatalog]";
  // More minutes per unit than a day of focus is a mistake of the file.
  static constexpr float kMaxProduceTime = 24 * 60;

  // Checks a catalogue document; `file` names it in the problems.
  static ParsedProducts Parse(const nlohmann::json& document, const std::string& file);

  // The product with this asset name; none when there is no such product.
  const Product* Find(std::string_view assetName) const;
  // The first product of this kind, in file order; none when the file has no product of it.
  const Product* Find(Item type) const;
  // Every product, in file order.
  const std::vector<const Product*>& All() const { return all_; }

  // Replaces what was read (tests that author products of their own).
  void Use(ParsedProducts parsed);

 private:
  friend class BaseManager<ProductCatalog>;
  // Reads kPath from the resource store; reports what is wrong with it.
  ProductCatalog();

  std::vector<std::unique_ptr<Product>> owned_;
  std::vector<const Product*> all_;
};

}  // namespace qm
