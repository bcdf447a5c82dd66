/*
 * Shows one level's reward as a list row and pays it out. Fill copies the table entry and its
 * index into the row; ClaimReward later works from that copy, while the player data's flag for the
 * level decides whether anything is still due. SetReceived changes the look and the button but
 * leaves that flag alone, so the two have to be changed together, as ClaimReward does.
 */
#include "village/reward_template.h"

#include <nlohmann/json.hpp>
#include <string>

#include "core/currency.h"
#include "core/player_data_mgr.h"
#include "core/product.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_json.h"
#include "village/backpack.h"
#include "village/bind_reference.h"
#include "village/vault.h"

namespace qm {

PropertyList RewardTemplate::declaredProperties() {
  return {prop::object("levelText"),       prop::object("amountText"),
          prop::object("icon"),            prop::object("receievedHighligth"),
          prop::object("header"),          prop::object("background"),
          prop::color("headerColor"),      prop::color("backgroundColor"),
          prop::color("receivedHeaderColor"), prop::color("receivedBackgroundColor")};
}

void RewardTemplate::load(const nlohmann::json& props) {
  uijson::read(props, "headerColor", headerColor);
  uijson::read(props, "backgroundColor", backgroundColor);
  uijson::read(props, "receivedHeaderColor", receivedHeaderColor);
  uijson::read(props, "receivedBackgroundColor", receivedBackgroundColor);
}

void RewardTemplate::awake() { bindReferences(); }

void RewardTemplate::bindReferences() {
  bindReference(*this, "levelText", levelText);
  bindReference(*this, "amountText", amountText);
  bindReference(*this, "icon", icon);
  bindReference(*this, "receievedHighligth", receievedHighligth);
  bindReference(*this, "header", header);
  bindReference(*this, "background", background);
}

Button* RewardTemplate::button() const { return gameObject().getComponent<Button>(); }

void RewardTemplate::Fill(const LevelData& entry, std::int32_t index) {
  bindReferences();
  levelData = entry;
  level = index;
  if (Text* t = levelText.get()) t->setText("Lv." + std::to_string(index + 1));
  // The product is the starting choice; coins, or failing them experience, override it. With 50
  // coins, 20 experience and a product the row shows 50 and the coin icon, though a claim pays all
  // three.
  std::int32_t amount = entry.rewardProduct.amount;
  std::string iconPath = entry.rewardProduct.product ? ItemName(entry.rewardProduct.product->Type) : std::string();
  if (entry.rewardCoin > 0) {
    amount = entry.rewardCoin;
    iconPath = CurrencyName(Currency::Coin);
  } else if (entry.rewardExp > 0) {
    amount = entry.rewardExp;
    iconPath = CurrencyName(Currency::EXP);
  }
  if (Text* t = amountText.get()) t->setText(std::to_string(amount));
  if (Image* image = icon.get()) {
    // An entry without product, coins or experience leaves the path empty, and the sprite stays as
    // it was.
    if (!iconPath.empty()) image->setSprite(iconPath);
    const float scale = entry.rewardProduct.product ? kProductIconScale : 1.0f;
    if (auto* box = image->gameObject().getComponent<RectTransform>()) box->setLocalScale({scale, scale});
  }
}

void RewardTemplate::SetReceived(bool value) {
  bindReferences();
  if (Image* h = header.get()) h->setColor(value ? receivedHeaderColor : headerColor);
  if (Image* b = background.get()) b->setColor(value ? receivedBackgroundColor : backgroundColor);
  if (GameObject* highlight = receievedHighligth.get()) highlight->setActive(value);
  // The button follows the same value, so a row that cannot be claimed is not interactable either.
  if (Button* b = button()) b->setInteractable(value);
}

void RewardTemplate::ClaimReward() {
  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  if (!data.GetLevelRewardIsOKReceived(level)) return;  // claimed already: a reward is paid once per reach
  // The row is cleared before paying: the experience may reach the last level's requirement again and make
  // this very reward claimable once more, which must not be undone. All of it lands as one save.
  auto hold = data.HoldSaves();
  SetReceived(false);
  data.SetLevelRewardIsOKReceived(level, false);
  data.AddEXP(levelData.rewardExp);
  // Comes after AddEXP because it stores nothing: it raises OnExpChanged, and a listener reading
  // the experience then must find the new value. The coins and the product are paid afterwards, so
  // a listener does not see them yet.
  Vault::SetEXP(data.playerData.experience);
  data.ChangeCoin(levelData.rewardCoin);
  if (const Product* product = levelData.rewardProduct.product) Backpack::Add(product->Type, levelData.rewardProduct.amount);
}

}  // namespace qm
