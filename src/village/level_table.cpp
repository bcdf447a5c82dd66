/*
 * Turns an authored level table into LevelData, all or nothing. LoadLevelTable reads the document
 * and passes it to ParseLevelTable, which gathers faults in one AuthoredDataCheck while it builds
 * the list; the loader then reports what was gathered. The parser takes the document and the
 * catalogue as arguments and leaves the reporting to its caller.
 */
#include "village/level_table.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/authored_data.h"
#include "core/product_catalog.h"

namespace qm {

namespace {
constexpr const char* kTag = "[LevelTable]";
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
}  // namespace

ParsedLevels ParseLevelTable(const nlohmann::json& document, const std::string& file, const ProductCatalog& products) {
  AuthoredDataCheck check(file);
  ParsedLevels parsed;
  if (check.object(document, "", {"_about", "levels"})) {
    const nlohmann::json* list = check.array(document, "", "levels");
    if (list && list->empty()) check.fault("levels", "lists no level");
    // Too many levels is recorded without ending the parse, so mistakes inside the entries are
    // found in the same pass.
    if (list && list->size() > static_cast<std::size_t>(kMaxLevels))
      check.fault("levels", std::to_string(list->size()) + " levels, but the reward flags hold " +
                                std::to_string(kMaxLevels));
    for (std::size_t i = 0; list && i < list->size(); ++i) {
      const nlohmann::json& node = (*list)[i];
      const std::string at = AuthoredDataCheck::element("levels", i);
      if (!check.object(node, at, {"expEach", "rewardProduct", "rewardCoin", "rewardExp"})) continue;
      LevelData level;
      // A requirement of 0 would level up at every check, and at the last level for ever.
      level.expEach = check.integer(node, at, "expEach", 1, kMaxInt, std::nullopt).value_or(0);
      // The rewards pass 0 as their fallback, so an entry may leave them out; expEach passes none.
      level.rewardCoin = check.integer(node, at, "rewardCoin", 0, kMaxInt, 0).value_or(0);
      level.rewardExp = check.integer(node, at, "rewardExp", 0, kMaxInt, 0).value_or(0);
      if (auto it = node.find("rewardProduct"); it != node.end()) {
        const std::string rewardAt = AuthoredDataCheck::member(at, "rewardProduct");
        if (check.object(*it, rewardAt, {"product", "amount"})) {
          if (auto name = check.text(*it, rewardAt, "product")) {
            // A null product also stands for a level without a product reward, so an unknown name
            // must become a fault here or the reward would vanish silently.
            level.rewardProduct.product = products.Find(*name);
            if (!level.rewardProduct.product)
              check.fault(AuthoredDataCheck::member(rewardAt, "product"), "\"" + *name + "\" is no product");
          }
          level.rewardProduct.amount = check.integer(*it, rewardAt, "amount", 1, kMaxInt, std::nullopt).value_or(0);
        }
      }
      parsed.levels.push_back(level);
    }
  }
  // An entry's position is its level, so a partial list cannot be used: with the entry of level 2
  // dropped, level 2 would read the figures of level 3.
  if (!check.ok()) parsed.levels.clear();
  parsed.problems = check.problems();
  return parsed;
}

std::vector<LevelData> LoadLevelTable(const std::string& resourcePath) {
  const std::string lost = "there are no levels";
  std::optional<nlohmann::json> document = readAuthoredDocument(resourcePath, kTag, lost);
  // No document gives the same empty table as a faulty one; LevelDialog then finds no entry and
  // never levels up.
  if (!document) return {};
  ParsedLevels parsed = ParseLevelTable(*document, resourcePath + ".json", ProductCatalog::GetInstance());
  reportAuthoredProblems(parsed.problems, resourcePath, kTag, lost);
  return std::move(parsed.levels);
}

}  // namespace qm
