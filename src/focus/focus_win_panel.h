#pragma once
// The reward screen of a finished focus period. Filling it (InitInfo) grants the experience and saves the
// focus record and the pending yield before the user touches anything, so an app ended now still delivers
// the products at the next start. It offers the products plainly ("Button_Close"), doubled by one of two
// buttons drawn at random ("Button_Gem" free, or "Button_Watch" after a verified rewarded ad), or times the
// lucky wheel's multiple ("Button_Wheel"). Whichever way, the reward is taken once.
//   {"type":"FocusWinPanel"}; controls "TMP_Info", "Button_Close", "Button_Gem", "Button_Watch",
//   "Button_Wheel"; an optional "Image_Product" shows the product's icon.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/dotnet/date_time.h"
#include "core/focus_reward.h"
#include "core/rewarded_ad_offer.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "focus/focus_win_text.h"
#include "ui/base_panel.h"

namespace qm {

class FocusWinPanel : public BasePanel, public FocusReward {
 public:
  static constexpr const char* kPanelName = FocusReward::kPanelName;

  // The ordered product; none until InitInfo.
  const Product* currentProduct = nullptr;
  std::int32_t productAmount = 0;
  std::function<void()> returnWork;
  // The two doubling buttons, of which one is shown.
  Ref<GameObject> Button_Watch;
  Ref<GameObject> Button_Gem;
  // The key of this period's focus record.
  std::int64_t dateAsInt = 0;

  void awake() override;
  void onDestroy() override;
  // Translates the screen and writes the message again in the current language.
  void ShowMe() override;
  void InitInfo(dotnet::TimeSpan focusHMS, const Product& product, std::int32_t quantity,
                std::function<void()> returnWork);
  void OnClick(const std::string& btnName) override;
  // Takes the reward: multiple × the ordered quantity into the backpack, the marker cleared, the bonus
  // recorded, the village screen back. Only the first call of a screen pays.
  void GainProfit(std::int32_t multiple);
  // The watch button: GainProfit(2) once the ad network reports the reward as verified.
  void PlayFocusRewardAdThenDouble();
  std::vector<NeededControl> neededControls() const override;

  // FocusReward, for the lucky wheel.
  std::int32_t ProductAmount() const override { return productAmount; }
  const Product& CurrentProduct() const override;
  std::int64_t DateAsInt() const override { return dateAsInt; }
  void RunReturnWork() override;

  std::int32_t Experience() const { return experience_; }
  bool RewardTaken() const { return rewardTaken_; }

 private:
  void ShowInfo();
  void ShowDoublingButton(bool watch);

  FocusWinMinutes time_;
  std::int32_t experience_ = 0;
  bool filled_ = false;
  bool rewardTaken_ = false;
  std::unique_ptr<RewardedAdOffer> ad_;
};

}  // namespace qm
