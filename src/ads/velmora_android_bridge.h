#pragma once
// The platform bridge on Android: static calls into the SDK's class com.velmora.bridge.TapAdBridge,
// requests as org.json objects, load answers through a listener proxy. Every failure of a call is logged
// and answered with the failure result; every answer reaches the caller on the main thread.
#include <memory>
#include <string>

#include "ads/android_load_listener.h"
#include "ads/velmora_platform_bridge.h"
#include "platform/vendor.h"

namespace qm::ads {

class VelmoraAndroidBridge final : public IVelmoraPlatformBridge {
 public:
  static constexpr const char* kJavaClass = "com.velmora.bridge.TapAdBridge";

  VelmoraAndroidBridge();

  void Initialize(const std::optional<VelmoraPlatformInitOptions>& options, VelmoraInitSuccessCallback onSuccess,
                  VelmoraInitFailureCallback onFailure) override;
  void LoadRewardVideoAd(const std::optional<VelmoraAdRequest>& request, VelmoraLoadSuccessCallback onSuccess,
                         VelmoraErrorCallback onFailure) override;
  bool ShowRewardVideoAd(const VelmoraPlatformAdHandle& handle) override;
  void LoadInterstitialAd(const std::optional<VelmoraAdRequest>& request, VelmoraLoadSuccessCallback onSuccess,
                          VelmoraErrorCallback onFailure) override;
  bool ShowInterstitialAd(const VelmoraPlatformAdHandle& handle) override;
  void LoadBannerAd(const std::optional<VelmoraAdRequest>& request, VelmoraLoadSuccessCallback onSuccess,
                    VelmoraErrorCallback onFailure) override;
  bool ShowBannerAd(const VelmoraPlatformAdHandle& handle, const VelmoraAdShowOptions& options) override;
  void LoadSplashAd(const std::optional<VelmoraAdRequest>& request, VelmoraLoadSuccessCallback onSuccess,
                    VelmoraErrorCallback onFailure) override;
  bool ShowSplashAd(const VelmoraPlatformAdHandle& handle, const VelmoraAdShowOptions& options) override;
  void DestroyAd(const VelmoraPlatformAdHandle& handle) override;
  bool IsAdValid(const VelmoraPlatformAdHandle& handle) override;
  void RequestPermissionIfNeeded() override;
  std::string GetSdkVersion() override;

  // Loads still waiting for the SDK's answer.
  std::size_t PendingLoadCount() { return pending_->Count(); }

 private:
  void LoadAdInternal(VelmoraAdType type, const std::optional<VelmoraAdRequest>& request,
                      VelmoraLoadSuccessCallback onSuccess, VelmoraErrorCallback onFailure);
  bool ShowAd(const VelmoraPlatformAdHandle& handle, const std::optional<VelmoraAdShowOptions>& options);
  // Looks the class up once; throws java.lang.ClassNotFoundException while it is missing.
  platform::VendorClass& JavaClass();
  platform::JavaValue Call(const std::string& method, const platform::JavaArgs& args = {});

  std::shared_ptr<platform::VendorClass> javaClass_;
  std::shared_ptr<VelmoraPendingLoads> pending_;
};

}  // namespace qm::ads
