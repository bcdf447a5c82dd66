/*
 * Checks a request, passes it to the bridge's load method for that slot type, and turns the handle
 * that comes back into a typed ad object marked as loaded. The four supported loaders differ only
 * in the ad class and the bridge member pointer they give to the shared template. A refused
 * request is answered on the calling thread before the load method returns, while the bridge
 * decides when and where the other answers arrive. The two feed loaders never reach the bridge.
 */
#include "ads/velmora_ad_native.h"

#include <stdexcept>

namespace qm::ads {
namespace {

// The error of a request no SDK should see, or none.
std::optional<VelmoraError> validate(const std::optional<VelmoraAdRequest>& request) {
  // The null check has to come first because the next test dereferences the optional. A
  // default-built request gets past it but fails on its space id of 0.
  if (!request) return VelmoraError("invalid_request", "VelmoraAdRequest cannot be null");
  if (request->SpaceId() <= 0)
    return VelmoraError("invalid_space_id", "VelmoraAdRequest.SpaceId must be greater than zero");
  return std::nullopt;
}

VelmoraError notSupported(const char* feature) {
  return VelmoraError("not_supported", std::string("The platform bridge does not support ") + feature + " ads yet");
}

}  // namespace

VelmoraAdNative::VelmoraAdNative(std::shared_ptr<IVelmoraPlatformBridge> bridge) : bridge_(std::move(bridge)) {
  // Refusing null here is what lets Load dereference bridge_ without a test of its own.
  if (!bridge_) throw std::invalid_argument("VelmoraAdNative needs a platform bridge");
}

template <class Ad>
void VelmoraAdNative::Load(BridgeLoad load, const std::optional<VelmoraAdRequest>& request,
                           LoadedCallback<Ad> onLoaded, VelmoraErrorCallback onFailure) {
  if (auto error = validate(request)) {
    if (onFailure) onFailure(*error);
    return;
  }
  // The bridge keeps the pending callbacks; holding it weakly here keeps them from owning it.
  std::weak_ptr<IVelmoraPlatformBridge> weakBridge = bridge_;
  // Copied out now because the request is only a reference and may be gone by the time the answer
  // arrives.
  const int64_t spaceId = request->SpaceId();
  ((*bridge_).*load)(
      request,
      [weakBridge, spaceId, onLoaded, onFailure](VelmoraPlatformAdHandle handle) {
        // lock() yields either a strong reference, which keeps the bridge alive while the ad is
        // built, or null when its last owner let go during the load.
        auto bridge = weakBridge.lock();
        if (!bridge) {
          if (onFailure) onFailure(VelmoraError("bridge_error", "The platform bridge was released during the load"));
          return;
        }
        auto ad = VelmoraAd::Create<Ad>(std::move(bridge), std::move(handle), spaceId);
        // Set before the callback, so the receiver already sees a loaded ad.
        ad->SetLoaded(true);
        if (onLoaded) onLoaded(std::move(ad));
      },
      [onFailure](VelmoraError error) {
        if (onFailure) onFailure(std::move(error));
      });
}

void VelmoraAdNative::LoadRewardVideoAd(const std::optional<VelmoraAdRequest>& request,
                                        LoadedCallback<VelmoraRewardVideoAd> onLoaded, VelmoraErrorCallback onFailure) {
  Load<VelmoraRewardVideoAd>(&IVelmoraPlatformBridge::LoadRewardVideoAd, request, std::move(onLoaded),
                             std::move(onFailure));
}

void VelmoraAdNative::LoadInterstitialAd(const std::optional<VelmoraAdRequest>& request,
                                         LoadedCallback<VelmoraInterstitialAd> onLoaded,
                                         VelmoraErrorCallback onFailure) {
  Load<VelmoraInterstitialAd>(&IVelmoraPlatformBridge::LoadInterstitialAd, request, std::move(onLoaded),
                              std::move(onFailure));
}

void VelmoraAdNative::LoadBannerAd(const std::optional<VelmoraAdRequest>& request,
                                   LoadedCallback<VelmoraBannerAd> onLoaded, VelmoraErrorCallback onFailure) {
  Load<VelmoraBannerAd>(&IVelmoraPlatformBridge::LoadBannerAd, request, std::move(onLoaded), std::move(onFailure));
}

void VelmoraAdNative::LoadSplashAd(const std::optional<VelmoraAdRequest>& request,
                                   LoadedCallback<VelmoraSplashAd> onLoaded, VelmoraErrorCallback onFailure) {
  Load<VelmoraSplashAd>(&IVelmoraPlatformBridge::LoadSplashAd, request, std::move(onLoaded), std::move(onFailure));
}

// The request is not looked at, so a null one also gets "not_supported" rather than
// "invalid_request".
void VelmoraAdNative::LoadExpressFeedAd(const std::optional<VelmoraAdRequest>&, VelmoraErrorCallback onFailure) {
  if (onFailure) onFailure(notSupported("express_feed"));
}

void VelmoraAdNative::LoadNativeFeedAd(const std::optional<VelmoraAdRequest>&, VelmoraErrorCallback onFailure) {
  if (onFailure) onFailure(notSupported("native_feed"));
}

}  // namespace qm::ads
