#pragma once
// The one layer below the facade that talks to the SDK of a platform. Loads and starts answer through
// callbacks; a bridge may answer on any thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/velmora_ad_config.h"
#include "ads/velmora_ad_handle.h"
#include "ads/velmora_ad_request.h"
#include "ads/velmora_results.h"

namespace qm::ads {

using VelmoraInitSuccessCallback = std::function<void(std::optional<VelmoraInitResult>)>;
using VelmoraInitFailureCallback = std::function<void(std::optional<VelmoraError>)>;
using VelmoraLoadSuccessCallback = std::function<void(VelmoraPlatformAdHandle)>;
using VelmoraErrorCallback = std::function<void(VelmoraError)>;

class IVelmoraPlatformBridge {
 public:
  virtual ~IVelmoraPlatformBridge() = default;

  virtual void Initialize(const std::optional<VelmoraPlatformInitOptions>& options, VelmoraInitSuccessCallback onSuccess,
                          VelmoraInitFailureCallback onFailure) = 0;
  virtual void LoadRewardVideoAd(const std::optional<VelmoraAdRequest>& request, VelmoraLoadSuccessCallback onSuccess,
                                 VelmoraErrorCallback onFailure) = 0;
  virtual bool ShowRewardVideoAd(const VelmoraPlatformAdHandle& handle) = 0;
  virtual void LoadInterstitialAd(const std::optional<VelmoraAdRequest>& request, VelmoraLoadSuccessCallback onSuccess,
                                  VelmoraErrorCallback onFailure) = 0;
  virtual bool ShowInterstitialAd(const VelmoraPlatformAdHandle& handle) = 0;
  virtual void LoadBannerAd(const std::optional<VelmoraAdRequest>& request, VelmoraLoadSuccessCallback onSuccess,
                            VelmoraErrorCallback onFailure) = 0;
  virtual bool ShowBannerAd(const VelmoraPlatformAdHandle& handle, const VelmoraAdShowOptions& options) = 0;
  virtual void LoadSplashAd(const std::optional<VelmoraAdRequest>& request, VelmoraLoadSuccessCallback onSuccess,
                            VelmoraErrorCallback onFailure) = 0;
  virtual bool ShowSplashAd(const VelmoraPlatformAdHandle& handle, const VelmoraAdShowOptions& options) = 0;
  virtual void DestroyAd(const VelmoraPlatformAdHandle& handle) = 0;
  virtual bool IsAdValid(const VelmoraPlatformAdHandle& handle) = 0;
  virtual void RequestPermissionIfNeeded() = 0;
  // Empty when the bridge has no version to give.
  virtual std::string GetSdkVersion() = 0;
};

// The process's one bridge: the Android bridge unless a test put another in its place.
class VelmoraPlatformBridgeFactory {
 public:
  static std::shared_ptr<IVelmoraPlatformBridge> Create();
  // None drops the override and the instance; the next Create makes a fresh Android bridge.
  static void OverrideForTesting(std::shared_ptr<IVelmoraPlatformBridge> bridge);
};

}  // namespace qm::ads
