// The level table: the shipped one, and every mistake of a table file reported with the file and the node's
// path, with none of its levels used.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/product_catalog.h"
#include "engine/asset_problems.h"
#include "support/player_data_fixture.h"
#include "support/shipped_assets_fixture.h"
#include "village/level_table.h"

namespace qm::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

using LevelTableTest = ShippedAssetsTest;

TEST_F(LevelTableTest, TheShippedTableHasTwentyLevelsOfRisingRequirementsEachButTheFirstWithAReward) {
  const std::vector<LevelData> levels = LoadLevelTable("Levels/LevelTable");
  EXPECT_THAT(takeAssetProblems(), ElementsAre());
  // A wrong size ends the test here, because the next line reads levels[0], which an empty table
  // does not have.
  ASSERT_EQ(levels.size(), static_cast<std::size_t>(kMaxLevels));
  EXPECT_FALSE(levels[0].HasReward()) << "every player starts at level 1: its reward could never be reached";
  // Gathered over the whole table: each kind of reward must occur at some level, but no single
  // level has to give all three.
  bool coins = false, experience = false, products = false;
  // Starts at the second entry, since each is compared with the one before it. The messages print
  // i + 1 because players count levels from 1.
  for (std::size_t i = 1; i < levels.size(); ++i) {
    EXPECT_GT(levels[i].expEach, levels[i - 1].expEach) << "level " << i + 1;
    EXPECT_TRUE(levels[i].HasReward()) << "level " << i + 1;
    coins = coins || levels[i].rewardCoin > 0;
    experience = experience || levels[i].rewardExp > 0;
    products = products || levels[i].rewardProduct.product;
  }
  EXPECT_TRUE(coins && experience && products);
}

struct FaultCase {
  const char* name;
  const char* level;  // one entry of the table, or the whole document when it starts with "{\"levels"
  const char* problem;
};

// Each problem is compared as a whole string, so a change to the wording, the index or the path of
// a message fails its case.
const FaultCase kFaults[] = {
    {"UnknownField", R"({"expEach": 100, "rewardGem": 5})", "Levels/Test.json: levels[0].rewardGem: unknown field"},
    {"NoRequirement", R"({"rewardCoin": 5})", "Levels/Test.json: levels[0].expEach: missing"},
    {"ARequirementOfZero", R"({"expEach": 0})", "Levels/Test.json: levels[0].expEach: must be at least 1, not 0"},
    {"NegativeCoins", R"({"expEach": 100, "rewardCoin": -5})",
     "Levels/Test.json: levels[0].rewardCoin: must be at least 0, not -5"},
    {"NoSuchProduct", R"({"expEach": 100, "rewardProduct": {"product": "Gold", "amount": 1}})",
     "Levels/Test.json: levels[0].rewardProduct.product: \"Gold\" is no product"},
    {"NegativeProductAmount", R"({"expEach": 100, "rewardProduct": {"product": "Milk", "amount": -1}})",
     "Levels/Test.json: levels[0].rewardProduct.amount: must be at least 1, not -1"},
    {"MoreLevelsThanFlags", R"({"levels": [{"expEach": 1}, {"expEach": 1}, {"expEach": 1}, {"expEach": 1},
       {"expEach": 1}, {"expEach": 1}, {"expEach": 1}, {"expEach": 1}, {"expEach": 1}, {"expEach": 1},
       {"expEach": 1}, {"expEach": 1}, {"expEach": 1}, {"expEach": 1}, {"expEach": 1}, {"expEach": 1},
       {"expEach": 1}, {"expEach": 1}, {"expEach": 1}, {"expEach": 1}, {"expEach": 1}]})",
     "Levels/Test.json: levels: 21 levels, but the reward flags hold 20"},
    {"NoLevels", R"({"levels": []})", "Levels/Test.json: levels: lists no level"},
};

class LevelTableFaults : public LevelTableTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(LevelTableFaults, AreReportedWithTheirNodeAndNoLevelIsUsed) {
  // A std::string is needed for rfind: searching backwards from position 0 can match only at the
  // start, which makes it a prefix test.
  const std::string text = GetParam().level;
  // A single entry becomes levels[0] and is followed by a valid level with an expEach of 5. The
  // empty result expected below therefore shows that one faulty entry also discards its sound
  // neighbour.
  const nlohmann::json document =
      text.rfind("{\"levels", 0) == 0
          ? nlohmann::json::parse(text)
          : nlohmann::json{{"levels", nlohmann::json::array({nlohmann::json::parse(text), nlohmann::json{{"expEach", 5}}})}};
  const ParsedLevels parsed = ParseLevelTable(document, "Levels/Test.json", ProductCatalog::GetInstance());
  EXPECT_TRUE(parsed.levels.empty());
  // Contains lets the parser report further problems for the same document; only the expected one
  // must be among them.
  EXPECT_THAT(parsed.problems, Contains(GetParam().problem));
}

// The name of each case becomes the suffix of its test, so it must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Table, LevelTableFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm::test
