#pragma once
// The watch-an-ad-for-a-bonus flow that the focus reward screen, the gem shop and the wheel result screen
// share: make sure the ad SDK has started (waiting up to 25 s of real time, with one more start attempt after
// 3 s), load one rewarded video for the app's rewarded slot, show it, and grant the bonus only when the ad
// network reports the reward as verified.
//
// A screen owns one flow for its life and passes its own table and itself as the owner of the wait routine.
// Each tap is an order: what to grant and the values its log lines name. The handlers of one load grant
// exactly what that load's order named. Main thread only: the ad facade delivers every callback there.
//
// When the flow goes away with its screen, the wait stops and a shown ad is destroyed; a load that answers
// afterwards has its ad destroyed unshown, so nothing is granted to a screen that is gone. A flow kept apart
// from its screen behaves the same once the screen object is destroyed: it starts nothing and grants nothing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/dotnet/composite_format.h"
#include "engine/routine.h"
#include "rewards/rewarded_ad_screen_table.h"

namespace qm {
class Component;
}

namespace qm::ads {
class VelmoraRewardVideoAd;
}

namespace qm::rewards {

struct RewardedAdOrder {
  // The values the table's entry texts name, before the SDK's started flag (the gem shop: isGem, amount).
  std::vector<dotnet::FormatArg> LogArgs;
  // Runs once, on a verified reward.
  std::function<void()> Grant;
};

class RewardedAdFlow {
 public:
  static constexpr double kWaitSeconds = 25.0;
  static constexpr double kRetryAfterSeconds = 3.0;

  // `screen` runs the wait routine; the screen usually owns the flow.
  RewardedAdFlow(Component& screen, RewardedAdScreenTable table);
  ~RewardedAdFlow();
  RewardedAdFlow(const RewardedAdFlow&) = delete;
  RewardedAdFlow& operator=(const RewardedAdFlow&) = delete;

  // The watch button: plays at once when the SDK has started, else (re)starts the wait for it.
  void Play(RewardedAdOrder order);
  // Load and show, once the SDK has started.
  void PlayAfterSdkReady(RewardedAdOrder order);
  // The screen is going away: stops the wait and destroys a shown ad.
  void OnScreenDestroyed();

  const RewardedAdScreenTable& Table() const;
  // The rewarded slot's id text (the one slot serves every screen).
  std::string RewardAdSlotId() const;
  bool IsRewardAdLoading() const;
  bool IsWaitingForSdk() const;
  const std::shared_ptr<ads::VelmoraRewardVideoAd>& CurrentRewardAd() const;

 private:
  // Callbacks of the SDK and the wait routine hold the state weakly, so that they find nothing to act on
  // once the flow is gone.
  struct State;
  using StatePtr = std::shared_ptr<State>;
  static Routine WaitForSdkThenPlay(std::weak_ptr<State> weak, RewardedAdOrder order);
  static void LoadAndShow(const StatePtr& s, RewardedAdOrder order);
  static void OnLoaded(const std::weak_ptr<State>& weak, std::shared_ptr<ads::VelmoraRewardVideoAd> ad,
                       RewardedAdOrder order);
  static void OnLoadFailed(const std::weak_ptr<State>& weak, const std::string& errorText);
  static void OnRewardVerified(const std::weak_ptr<State>& weak, bool isVerified, const RewardedAdOrder& order);
  static void OnClosed(const std::weak_ptr<State>& weak);
  static void ReleaseCurrentAd(State& s);
  StatePtr state_;
};

}  // namespace qm::rewards
