#pragma once
// The desktop stand-in of the ad SDK's Java class com.velmora.bridge.TapAdBridge, reached like the real
// one through callStatic:
//   initialize(appId, channel, subChannel, enableLog, mediaName, mediaKey, tapClientId, configJson,
//              shakeEnabled, mediaVersion, aggregationChannel) -> bool   accepted or refused by the settings
//   loadRewardVideoAd / loadInterstitialAd / loadBannerAd / loadSplashAd(JSONObject|null, LoadListener)
//       -> String handle; the listener hears onSuccess() or onError(String code, String message) from the
//          SDK's own thread after the settings' delay
//   showAd(handle, JSONObject|null) -> bool   only a loaded ad that was not shown yet; the full-screen ad is
//          built on the main thread (attachToEngine) and its events go, from the SDK's thread, as JSON to
//          "VelmoraAdEventReceiver".OnNativeEvent:
//          {"handle","eventName":"show"|"click"|"skip"|"reward"|"close","adType",
//           "data":{"rewardVerify","rewardAmount","rewardName","code","message"}}
//   destroyAd(handle), isAdValid(handle) -> bool, requestPermissionIfNeeded(), getSdkVersion() -> String
// A reward video watched to the end sends "reward" with rewardVerify true as the countdown runs out, then
// "close" when closed; a skipped ad sends "skip", then (a rewarded video) "reward" with rewardVerify false, then "close". A destroyed ad sends nothing.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ref.h"
#include "platform/desktop/tap_ad_bridge_settings.h"
#include "platform/vendor.h"

namespace qm {
class Clock;
class Engine;
}  // namespace qm

namespace qm::platform {

class AdScreen;
class Platform;

class TapAdBridge final : public VendorClass, public std::enable_shared_from_this<TapAdBridge> {
 public:
  static constexpr const char* kJavaName = "com.velmora.bridge.TapAdBridge";
  static constexpr const char* kListenerInterface = "com.velmora.bridge.TapAdBridge$LoadListener";
  static constexpr const char* kReceiverObject = "VelmoraAdEventReceiver";
  static constexpr const char* kReceiverMethod = "OnNativeEvent";
  static constexpr const char* kSdkVersion = "desktop-standin-1.0.0";
  static constexpr const char* kNotInitializedCode = "not_initialized";
  static constexpr const char* kInvalidRequestCode = "invalid_request";

  // Events go to `platform`, which must outlive the bridge or call shutdown() first. Delays run on the
  // engine's clock as it is when the bridge is made.
  static std::shared_ptr<TapAdBridge> create(Platform& platform, TapAdBridgeSettings settings);
  TapAdBridge(Platform& platform, TapAdBridgeSettings settings);
  ~TapAdBridge() override;

  JavaValue callStatic(const std::string& method, const JavaArgs& args) override;

  // On the main thread: from the next frame on, the engine runs the bridge's main-thread work (the ad
  // screens) at the start of each frame. Without it showAd answers false.
  void attachToEngine(Engine& engine);
  // Stops the SDK thread and joins it; loads not answered by then are never answered, and every later
  // call throws java.lang.IllegalStateException. Safe to call more than once.
  void shutdown();

  void setSettings(TapAdBridgeSettings settings);
  TapAdBridgeSettings settings() const;
  bool initialized() const;
  // Main thread only: the ad on screen, none when no ad is up.
  AdScreen* currentScreen() const;

 private:
  enum class AdType { RewardVideo, Interstitial, Banner, Splash };
  enum class AdState { Loading, Loaded, Failed, Showing, Closed };
  struct Ad {
    AdType type = AdType::RewardVideo;
    nlohmann::json request;  // null when the load had none
    std::shared_ptr<JavaProxy> listener;
    AdState state = AdState::Loading;
  };
  struct Task {
    double due = 0;
    uint64_t order = 0;
    std::function<void()> run;
  };

  static const char* typeName(AdType type);
  bool initialize(const JavaArgs& args);
  std::string load(AdType type, const std::string& method, const JavaArgs& args);
  bool showAd(const JavaArgs& args);
  void destroyAd(const JavaArgs& args);
  bool isAdValid(const JavaArgs& args) const;

  void answerLoad(const std::string& id);
  void present(const std::string& id);
  void onScreenFinished(const std::string& id);
  void onScreenGone(const std::string& id, bool skipped);
  void emit(const std::string& id, std::string eventName, bool rewardVerify = false);

  void postWorker(double delaySeconds, std::function<void()> run);
  void postMain(std::function<void()> run);
  void pumpMainThread();
  void workerLoop();
  double now() const;

  Platform& platform_;
  std::shared_ptr<Clock> clock_;

  mutable std::mutex mutex_;  // everything below up to the thread
  std::condition_variable wake_;
  TapAdBridgeSettings settings_;
  bool initialized_ = false;
  bool attached_ = false;
  bool stopping_ = false;
  uint64_t nextId_ = 0;
  uint64_t nextOrder_ = 0;
  std::map<std::string, Ad> ads_;
  std::vector<Task> workerTasks_;
  std::vector<std::function<void()>> mainTasks_;
  std::thread worker_;

  // Main thread only.
  std::map<std::string, Ref<AdScreen>> screens_;
  // SDK thread only.
  std::mt19937 random_{std::random_device{}()};
};

// Attaches the bridge that `platform` holds under TapAdBridge::kJavaName to `engine`; false when there is
// none. Main thread.
bool attachTapAdBridge(Platform& platform, Engine& engine);

}  // namespace qm::platform
