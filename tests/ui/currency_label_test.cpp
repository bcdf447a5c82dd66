// The menu's coin and gem counts follow the player's record.
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/ui/text.h"
#include "ui/currency_label.h"
#include "ui/ui_fixture.h"

namespace qm::test {
namespace {

class CurrencyLabelTest : public AppUiTest {};

TEST_F(CurrencyLabelTest, ShowsTheStoredCountAndFollowsChanges) {
  GameObject* coinObj = GameObject::create("TMP_Coin");
  Text* coins = coinObj->addComponent<Text>();
  coins->setText("100");
  coinObj->addComponent<CurrencyLabel>();
  GameObject* gemObj = GameObject::create("TMP_Gem");
  Text* gems = gemObj->addComponent<Text>();
  gemObj->addComponent<CurrencyLabel>()->setCurrency(CurrencyLabel::Currency::Gem);
  // The expected texts rest on a record that starts with 100 coins and 10 gems: 100 + 4720 gives
  // 4820, while the gem label shows its untouched 10.
  mgr().AddCoin(4720);
  frames(1);
  EXPECT_EQ(coins->text(), "4820");
  EXPECT_EQ(gems->text(), "10");
  // Spending more than the player holds is not clamped at zero: 4820 - 5000 shows as -180.
  mgr().ChangeCoin(-5000);
  mgr().AddGem(5);
  frames(1);
  EXPECT_EQ(coins->text(), "-180");
  EXPECT_EQ(gems->text(), "15");
}

}  // namespace
}  // namespace qm::test
