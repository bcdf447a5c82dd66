#pragma once
// Routes the SDK's ad events, JSON texts sent to a hidden scene object, to the loaded ad they name. Ads are
// held weakly: one the game dropped stops receiving events and is forgotten at its next one. Main thread
// only; registrations from other threads are posted there.
#include <memory>
#include <string>

#include "engine/component.h"

namespace qm::ads {

class VelmoraAd;

class VelmoraAdEventRouter {
 public:
  static constexpr const char* kReceiverObjectName = "VelmoraAdEventReceiver";
  static constexpr const char* kEventMethod = "OnNativeEvent";

  // Makes sure the receiver object exists, then maps the ad's handle id to it (a newer ad replaces an older
  // one with the same id). An empty handle id is not registered.
  static void Register(const std::shared_ptr<VelmoraAd>& ad);
  static void Unregister(const std::string& handleId);
  static bool IsRegistered(const std::string& handleId);
  // {"handle", "eventName", "adType", "data": {"rewardVerify", "rewardAmount", "rewardName", "code", "message"}}
  static void OnNativeEvent(const std::string& payload);

  static void ResetForTesting();

 private:
  friend class VelmoraAdEventReceiver;
  static void EnsureReceiver();
  static void ForgetReceiver();
};

// The component on the receiver object; hands the SDK's messages to the router.
class VelmoraAdEventReceiver : public Component {
 public:
  VelmoraAdEventReceiver();
  void onDestroy() override;
};

}  // namespace qm::ads
