#pragma once
// The level table, authored with the level dialog as a readable file (the shipped one is
// "Levels/LevelTable.json"):
//   {"levels": [{"expEach": 100},
//               {"expEach": 150, "rewardCoin": 50, "rewardExp": 0,
//                "rewardProduct": {"product": "Milk", "amount": 6}}, ...]}
// Entry i describes level i + 1: the experience needed to leave it and the reward for reaching it. A
// product is named by its asset name in the product catalogue. The whole file is checked first: with any
// mistake (an unknown field, a requirement that is not positive, a negative reward, a product that does
// not exist, more levels than the reward flags hold) no level is taken and every mistake is reported with
// the file and the node's path.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace qm {

struct Product;
class ProductCatalog;

struct ProductReward {
  const Product* product = nullptr;  // none: the level gives no product
  std::int32_t amount = 0;
};

struct LevelData {
  std::int32_t expEach = 0;
  ProductReward rewardProduct;
  std::int32_t rewardCoin = 0;
  std::int32_t rewardExp = 0;

  // Whether reaching the level gives anything (the levels that get a reward row).
  bool HasReward() const { return rewardExp != 0 || rewardCoin != 0 || rewardProduct.product; }
};

// The reward flags of the player record hold this many levels.
inline constexpr int kMaxLevels = 20;

struct ParsedLevels {
  std::vector<LevelData> levels;
  std::vector<std::string> problems;
};

// Checks a level table document; `file` names it in the problems.
ParsedLevels ParseLevelTable(const nlohmann::json& document, const std::string& file, const ProductCatalog& products);
// Reads the table at a resource path (".json") of the resource store; its problems are reported as asset
// problems, and a table with problems is empty.
std::vector<LevelData> LoadLevelTable(const std::string& resourcePath);

}  // namespace qm
