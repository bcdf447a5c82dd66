/*
 * Keeps the menu canvas invisible and closed to input from awake until the first
 * OnGameLocalizationReady; later calls only translate it again. The cooking sign is switched on
 * through SetCookingProcessSign, and update polls the installed query to switch it off. A sale's
 * coin runs on two tweens, whose handles are kept so that the next sale can cut the flight short.
 */
#include "ui/menu_canvas_controller.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "core/player_data_mgr.h"
#include "engine/ui/button.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/source_text_lookup.h"
#include "ui/text_rules.h"
#include "ui/ui_mgr.h"

namespace qm {

namespace {

std::function<bool()>& cookingQuery() {
  static std::function<bool()> query;
  return query;
}

RectTransform& boxOf(GameObject& o) {
  auto* rt = o.getComponent<RectTransform>();
  return rt ? *rt : *o.addComponent<RectTransform>();
}

const char* boolText(bool v) { return v ? "True" : "False"; }

}  // namespace

void MenuCanvasController::SetCookingInProgressQuery(std::function<bool()> query) { cookingQuery() = std::move(query); }

PropertyList MenuCanvasController::declaredProperties() {
  return {prop::object("cookingProcessSign"), prop::object("coinPos"), prop::object("coinDisplay")};
}

void MenuCanvasController::awake() {
  SingletonMono<MenuCanvasController>::awake();
  // A reference assigned before awake takes precedence over the path in the properties.
  if (!CookingProcessSign) CookingProcessSign = Ref<GameObject>(reference("cookingProcessSign"));
  if (!CoinPos) CoinPos = Ref<GameObject>(reference("coinPos"));
  if (!CoinDisplay) CoinDisplay = Ref<GameObject>(reference("coinDisplay"));
  auto* group = gameObject().getComponent<CanvasGroup>();
  if (!group) group = gameObject().addComponent<CanvasGroup>();
  _canvasGroup = Ref<CanvasGroup>(group);
  // Alpha covers only the look, so interaction and raycasts are switched off with it;
  // OnGameLocalizationReady turns all three back on together.
  group->setAlpha(0);
  group->setInteractable(false);
  group->setBlocksRaycasts(false);
}

void MenuCanvasController::start() {
  if (auto* sign = CookingProcessSign.get()) sign->setActive(false);
  if (auto* coin = CoinDisplay.get()) coin->setActive(false);
  // The menu's own settings button, when the canvas has one.
  if (GameObject* settings = gameObject().findDescendant(kSettingsButton)) {
    if (auto* button = settings->getComponent<Button>()) button->onClick.add(*this, [this] { OpenPanel_Settings(); });
  }
}

void MenuCanvasController::update() {
  if (!IsOnProcess) return;
  const auto& query = cookingQuery();
  if (query && !query()) {
    // Clearing the flag along with the sign stops the polling until SetCookingProcessSign(true) is
    // called again.
    IsOnProcess = false;
    if (auto* sign = CookingProcessSign.get()) sign->setActive(false);
  }
}

void MenuCanvasController::OnGameLocalizationReady() {
  // Translating comes before the early return so that every language change gets it, and before
  // the canvas is shown so that its first visible frame already has the translated texts.
  ApplyLocalization();
  if (_localizationReady) return;
  _localizationReady = true;
  if (auto* group = _canvasGroup.get()) {
    group->setAlpha(1);
    group->setInteractable(true);
    group->setBlocksRaycasts(true);
  }
}

void MenuCanvasController::ApplyLocalization() {
  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  auto font = data.GetCurrentLanguageFont();
  for (Text* text : gameObject().getComponentsInChildren<Text>(true)) {
    // These labels are left alone entirely, font included.
    if (isRunTimeNumberLabel(text->text())) continue;
    // After one pass the label shows a translation, which is no longer the source text. The
    // recorded source is therefore preferred, and the shown text serves only when none is found.
    const std::string source = findSourceText(*text).value_or(text->text());
    text->setText(data.GetTranslation(source));
    if (font) text->setFont(font);
  }
}

void MenuCanvasController::SetCookingProcessSign(bool isOnProcess) {
  log::info(std::string("SetCookingProcessSign:") + boolText(isOnProcess));
  GameObject* sign = CookingProcessSign.get();
  if (sign) sign->setActive(isOnProcess);
  IsOnProcess = isOnProcess;
  // This can log False right after the sign was switched on, when an object above it is inactive
  // or there is no sign.
  log::info(std::string("CookingProcessSign.activeInHierarchy:") + boolText(sign && sign->activeInHierarchy()));
}

void MenuCanvasController::OpenPanel_Settings() {
  UIMgr::GetInstance().ShowPanel<BasePanel>("SettingsPanel", E_UI_Layer::Mid);
}

void MenuCanvasController::SellAnimation(GameObject* sellButton) {
  GameObject* coin = CoinDisplay.get();
  if (!coin) return;
  // An earlier move left running would hide the coin when it ended, in the middle of the new
  // flight.
  coinScale_.stop();
  coinMove_.stop();
  coin->setActive(true);
  coin->setParent(&gameObject());
  RectTransform& box = boxOf(*coin);
  box.setLocalScale({kCoinStartScale, kCoinStartScale});
  if (sellButton)
    if (auto* from = sellButton->getComponent<RectTransform>()) box.setWorldPosition(from->worldPosition());
  coinScale_ = tweenScale(box, {1, 1}, kCoinScaleSeconds);
  // Without a CoinPos the target is the coin's own position, so it stays where it is and
  // disappears when the move ends.
  const Vec2 target = CoinPos ? boxOf(*CoinPos.get()).worldPosition() : box.worldPosition();
  Ref<GameObject> coinRef(coin);
  // The move takes 0.4 s and the scaling 0.8 s, so the coin is hidden halfway through the scaling
  // time. The callback asks the Ref again at the end because the coin may be gone by then.
  coinMove_ = tweenPosition(box, target, kCoinMoveSeconds, [coinRef] {
    if (auto* c = coinRef.get()) c->setActive(false);
  });
}

}  // namespace qm
