#pragma once
// The Java load listener handed to the SDK's Android class with each load, and the map of loads still
// waiting for their answer. The SDK may answer on any thread, and even before its load call has returned
// the new ad's id; the answer is kept until the id is known so it still reaches the caller.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "ads/velmora_platform_bridge.h"
#include "platform/java.h"

namespace qm::ads {

class VelmoraLoadListenerProxy;

class VelmoraPendingLoads {
 public:
  // Gives the proxy its handle id and success step. When the SDK already answered success, the step is
  // dispatched now; otherwise the proxy waits in the map under its id.
  void Attach(const std::shared_ptr<VelmoraLoadListenerProxy>& proxy, const std::string& handleId,
              std::function<void()> onSuccess);
  // Gives up a load whose call failed: true when the SDK had not answered yet (the caller reports the failure).
  bool Abandon(const std::shared_ptr<VelmoraLoadListenerProxy>& proxy);
  // Forgets the load of a destroyed ad; a late answer for it is dropped.
  void Remove(const std::string& handleId);
  std::size_t Count();

 private:
  friend class VelmoraLoadListenerProxy;
  std::mutex mutex_;  // the pending-load map's lock; also guards every proxy's answer state
  std::map<std::string, std::shared_ptr<VelmoraLoadListenerProxy>> byHandle_;
};

class VelmoraLoadListenerProxy : public platform::JavaProxy {
 public:
  static constexpr const char* kJavaInterface = "com.velmora.bridge.TapAdBridge$LoadListener";

  VelmoraLoadListenerProxy(std::weak_ptr<VelmoraPendingLoads> pending, VelmoraErrorCallback onFailure);

  // onSuccess(), onError(code, message); called by the SDK from any thread.
  platform::JavaValue invoke(const std::string& method, const platform::JavaArgs& args) override;

 private:
  friend class VelmoraPendingLoads;
  void OnSuccess();
  void OnError(const platform::JavaArgs& args);

  std::weak_ptr<VelmoraPendingLoads> pending_;
  const VelmoraErrorCallback onFailure_;
  // Guarded by the pending map's lock.
  std::string handleId_;
  std::function<void()> onSuccess_;
  bool answered_ = false;
  bool succeededEarly_ = false;
};

}  // namespace qm::ads
