/*
 * Builds a small menu canvas in code and drives its controller through language updates, the
 * cooking sign and the coin's sell animation. The fixture makes the objects, and each test adds
 * its own texts before attaching the controller, which gets its references and then one frame.
 * Tests then call the controller directly and step frames or time to see the result. The source
 * text lookup and the cooking query are shared beyond one controller, so teardown resets both.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "ui/menu_canvas_controller.h"
#include "ui/source_text_lookup.h"
#include "ui/text_rules.h"
#include "ui_fixture.h"

namespace qm::test {
namespace {

class MenuTest : public AppUiTest {
 protected:
  void SetUp() override {
    AppUiTest::SetUp();
    root = GameObject::create("MenuCanvas");
    root->addComponent<RectTransform>()->stretchToParent();
    root->addComponent<Canvas>();
    sign = GameObject::create("CookingSign", root);
    coin = GameObject::create("CoinFly", root);
    coin->addComponent<RectTransform>();
    coinPos = GameObject::create("CoinIcon", root);
    coinPos->addComponent<RectTransform>()->setAnchoredPosition({300, -800});
  }
  // Neither hook belongs to the canvas, so both would outlive the test. The cooking query may
  // capture a local by reference and must not be called once that test has returned.
  void TearDown() override {
    setSourceTextLookup({});
    MenuCanvasController::SetCookingInProgressQuery({});
    AppUiTest::TearDown();
  }
  Text* label(const std::string& name, const std::string& text) {
    auto* t = GameObject::create(name, root)->addComponent<Text>();
    t->setText(text);
    return t;
  }
  // The references are filled in before the frame runs, so whatever the controller does in that
  // frame already finds them.
  MenuCanvasController* attach() {
    auto* c = root->addComponent<MenuCanvasController>();
    c->CookingProcessSign = Ref<GameObject>(sign);
    c->CoinDisplay = Ref<GameObject>(coin);
    c->CoinPos = Ref<GameObject>(coinPos);
    frames(1);
    return c;
  }
  GameObject* root = nullptr;
  GameObject* sign = nullptr;
  GameObject* coin = nullptr;
  GameObject* coinPos = nullptr;
};

TEST(RunTimeNumberLabel, DigitsSpacesAndTimeOrFractionMarksOnly) {
  struct Case {
    const char* text;
    // One foreign character rejects the whole text, digits or not, as in "x2" and "3%"; an empty
    // text is no number label either.
    bool label;
  } cases[] = {{"08:00", true}, {"1/3", true}, {"100", true}, {"1 2.5", true}, {"", false},
               {"金币", false},  {"x2", false}, {"-3", false}, {"3%", false}};
  for (const auto& c : cases) EXPECT_EQ(isRunTimeNumberLabel(c.text), c.label) << c.text;
}

TEST_F(MenuTest, HiddenUntilTheFirstLanguageUpdateThenVisibleAndTranslated) {
  addTranslation("金币", "Coins");
  Text* clock = label("Clock", "08:00");
  Text* fraction = label("Steps", "1/3");
  Text* coins = label("CoinTitle", "金币");
  MenuCanvasController* c = attach();
  auto* group = root->getComponent<CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->alpha(), 0);
  EXPECT_FALSE(group->interactable());
  EXPECT_FALSE(group->blocksRaycasts());
  EXPECT_FALSE(sign->activeSelf());
  EXPECT_FALSE(coin->activeSelf());

  c->OnGameLocalizationReady();
  EXPECT_EQ(group->alpha(), 1);
  EXPECT_TRUE(group->interactable());
  EXPECT_EQ(clock->text(), "08:00");
  EXPECT_EQ(fraction->text(), "1/3");
  EXPECT_EQ(coins->text(), "Coins");
}

TEST_F(MenuTest, StoredSourceTextsWinOverWhatATextShowsNow) {
  addTranslation("金币", "Coins");
  Text* shown = label("CoinTitle", "Gold");  // some earlier pass left another language here
  Text* stored = shown;
  // The lookup matches by address and gives nothing for other texts. "Coins" can only come from
  // the stored key, as this test registers no translation for "Gold".
  setSourceTextLookup([stored](const Text& t) -> std::optional<std::string> {
    if (&t == stored) return std::string("金币");
    return std::nullopt;
  });
  attach()->ApplyLocalization();
  EXPECT_EQ(shown->text(), "Coins");
}

TEST_F(MenuTest, CookingSignIsShownLoggedAndClearedWhenTheDialogReportsNoCooking) {
  MenuCanvasController* c = attach();
  bool cooking = true;
  MenuCanvasController::SetCookingInProgressQuery([&] { return cooking; });
  c->SetCookingProcessSign(true);
  EXPECT_TRUE(logs->contains("SetCookingProcessSign:True"));
  EXPECT_TRUE(logs->contains("CookingProcessSign.activeInHierarchy:True"));
  EXPECT_TRUE(sign->activeSelf());
  frames(2);
  EXPECT_TRUE(c->IsOnProcess);
  // The flag held for two frames while the query said true; one frame with false clears both the
  // flag and the sign.
  cooking = false;
  frames(1);
  EXPECT_FALSE(c->IsOnProcess);
  EXPECT_FALSE(sign->activeSelf());
}

TEST_F(MenuTest, SellAnimationFliesTheCoinFromTheButtonToItsPlaceAndHidesIt) {
  MenuCanvasController* c = attach();
  GameObject* button = GameObject::create("SellButton", root);
  button->addComponent<RectTransform>()->setAnchoredPosition({-200, 400});
  const Vec2 from = button->getComponent<RectTransform>()->worldPosition();
  const Vec2 to = coinPos->getComponent<RectTransform>()->worldPosition();
  c->SellAnimation(button);
  auto* box = coin->getComponent<RectTransform>();
  EXPECT_TRUE(coin->activeSelf());
  EXPECT_EQ(coin->parent(), root);
  EXPECT_EQ(box->localScale().x, 1.5f);
  EXPECT_NEAR(box->worldPosition().x, from.x, 0.01);
  runFor(0.2);
  EXPECT_LT(box->localScale().x, 1.5f);
  EXPECT_TRUE(coin->activeSelf());
  // 0.2 + 0.25 = 0.45 s, just past the end of the move, whereas the check above falls at its
  // halfway point.
  runFor(0.25);
  EXPECT_FALSE(coin->activeSelf()) << "hidden when the 0.4 s move ends";
  EXPECT_NEAR(box->worldPosition().x, to.x, 0.01);
  EXPECT_NEAR(box->worldPosition().y, to.y, 0.01);
}

}  // namespace
}  // namespace qm::test
