#include "focus/focus_win_panel.h"

#include <utility>

#include "core/item.h"
#include "core/player_data_mgr.h"
#include "core/product.h"
#include "core/random.h"
#include "core/static_utility.h"
#include "core/village_payout.h"
#include "core/wheel_flow.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/ui_layer.h"
#include "ui/ui_mgr.h"

namespace qm {

namespace {

const Product& noProduct() {
  static const Product none;
  return none;
}

GameObject* controlObject(const BasePanel& panel, const std::string& name) {
  auto* button = panel.GetControl<Button>(name);
  return button ? &button->gameObject() : nullptr;
}

// Without a village scene (a screen on its own) the experience is still drawn and granted; the level check
// runs with the next change of experience.
std::int32_t generateExp(std::int32_t min, std::int32_t max) {
  if (VillagePayout* village = VillagePayout::Current()) return village->GenerateExp(min, max);
  const std::int32_t exp = Random::Shared().Range(min, max);
  PlayerDataMgr::GetInstance().AddEXP(exp);
  return exp;
}

}  // namespace

std::vector<BasePanel::NeededControl> FocusWinPanel::neededControls() const {
  return {{"TMP_Info", ControlKind::Text},
          {"Button_Close", ControlKind::Button},
          {"Button_Gem", ControlKind::Button},
          {"Button_Watch", ControlKind::Button},
          {"Button_Wheel", ControlKind::Button}};
}

void FocusWinPanel::awake() {
  BasePanel::awake();
  Button_Watch = Ref<GameObject>(controlObject(*this, "Button_Watch"));
  Button_Gem = Ref<GameObject>(controlObject(*this, "Button_Gem"));
  ad_ = RewardedAdOffer::Make(*this, kPanelName);
}

void FocusWinPanel::onDestroy() {
  if (ad_) ad_->OnScreenDestroyed();
  ad_.reset();
}

void FocusWinPanel::ShowMe() {
  BasePanel::ShowMe();
  if (filled_) ShowInfo();
}

void FocusWinPanel::InitInfo(dotnet::TimeSpan focusHMS, const Product& product, std::int32_t quantity,
                             std::function<void()> work) {
  returnWork = std::move(work);
  currentProduct = &product;
  productAmount = quantity;
  time_ = FocusWinMinutes::Of(focusHMS);
  const std::int32_t T = time_.Total();

  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  {
    // The experience, the pending yield and the record land as one save: an app ended at any moment of the
    // filling has either all three or none.
    const PlayerDataMgr::SaveHold hold = data.HoldSaves();
    experience_ = generateExp(T, T + 50);
    filled_ = true;
    ShowInfo();
    ShowDoublingButton(Random::Shared().Range(0.0f, 100.0f) > 50.0f);
    data.SetTempFoucusEndData(static_cast<std::int32_t>(product.Type), quantity);
    dateAsInt = StaticUtility::DateTimeToLong(dotnet::DateTime::Now());
    log::info("3dateAsInt-FinishedDate" + std::to_string(dateAsInt));
    // A minute that already has a record (the clock went back) stores this one under a later minute: the
    // bonus must go to that key.
    dateAsInt = data.AddFocusRecord(dateAsInt, T, ItemName(product.Type), quantity, experience_);
  }
}

void FocusWinPanel::ShowInfo() {
  if (auto* info = GetControl<Text>("TMP_Info"))
    info->setText(FocusWinInfoText(time_, currentProduct ? currentProduct->name : std::string(), productAmount,
                                   experience_));
  if (currentProduct)
    if (auto* icon = GetControl<Image>("Image_Product")) icon->setSprite(ItemName(currentProduct->Type));
}

void FocusWinPanel::ShowDoublingButton(bool watch) {
  if (GameObject* b = Button_Watch.get()) b->setActive(watch);
  if (GameObject* b = Button_Gem.get()) b->setActive(!watch);
}

void FocusWinPanel::OnClick(const std::string& btnName) {
  if (btnName == "Button_Close") {
    GainProfit(1);
  } else if (btnName == "Button_Gem") {
    GainProfit(2);
  } else if (btnName == "Button_Watch") {
    PlayFocusRewardAdThenDouble();
  } else if (btnName == "Button_Wheel") {
    UIMgr::GetInstance().ShowPanel<BasePanel>(WheelFlow::kPanelName, E_UI_Layer::System, [](BasePanel* panel) {
      if (auto* wheel = dynamic_cast<WheelFlow*>(panel)) wheel->InitInfo();
    });
  }
}

void FocusWinPanel::PlayFocusRewardAdThenDouble() {
  if (!ad_) {
    log::warning("[FocusWinPanel] no rewarded-ad flow; the watch button does nothing");
    return;
  }
  ad_->Play(whileAlive(*this, [this] { GainProfit(2); }));
}

void FocusWinPanel::GainProfit(std::int32_t multiple) {
  if (!filled_) {
    log::warning("[FocusWinPanel] GainProfit before InitInfo; nothing to take");
    return;
  }
  if (rewardTaken_) {
    log::warning("[FocusWinPanel] the reward was already taken; GainProfit(" + std::to_string(multiple) + ") ignored");
    return;
  }
  rewardTaken_ = true;
  const std::int32_t amount = multiple * productAmount;
  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  {
    // The products and the cleared marker land as one save, so an app ended in between neither loses the
    // products nor delivers them again at the next start.
    const PlayerDataMgr::SaveHold hold = data.HoldSaves();
    VillagePayout* village = VillagePayout::Current();
    const std::optional<Item> areaProduct = village ? village->CurrentAreaProductType() : std::nullopt;
    const Item item = areaProduct ? *areaProduct : currentProduct->Type;
    if (village) {
      village->OnFarmerPickItem(item, amount);
    } else {
      log::warning("[FocusWinPanel] no village scene; the products go straight into the backpack");
      data.AddBackpack(item, amount);
    }
    data.ResetTempFoucusEndData();
    if (village) village->SetFarmerIdle();
    RunReturnWork();
    data.AddFocusRecord_productBonusNum(dateAsInt, amount - productAmount);
  }
  UIMgr::GetInstance().HidePanel(kPanelName);
}

const Product& FocusWinPanel::CurrentProduct() const { return currentProduct ? *currentProduct : noProduct(); }

void FocusWinPanel::RunReturnWork() {
  if (returnWork) returnWork();
}

}  // namespace qm
