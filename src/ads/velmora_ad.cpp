/*
 * Implements the behaviour shared by the ad kinds and the bridge call that differs for each. Show
 * goes through ShowWithOptions to the kind's ShowInternal, while native events come in through
 * HandleNativeEvent, which maps their names to the On... methods. Those raise the public event
 * first and then call the listener, if one is set. Reward ads intercept the "reward" event and
 * leave the others to the base class.
 */
#include "ads/velmora_ad.h"

#include "ads/velmora_ad_event_router.h"
#include "engine/log.h"

namespace qm::ads {

VelmoraAd::VelmoraAd(std::shared_ptr<IVelmoraPlatformBridge> bridge, VelmoraPlatformAdHandle handle, int64_t spaceId)
    : bridge_(std::move(bridge)), handle_(std::move(handle)), spaceId_(spaceId) {}

// Needs an existing shared_ptr owner, because shared_from_this throws without one. That is why
// Create calls it after construction and the constructor does not.
void VelmoraAd::RegisterWithRouter() { VelmoraAdEventRouter::Register(shared_from_this()); }

std::string VelmoraAd::SlotId() const { return spaceId_ > 0 ? std::to_string(spaceId_) : std::string(); }

bool VelmoraAd::IsValid() const { return bridge_ && bridge_->IsAdValid(handle_); }

bool VelmoraAd::Show() { return ShowWithOptions(std::nullopt); }

bool VelmoraAd::ShowWithOptions(const std::optional<VelmoraAdShowOptions>& options) {
  // The SDK may still have the ad even though its success never reached us, so try anyway.
  if (!isLoaded_) log::warning("[Velmora] Attempted to show ad before load success. Slot=" + SlotId());
  const bool shown = ShowInternal(options);
  // A refused show leaves the flag as it was, so an ad that was loaded still counts as loaded for
  // another try.
  if (shown) isLoaded_ = false;
  return shown;
}

void VelmoraAd::Destroy() {
  // Unregistered before the bridge destroys the ad, so events raised during the destruction no
  // longer find it in the router.
  VelmoraAdEventRouter::Unregister(handle_.DebugId());
  DestroyInternal();
  isLoaded_ = false;
}

void VelmoraAd::DestroyInternal() {
  if (bridge_) bridge_->DestroyAd(handle_);
}

void VelmoraAd::SetInteractionListener(std::shared_ptr<IVelmoraAdInteractionListener> listener) {
  interactionListener_ = std::move(listener);
}

// Names outside these four are ignored. The comparison is exact and case-sensitive.
void VelmoraAd::HandleNativeEvent(const VelmoraNativeEvent& event) {
  if (event.EventName == "show") OnShown();
  else if (event.EventName == "click") OnClicked();
  else if (event.EventName == "close") OnClosed();
  else if (event.EventName == "skip") OnSkipped();
}

void VelmoraAd::OnShown() {
  Shown();
  if (interactionListener_) interactionListener_->OnAdShow();
}
void VelmoraAd::OnClicked() {
  Clicked();
  if (interactionListener_) interactionListener_->OnAdClick();
}
void VelmoraAd::OnClosed() {
  Closed();
  if (interactionListener_) interactionListener_->OnAdClose();
}
// Raises only the event: the listener interface has no method for a skip.
void VelmoraAd::OnSkipped() { Skipped(); }

// The same object is stored under both interfaces, so it receives show, click and close as well as
// rewards; null clears both. A later SetInteractionListener replaces only the plain one, and
// rewards still go to this listener.
void VelmoraRewardAdBase::SetRewardAdInteractionListener(std::shared_ptr<IVelmoraRewardAdInteractionListener> listener) {
  rewardListener_ = listener;
  interactionListener_ = std::move(listener);
}

void VelmoraRewardAdBase::HandleNativeEvent(const VelmoraNativeEvent& event) {
  if (event.EventName != "reward") {
    VelmoraAd::HandleNativeEvent(event);
    return;
  }
  // Without data there is no result to report, so neither the event nor the listener is called.
  if (!event.Data) return;
  VelmoraRewardVerificationEventArgs args;
  // The verdict is passed on, not acted upon: subscribers are called for a rejected reward too and
  // must check IsVerified before granting anything.
  args.IsVerified = event.Data->RewardVerify;
  args.RewardAmount = event.Data->RewardAmount;
  args.RewardName = event.Data->RewardName;
  args.Code = event.Data->Code;
  args.Message = event.Data->Message;
  OnRewardVerified(args);
}

void VelmoraRewardAdBase::OnRewardVerified(const VelmoraRewardVerificationEventArgs& args) {
  RewardVerified(args);
  if (rewardListener_) rewardListener_->OnRewardVerify(args);
}

// The options are ignored, as the bridge call for this kind takes only the handle.
bool VelmoraRewardAdBase::ShowInternal(const std::optional<VelmoraAdShowOptions>&) {
  return Bridge()->ShowRewardVideoAd(PlatformHandle());
}

bool VelmoraInterstitialAd::ShowInternal(const std::optional<VelmoraAdShowOptions>&) {
  return Bridge()->ShowInterstitialAd(PlatformHandle());
}

bool VelmoraBannerAd::ShowInternal(const std::optional<VelmoraAdShowOptions>& options) {
  // The plain Show() arrives here with no options, and a default-constructed set takes their
  // place.
  return Bridge()->ShowBannerAd(PlatformHandle(), options.value_or(VelmoraAdShowOptions{}));
}

bool VelmoraSplashAd::ShowInternal(const std::optional<VelmoraAdShowOptions>& options) {
  return Bridge()->ShowSplashAd(PlatformHandle(), options.value_or(VelmoraAdShowOptions{}));
}

}  // namespace qm::ads
