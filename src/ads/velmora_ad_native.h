#pragma once
// Loads ads by slot over one bridge. Bad requests are refused at once, before the SDK sees them.
#include <functional>
#include <memory>
#include <optional>

#include "ads/velmora_ad.h"
#include "ads/velmora_ad_request.h"
#include "ads/velmora_platform_bridge.h"
#include "ads/velmora_results.h"

namespace qm::ads {

class VelmoraAdNative {
 public:
  template <class Ad>
  using LoadedCallback = std::function<void(std::shared_ptr<Ad>)>;

  // Throws std::invalid_argument without a bridge.
  explicit VelmoraAdNative(std::shared_ptr<IVelmoraPlatformBridge> bridge);

  // Exactly one callback follows.
  void LoadRewardVideoAd(const std::optional<VelmoraAdRequest>& request, LoadedCallback<VelmoraRewardVideoAd> onLoaded,
                         VelmoraErrorCallback onFailure);
  void LoadInterstitialAd(const std::optional<VelmoraAdRequest>& request,
                          LoadedCallback<VelmoraInterstitialAd> onLoaded, VelmoraErrorCallback onFailure);
  void LoadBannerAd(const std::optional<VelmoraAdRequest>& request, LoadedCallback<VelmoraBannerAd> onLoaded,
                    VelmoraErrorCallback onFailure);
  void LoadSplashAd(const std::optional<VelmoraAdRequest>& request, LoadedCallback<VelmoraSplashAd> onLoaded,
                    VelmoraErrorCallback onFailure);
  // Not offered by the platform bridges yet: answer "not_supported" at once.
  void LoadExpressFeedAd(const std::optional<VelmoraAdRequest>& request, VelmoraErrorCallback onFailure);
  void LoadNativeFeedAd(const std::optional<VelmoraAdRequest>& request, VelmoraErrorCallback onFailure);

 private:
  using BridgeLoad = void (IVelmoraPlatformBridge::*)(const std::optional<VelmoraAdRequest>&,
                                                      VelmoraLoadSuccessCallback, VelmoraErrorCallback);
  template <class Ad>
  void Load(BridgeLoad load, const std::optional<VelmoraAdRequest>& request, LoadedCallback<Ad> onLoaded,
            VelmoraErrorCallback onFailure);

  std::shared_ptr<IVelmoraPlatformBridge> bridge_;
};

}  // namespace qm::ads
