/*
 * Delivers native ad events to the ad objects they belong to. Register makes sure a receiver
 * object exists in the scene and stores the ad under its handle id in state shared by the whole
 * process. The receiver's component passes each message to OnNativeEvent, which parses it, looks
 * up the ad and posts the handling to the main thread. Destroying the receiver clears its flag, so
 * a later registration can create a new one.
 */
#include "ads/velmora_ad_event_router.h"

#include <map>
#include <nlohmann/json.hpp>

#include "ads/velmora_ad.h"
#include "ads/velmora_ad_sdk.h"
#include "engine/bounded_json.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"

namespace qm::ads {
namespace {

struct RouterState {
  std::map<std::string, std::weak_ptr<VelmoraAd>> ads;
  bool receiverExists = false;
};

RouterState& router() {
  static RouterState s;
  return s;
}

// The defaults cover absent keys only. A key that is present but null throws, and OnNativeEvent
// then drops the whole event.
VelmoraNativeEventData readData(const nlohmann::json& data) {
  VelmoraNativeEventData d;
  d.RewardVerify = data.value("rewardVerify", false);
  d.RewardAmount = data.value("rewardAmount", 0);
  d.RewardName = data.value("rewardName", std::string());
  d.Code = data.value("code", 0);
  d.Message = data.value("message", std::string());
  return d;
}

}  // namespace

void VelmoraAdEventRouter::EnsureReceiver() {
  if (!VelmoraAdSdk::IsMainThread()) {
    VelmoraAdSdk::DispatchToMainThread([] { EnsureReceiver(); });
    return;
  }
  auto& s = router();
  // The flag alone is not enough, so the scene is also asked whether the object is still there.
  if (s.receiverExists && GameObject::findIncludingInactive(kReceiverObjectName)) return;
  // Returning before the flag is set lets a later registration try again once an engine exists.
  if (!Engine::current()) return;
  // The flag can be down while the object lives on, as after ResetForTesting; looking first avoids
  // a second receiver of the same name.
  if (!GameObject::findIncludingInactive(kReceiverObjectName)) {
    GameObject* object = GameObject::create(kReceiverObjectName);
    object->dontDestroyOnLoad();
    object->addComponent<VelmoraAdEventReceiver>();
  }
  s.receiverExists = true;
}

void VelmoraAdEventRouter::ForgetReceiver() { router().receiverExists = false; }

void VelmoraAdEventRouter::Register(const std::shared_ptr<VelmoraAd>& ad) {
  if (!ad || ad->PlatformHandle().DebugId().empty()) return;
  if (!VelmoraAdSdk::IsMainThread()) {
    // Only a weak pointer waits in the queue, so a pending registration does not keep a dropped ad
    // alive.
    VelmoraAdSdk::DispatchToMainThread([weak = std::weak_ptr<VelmoraAd>(ad)] {
      if (auto alive = weak.lock()) Register(alive);
    });
    return;
  }
  EnsureReceiver();
  router().ads[ad->PlatformHandle().DebugId()] = ad;
}

void VelmoraAdEventRouter::Unregister(const std::string& handleId) { router().ads.erase(handleId); }

bool VelmoraAdEventRouter::IsRegistered(const std::string& handleId) { return router().ads.count(handleId) > 0; }

void VelmoraAdEventRouter::OnNativeEvent(const std::string& payload) {
  if (payload.empty()) return;
  std::string handleId;
  VelmoraNativeEvent event;
  try {
    const nlohmann::json j = parseJsonBoundedOrThrow(payload);
    handleId = j.value("handle", std::string());
    event.EventName = j.value("eventName", std::string());
    event.AdType = j.value("adType", std::string());
    // Missing data, or data that is not an object, is no error: the event goes out with its
    // default data.
    if (auto data = j.find("data"); data != j.end() && data->is_object()) event.Data = readData(*data);
  } catch (const std::exception& e) {  // not JSON, nested too deep, or a member of the wrong type
    log::warning(std::string("[Velmora] Failed to parse native ad event: ") + e.what() + "\n" + payload);
    return;
  }
  if (handleId.empty() || event.EventName.empty()) return;
  auto& ads = router().ads;
  auto it = ads.find(handleId);
  if (it == ads.end()) return;
  auto ad = it->second.lock();
  if (!ad) {
    ads.erase(it);
    return;
  }
  // The task owns a strong pointer and a copy of the event, so both outlast this call until the
  // handler has run.
  VelmoraAdSdk::DispatchToMainThread([ad, event] { ad->HandleNativeEvent(event); });
}

void VelmoraAdEventRouter::ResetForTesting() {
  router().ads.clear();
  router().receiverExists = false;
}

VelmoraAdEventReceiver::VelmoraAdEventReceiver() {
  onMessage(VelmoraAdEventRouter::kEventMethod,
            [](const std::string& payload) { VelmoraAdEventRouter::OnNativeEvent(payload); });
}

void VelmoraAdEventReceiver::onDestroy() { VelmoraAdEventRouter::ForgetReceiver(); }

}  // namespace qm::ads
