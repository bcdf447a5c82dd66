// What the sign-in tab shows of a slot: its label, its reward as one (amount, name) pair and the question
// asked before a make-up claim.
#include <gmock/gmock.h>

#include <array>
#include <cstdint>
#include <string>

#include "sign_in_fixture.h"

namespace qm::test {
namespace {

// Checks the texts by passing hand-built slots to the manager, so that broken reward combinations
// can be tried as well as valid ones. The label comes from the slot's key, and the reward pair
// from whichever amount is positive. The make-up question joins both, so a slot without a usable
// pair still yields a sentence, with an empty name. The language is set to Chinese after start-up,
// and one test switches it to English.
class SignInTexts : public SignInTest {
 protected:
  void SetUp() override {
    SignInTest::SetUp();
    mgr().playerData.language = "简体中文";
  }
  // The amounts are given in the order products, coins, gems, experience; mixing up the last two
  // still compiles.
  static RewardData reward(std::int32_t key, OptionalString type, std::int32_t n, std::int32_t coins,
                           std::int32_t gems, std::int32_t exp) {
    RewardData r;
    r.dayIndex = key;
    r.itemType = std::move(type);
    r.itemNum = n;
    r.CoinNum = coins;
    r.GemNum = gems;
    r.ExpNum = exp;
    return r;
  }
};

TEST_F(SignInTexts, EachKeyHasItsDayLabel) {
  const std::array<const char*, 9> labels = {"周一", "周二", "周三", "周四", "额外奖励",
                                             "周五", "周六", "周日", "额外奖励"};
  for (std::int32_t key = 1; key <= 9; ++key) {
    RewardData r;
    r.dayIndex = key;
    EXPECT_EQ(mgr().GetSignInSlotLabel(&r), labels[static_cast<std::size_t>(key - 1)]) << key;
  }
  // Keys just outside 1 to 9, and a negative one, give an empty label, as does a null slot.
  for (const std::int32_t key : {0, 10, -1}) {
    RewardData r;
    r.dayIndex = key;
    EXPECT_EQ(mgr().GetSignInSlotLabel(&r), "") << key;
  }
  EXPECT_EQ(mgr().GetSignInSlotLabel(nullptr), "");
}

TEST_F(SignInTexts, TheLabelFollowsTheLanguage) {
  mgr().playerData.language = "English";
  // Compared with the translation table rather than a fixed English word, so rewording a
  // translation does not break the test.
  EXPECT_EQ(mgr().GetSignInSlotLabel(slot(kSun)), mgr().GetTranslation("周日"));
  EXPECT_EQ(mgr().GetSignInSlotLabel(slot(kExtra1)), mgr().GetTranslation("额外奖励"));
}

TEST_F(SignInTexts, TheRewardIsOnePairOrNothing) {
  struct Case {
    RewardData r;
    UniqueReward want;
    int warned;  // the number in the warning, or -1 for none
  };
  // The warning carries the number of positive amounts: 100 coins with 10 gems gives 2, and none
  // gives 0. In both cases the pair is 0 without a name, not the first amount found. A product
  // counts by its number alone, so 4 without a kind is a valid pair, while "Mango" with 0 is not.
  const Case cases[] = {
      {reward(7, "Mango", 7, 0, 0, 0), {7, "Mango"}, -1},
      {reward(2, std::nullopt, 0, 120, 0, 0), {120, "Coin"}, -1},
      {reward(2, std::nullopt, 0, 0, 12, 0), {12, "Gem"}, -1},
      {reward(2, std::nullopt, 0, 0, 0, 240), {240, "EXP"}, -1},
      {reward(4, std::nullopt, 4, 0, 0, 0), {4, std::nullopt}, -1},   // a count without a kind
      {reward(4, "Mango", 0, 0, 0, 0), {0, std::nullopt}, 0},          // a kind without a count
      {reward(1, std::nullopt, 0, 0, 0, 0), {0, std::nullopt}, 0},
      {reward(1, std::nullopt, 0, 100, 10, 0), {0, std::nullopt}, 2},
      {reward(1, "Milk", 1, 100, 10, 200), {0, std::nullopt}, 4},
      {reward(1, std::nullopt, 0, -5, 0, 200), {200, "EXP"}, -1},      // only positive amounts count
  };
  for (const Case& c : cases) {
    logs->clear();
    EXPECT_EQ(mgr().GetUniqueReward(&c.r), c.want) << c.want.amount;
    if (c.warned < 0) {
      EXPECT_FALSE(logs->contains("GetUniqueReward")) << c.want.amount;
    } else {
      EXPECT_EQ(logs->count(log::Level::Warning, "GetUniqueReward不止唯一一个？" + std::to_string(c.warned)), 1u);
    }
  }
  // A null slot gives the default pair.
  EXPECT_EQ(mgr().GetUniqueReward(nullptr), UniqueReward{});
}

TEST_F(SignInTexts, TheMakeUpQuestionNamesTheDayAndTheReward) {
  const RewardData coins = reward(kTue, std::nullopt, 0, 120, 0, 0);
  EXPECT_EQ(mgr().GetSignInMakeUpConfirmMessage(&coins),
            "是否花费2晶石补领取周二的" + mgr().GetTranslation("Coin") + "*120奖励？");

  const RewardData milk = reward(kMon, "Milk", 1, 0, 0, 0);
  EXPECT_EQ(mgr().GetSignInMakeUpConfirmMessage(&milk), "是否花费2晶石补领取周一的牛奶*1奖励？")
      << "the product name is translated";

  // A missing name and an empty one read the same: nothing stands before the "*", and the amount 4
  // is kept.
  const RewardData nameless = reward(kThu, std::nullopt, 4, 0, 0, 0);
  EXPECT_EQ(mgr().GetSignInMakeUpConfirmMessage(&nameless), "是否花费2晶石补领取周四的*4奖励？");
  const RewardData emptyName = reward(kThu, "", 4, 0, 0, 0);
  EXPECT_EQ(mgr().GetSignInMakeUpConfirmMessage(&emptyName), "是否花费2晶石补领取周四的*4奖励？");

  // Two currencies at once leave no unique reward, so the question shows the amount 0 rather than
  // 140 or 14.
  const RewardData broken = reward(kWed, std::nullopt, 0, 140, 14, 0);
  EXPECT_EQ(mgr().GetSignInMakeUpConfirmMessage(&broken), "是否花费2晶石补领取周三的*0奖励？");

  EXPECT_EQ(mgr().GetSignInMakeUpConfirmMessage(nullptr), "");
}

}  // namespace
}  // namespace qm::test
