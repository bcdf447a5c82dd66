#pragma once
// An engine on a virtual clock, the fake Android with the SDK's class installed, and a fresh advertising
// facade whose main thread is the test's thread. The SDK's answers come from other threads, as on a device.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "ads/velmora_ad_event_router.h"
#include "ads/velmora_ad_manager.h"
#include "ads/velmora_ad_sdk.h"
#include "ads/velmora_android_bridge.h"
#include "ads/velmora_platform_bridge.h"
#include "platform/fake/fake_platform.h"
#include "support/engine_fixture.h"

namespace qm::ads::test {

inline constexpr const char* kTapAdBridge = "com.velmora.bridge.TapAdBridge";

// A bridge for tests about the SDK's start: every ad call does nothing and answers no, so a test writes
// only the start, the permission request and the version.
class StartOnlyBridge : public IVelmoraPlatformBridge {
 public:
  void LoadRewardVideoAd(const std::optional<VelmoraAdRequest>&, VelmoraLoadSuccessCallback, VelmoraErrorCallback) override {}
  bool ShowRewardVideoAd(const VelmoraPlatformAdHandle&) override { return false; }
  void LoadInterstitialAd(const std::optional<VelmoraAdRequest>&, VelmoraLoadSuccessCallback, VelmoraErrorCallback) override {}
  bool ShowInterstitialAd(const VelmoraPlatformAdHandle&) override { return false; }
  void LoadBannerAd(const std::optional<VelmoraAdRequest>&, VelmoraLoadSuccessCallback, VelmoraErrorCallback) override {}
  bool ShowBannerAd(const VelmoraPlatformAdHandle&, const VelmoraAdShowOptions&) override { return false; }
  void LoadSplashAd(const std::optional<VelmoraAdRequest>&, VelmoraLoadSuccessCallback, VelmoraErrorCallback) override {}
  bool ShowSplashAd(const VelmoraPlatformAdHandle&, const VelmoraAdShowOptions&) override { return false; }
  void DestroyAd(const VelmoraPlatformAdHandle&) override {}
  bool IsAdValid(const VelmoraPlatformAdHandle&) override { return false; }
  void RequestPermissionIfNeeded() override {}
};

// Holds the start callbacks until the test answers; counts starts and permission requests.
class HeldStartBridge : public StartOnlyBridge {
 public:
  int initCalls = 0;
  int permissionCalls = 0;
  std::string version = "4.2.0";
  std::optional<VelmoraPlatformInitOptions> lastOptions;
  VelmoraInitSuccessCallback success;
  VelmoraInitFailureCallback failure;

  void Initialize(const std::optional<VelmoraPlatformInitOptions>& options, VelmoraInitSuccessCallback s,
                  VelmoraInitFailureCallback f) override {
    ++initCalls;
    lastOptions = options;
    success = std::move(s);
    failure = std::move(f);
  }
  void RequestPermissionIfNeeded() override { ++permissionCalls; }
  std::string GetSdkVersion() override { return version; }
};

class AdsTest : public qm::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fake = std::make_shared<platform::FakePlatform>();
    fake->setMessageSink([](std::string object, std::string method, std::string text) {
      qm::sendMessage(std::move(object), std::move(method), std::move(text));
    });
    platform::install(fake);
    tapAd = platform::FakeVendorClass::install(*fake, kTapAdBridge);
    ResetFacade();
    VelmoraAdSdk::CaptureMainThreadContext();
    mainThread = std::this_thread::get_id();
  }
  void TearDown() override {
    ResetFacade();
    platform::install(nullptr);
    EngineTest::TearDown();
  }
  static void ResetFacade() {
    VelmoraAdSdk::ResetForTesting();
    VelmoraAdEventRouter::ResetForTesting();
    VelmoraAdManager::Clear();
    VelmoraPlatformBridgeFactory::OverrideForTesting(nullptr);
  }

  // Runs `work` on a thread of its own and waits for it, as the SDK answering from its own thread.
  static void onSdkThread(const std::function<void()>& work) { std::thread(work).join(); }

  // Makes every load call hand out `handleId` and keep the listener for the test.
  void answerLoadsWith(const std::string& method, const std::string& handleId) {
    tapAd->setHandler(method, [this, handleId](const platform::JavaArgs& args) -> platform::JavaValue {
      std::lock_guard lock(mutex);
      lastListener = std::get<std::shared_ptr<platform::JavaProxy>>(args.at(1));
      lastRequest = args.at(0);
      return handleId;
    });
  }
  std::shared_ptr<platform::JavaProxy> listener() {
    std::lock_guard lock(mutex);
    return lastListener;
  }

  std::shared_ptr<VelmoraAndroidBridge> androidBridge() {
    return std::dynamic_pointer_cast<VelmoraAndroidBridge>(VelmoraAdSdk::GetBridge());
  }

  std::shared_ptr<platform::FakePlatform> fake;
  std::shared_ptr<platform::FakeVendorClass> tapAd;
  std::thread::id mainThread;
  std::mutex mutex;
  std::shared_ptr<platform::JavaProxy> lastListener;
  platform::JavaValue lastRequest;
};

}  // namespace qm::ads::test
