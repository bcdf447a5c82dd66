/*
 * Turns the product document into linked Product objects and answers lookups on them. Parse works
 * in two passes: the first builds the products and queues their references by name, the second
 * replaces those names with pointers. Mistakes gather in one check object on the way, and a single
 * one empties the result. The constructor reads, parses and reports, then hands over to Use, which
 * takes ownership and rebuilds the plain pointer list that both Find methods walk.
 */
#include "core/product_catalog.h"

#include <nlohmann/json.hpp>
#include <limits>
#include <map>
#include <optional>

#include "core/authored_data.h"
#include "core/saturated_sum.h"
#include "engine/log.h"

namespace qm {

std::int32_t Product::IngredientCount() const {
  std::int32_t count = 0;
  // An authored amount may be as large as the int32 maximum, so a plain sum of two entries could
  // overflow; here 2147483647 plus 1 stays 2147483647.
  for (const Ingredient& i : ingredients) count = saturatedSum(count, i.amount);
  return count;
}

namespace {

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

// A material or ingredient as written, resolved once every product of the file is known.
struct PendingIngredient {
  // A list and an index instead of a pointer to the entry, because a later push_back may move the
  // entries, while the list itself stays put inside its heap-allocated Product.
  std::vector<Ingredient>* list;
  std::size_t index;
  std::string product;
  std::string where;
};

void readIngredients(AuthoredDataCheck& check, const nlohmann::json& node, const std::string& where,
                     const char* key, std::vector<Ingredient>& out, std::vector<PendingIngredient>& pending) {
  const nlohmann::json* list = check.array(node, where, key);
  if (!list) return;
  const std::string listAt = AuthoredDataCheck::member(where, key);
  for (std::size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& entry = (*list)[i];
    const std::string at = AuthoredDataCheck::element(listAt, i);
    if (!check.object(entry, at, {"product", "amount"})) continue;
    std::optional<std::string> product = check.text(entry, at, "product");
    std::optional<std::int32_t> amount = check.integer(entry, at, "amount", 1, kMaxInt, std::nullopt);
    // The product pointer stays null until the second pass of Parse fills it in. The entry goes in
    // before its index is taken: as the third entry of a list it is queued with index 2.
    out.push_back(Ingredient{nullptr, amount.value_or(0)});
    if (product) pending.push_back({&out, out.size() - 1, *product, AuthoredDataCheck::member(at, "product")});
  }
}

}  // namespace

ParsedProducts ProductCatalog::Parse(const nlohmann::json& document, const std::string& file) {
  AuthoredDataCheck check(file);
  ParsedProducts parsed;
  std::vector<PendingIngredient> pending;
  std::map<std::string, const Product*, std::less<>> byName;
  if (check.object(document, "", {"_about", "products"})) {
    const nlohmann::json* list = check.array(document, "", "products");
    if (list && list->empty()) check.fault("products", "lists no product");
    for (std::size_t i = 0; list && i < list->size(); ++i) {
      const nlohmann::json& node = (*list)[i];
      std::string at = AuthoredDataCheck::element("products", i);
      // The node has not been checked yet, so its shape is tested before the name is read. With a
      // name such as Cheese, later problems show " (Cheese)" after the node's position.
      if (node.is_object() && node.contains("name") && node["name"].is_string())
        at += " (" + node["name"].get<std::string>() + ")";
      // A node skipped here never enters byName, so entries elsewhere that name it are reported
      // too.
      if (!check.object(node, at, {"name", "Type", "ProduceTime", "isLocked", "upgradeItems", "ingredients",
                                   "salePrice"}))
        continue;
      auto product = std::make_unique<Product>();
      if (auto name = check.text(node, at, "name")) {
        product->name = *name;
        if (!byName.emplace(*name, product.get()).second)
          check.fault(AuthoredDataCheck::member(at, "name"), "a second product named \"" + *name + "\"");
      }
      if (auto type = check.text(node, at, "Type")) {
        if (auto item = ParseItem(*type)) product->Type = *item;
        else check.fault(AuthoredDataCheck::member(at, "Type"), "\"" + *type + "\" is no Item");
      }
      product->ProduceTime = check.number(node, at, "ProduceTime", 0, kMaxProduceTime, 0.0f).value_or(0);
      product->isLocked = check.boolean(node, at, "isLocked", false).value_or(false);
      readIngredients(check, node, at, "upgradeItems", product->upgradeItems, pending);
      readIngredients(check, node, at, "ingredients", product->ingredients, pending);
      product->salePrice = check.integer(node, at, "salePrice", 0, kMaxInt, 0).value_or(0);
      // Moving the unique_ptr leaves the Product at its address, so the pointers held in byName
      // and pending stay valid while this vector grows.
      parsed.products.push_back(std::move(product));
    }
  }
  // References may point forwards in the file, so they are resolved once every name is known.
  for (const PendingIngredient& p : pending) {
    auto it = byName.find(p.product);
    if (it == byName.end()) check.fault(p.where, "\"" + p.product + "\" is no product of this file");
    else (*p.list)[p.index].product = it->second;
  }
  // byName and pending point into the products destroyed here, so neither may be used from here
  // on.
  if (!check.ok()) parsed.products.clear();
  parsed.problems = check.problems();
  return parsed;
}

ProductCatalog::ProductCatalog() {
  const std::string lost = "the village has no products";
  std::optional<nlohmann::json> document = readAuthoredDocument(kPath, kTag, lost);
  if (!document) return;
  ParsedProducts parsed = Parse(*document, std::string(kPath) + ".json");
  reportAuthoredProblems(parsed.problems, kPath, kTag, lost);
  // After a mistake the parsed list is empty, so this installs an empty catalogue and the log line
  // below says 0 products.
  Use(std::move(parsed));
  log::info(std::string(kTag) + " " + std::to_string(all_.size()) + " products");
}

void ProductCatalog::Use(ParsedProducts parsed) {
  // Destroys the products held before, which ends the life of pointers handed out earlier by Find
  // or All; all_ is rebuilt at once for the same reason.
  owned_ = std::move(parsed.products);
  all_.clear();
  for (const auto& p : owned_) all_.push_back(p.get());
}

const Product* ProductCatalog::Find(std::string_view assetName) const {
  for (const Product* p : all_)
    if (p->name == assetName) return p;
  return nullptr;
}

// Parse rejects a repeated name but not a repeated Type, so file order decides here.
const Product* ProductCatalog::Find(Item type) const {
  for (const Product* p : all_)
    if (p->Type == type) return p;
  return nullptr;
}

}  // namespace qm
