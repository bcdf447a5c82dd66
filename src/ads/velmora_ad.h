#pragma once
// Loaded ads. Each one wraps the SDK's handle, shows and destroys itself through the bridge, and turns the
// SDK's events about it into events and listener calls, all on the main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ads/velmora_ad_handle.h"
#include "ads/velmora_ad_request.h"
#include "ads/velmora_platform_bridge.h"
#include "engine/event.h"

namespace qm::ads {

class IVelmoraAdInteractionListener {
 public:
  virtual ~IVelmoraAdInteractionListener() = default;
  virtual void OnAdShow() = 0;
  virtual void OnAdClick() = 0;
  virtual void OnAdClose() = 0;
};

class IVelmoraRewardAdInteractionListener : public IVelmoraAdInteractionListener {
 public:
  virtual void OnRewardVerify(const VelmoraRewardVerificationEventArgs& args) = 0;
};

class VelmoraAd : public std::enable_shared_from_this<VelmoraAd> {
 public:
  virtual ~VelmoraAd() = default;
  VelmoraAd(const VelmoraAd&) = delete;
  VelmoraAd& operator=(const VelmoraAd&) = delete;

  // Makes an ad of kind T and registers it with the event router under its handle id.
  template <class T>
  static std::shared_ptr<T> Create(std::shared_ptr<IVelmoraPlatformBridge> bridge, VelmoraPlatformAdHandle handle,
                                   int64_t spaceId);

  const VelmoraPlatformAdHandle& PlatformHandle() const { return handle_; }
  const std::shared_ptr<IVelmoraPlatformBridge>& Bridge() const { return bridge_; }
  int64_t SpaceId() const { return spaceId_; }
  // The space id's decimal text, empty when it is not positive.
  std::string SlotId() const;
  bool IsLoaded() const { return isLoaded_; }
  void SetLoaded(bool loaded) { isLoaded_ = loaded; }
  bool IsValid() const;

  // Asks the SDK to show the ad even before a load success, with a warning; a shown ad is no longer loaded.
  bool Show();
  // No events of this ad arrive afterwards.
  void Destroy();
  void SetInteractionListener(std::shared_ptr<IVelmoraAdInteractionListener> listener);

  Event<> Shown, Clicked, Closed, Skipped;

  virtual void HandleNativeEvent(const VelmoraNativeEvent& event);

 protected:
  VelmoraAd(std::shared_ptr<IVelmoraPlatformBridge> bridge, VelmoraPlatformAdHandle handle, int64_t spaceId);

  bool ShowWithOptions(const std::optional<VelmoraAdShowOptions>& options);
  virtual bool ShowInternal(const std::optional<VelmoraAdShowOptions>& options) = 0;
  virtual void DestroyInternal();
  virtual void OnShown();
  virtual void OnClicked();
  virtual void OnClosed();
  virtual void OnSkipped();

  std::shared_ptr<IVelmoraAdInteractionListener> interactionListener_;

 private:
  void RegisterWithRouter();

  std::shared_ptr<IVelmoraPlatformBridge> bridge_;
  VelmoraPlatformAdHandle handle_;
  int64_t spaceId_ = 0;
  bool isLoaded_ = false;
};

class VelmoraRewardAdBase : public VelmoraAd {
 public:
  Event<const VelmoraRewardVerificationEventArgs&> RewardVerified;
  // Also serves as the plain interaction listener.
  void SetRewardAdInteractionListener(std::shared_ptr<IVelmoraRewardAdInteractionListener> listener);
  void HandleNativeEvent(const VelmoraNativeEvent& event) override;

 protected:
  using VelmoraAd::VelmoraAd;
  bool ShowInternal(const std::optional<VelmoraAdShowOptions>& options) override;
  virtual void OnRewardVerified(const VelmoraRewardVerificationEventArgs& args);

 private:
  std::shared_ptr<IVelmoraRewardAdInteractionListener> rewardListener_;
};

class VelmoraRewardVideoAd final : public VelmoraRewardAdBase {
  friend class VelmoraAd;
  using VelmoraRewardAdBase::VelmoraRewardAdBase;
};

class VelmoraRewardAd final : public VelmoraRewardAdBase {
  friend class VelmoraAd;
  using VelmoraRewardAdBase::VelmoraRewardAdBase;
};

class VelmoraInterstitialAd final : public VelmoraAd {
  friend class VelmoraAd;
  using VelmoraAd::VelmoraAd;

 protected:
  bool ShowInternal(const std::optional<VelmoraAdShowOptions>& options) override;
};

class VelmoraBannerAd final : public VelmoraAd {
 public:
  using VelmoraAd::Show;
  bool Show(const VelmoraAdShowOptions& options) { return ShowWithOptions(options); }

 private:
  friend class VelmoraAd;
  using VelmoraAd::VelmoraAd;
  bool ShowInternal(const std::optional<VelmoraAdShowOptions>& options) override;
};

class VelmoraSplashAd final : public VelmoraAd {
 public:
  using VelmoraAd::Show;
  bool Show(const VelmoraAdShowOptions& options) { return ShowWithOptions(options); }

 private:
  friend class VelmoraAd;
  using VelmoraAd::VelmoraAd;
  bool ShowInternal(const std::optional<VelmoraAdShowOptions>& options) override;
};

template <class T>
std::shared_ptr<T> VelmoraAd::Create(std::shared_ptr<IVelmoraPlatformBridge> bridge, VelmoraPlatformAdHandle handle,
                                     int64_t spaceId) {
  std::shared_ptr<T> ad(new T(std::move(bridge), std::move(handle), spaceId));
  ad->RegisterWithRouter();
  return ad;
}

}  // namespace qm::ads
