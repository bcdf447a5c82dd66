/*
 * Settles the race between the SDK's answer to a load and the return of the load call that
 * supplies the ad's id. Whichever of Attach and OnSuccess comes second finds what the other left
 * in the proxy and dispatches the success step. answered_ lets the first outcome win, be it
 * success, error, Abandon or Remove, and later answers are dropped. This state is changed under
 * the map's mutex, while callbacks are dispatched to the main thread after it is released.
 */
#include "ads/android_load_listener.h"

#include <cstdint>

#include "ads/velmora_ad_sdk.h"

namespace qm::ads {
namespace {

// Accepts text or integers, so an int code of 5 becomes "5". A missing argument or another type
// gives an empty text.
std::string textArg(const platform::JavaArgs& args, std::size_t index) {
  if (index >= args.size()) return {};
  const auto& v = args[index];
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
  if (auto* l = std::get_if<int64_t>(&v)) return std::to_string(*l);
  return {};
}

}  // namespace

void VelmoraPendingLoads::Attach(const std::shared_ptr<VelmoraLoadListenerProxy>& proxy, const std::string& handleId,
                                 std::function<void()> onSuccess) {
  // Filled under the lock but dispatched after it, so the dispatch does not run with the mutex
  // held.
  std::function<void()> runNow;
  {
    std::lock_guard lock(mutex_);
    proxy->handleId_ = handleId;
    // Already answered means the proxy must not enter the map, since no further answer would
    // remove it. After an early error or an Abandon the success step is simply dropped.
    if (proxy->answered_) {
      if (proxy->succeededEarly_) runNow = std::move(onSuccess);
    } else {
      proxy->onSuccess_ = std::move(onSuccess);
      byHandle_[handleId] = proxy;
    }
  }
  if (runNow) VelmoraAdSdk::DispatchToMainThread(std::move(runNow));
}

// Setting answered_ here makes a late SDK answer a no-op. On false the SDK's own answer was first,
// and reporting the failed call as well would give the caller two outcomes.
bool VelmoraPendingLoads::Abandon(const std::shared_ptr<VelmoraLoadListenerProxy>& proxy) {
  std::lock_guard lock(mutex_);
  if (proxy->answered_) return false;
  proxy->answered_ = true;
  return true;
}

void VelmoraPendingLoads::Remove(const std::string& handleId) {
  std::lock_guard lock(mutex_);
  auto it = byHandle_.find(handleId);
  if (it == byHandle_.end()) return;
  // Marked before the map lets go, because the Java side may still hold the proxy and call it.
  it->second->answered_ = true;
  it->second->onSuccess_ = nullptr;
  byHandle_.erase(it);
}

std::size_t VelmoraPendingLoads::Count() {
  std::lock_guard lock(mutex_);
  return byHandle_.size();
}

// The map owns its proxies, so the way back is a weak pointer; a shared one would form a cycle
// that keeps both alive.
VelmoraLoadListenerProxy::VelmoraLoadListenerProxy(std::weak_ptr<VelmoraPendingLoads> pending,
                                                   VelmoraErrorCallback onFailure)
    : JavaProxy(kJavaInterface), pending_(std::move(pending)), onFailure_(std::move(onFailure)) {}

platform::JavaValue VelmoraLoadListenerProxy::invoke(const std::string& method, const platform::JavaArgs& args) {
  if (method == "onSuccess") {
    OnSuccess();
  } else if (method == "onError") {
    OnError(args);
  } else if (method == "toString") {
    return std::string(kJavaInterface);
  } else if (method == "hashCode") {
    return static_cast<int32_t>(reinterpret_cast<std::uintptr_t>(this));
  } else if (method == "equals") {
    // Equality is identity: the argument must be this very proxy object.
    return args.size() == 1 && std::holds_alternative<std::shared_ptr<platform::JavaProxy>>(args[0]) &&
           std::get<std::shared_ptr<platform::JavaProxy>>(args[0]).get() == this;
  }
  return {};
}

void VelmoraLoadListenerProxy::OnSuccess() {
  auto pending = pending_.lock();
  if (!pending) return;  // the bridge is gone; nobody waits for this load
  std::function<void()> step;
  {
    std::lock_guard lock(pending->mutex_);
    if (answered_) return;
    answered_ = true;
    // A stored step means Attach has run, so the id is known and the map entry can go.
    if (onSuccess_) {
      step = std::move(onSuccess_);
      // A moved-from std::function has an unspecified state, so it is emptied explicitly.
      onSuccess_ = nullptr;
      pending->byHandle_.erase(handleId_);
    } else {
      succeededEarly_ = true;  // the load call has not returned the id yet; Attach delivers it
    }
  }
  if (step) VelmoraAdSdk::DispatchToMainThread(std::move(step));
}

void VelmoraLoadListenerProxy::OnError(const platform::JavaArgs& args) {
  auto pending = pending_.lock();
  if (!pending) return;
  {
    std::lock_guard lock(pending->mutex_);
    if (answered_) return;
    answered_ = true;
    onSuccess_ = nullptr;
    // An empty id means Attach has not run yet and there is no entry to erase.
    if (!handleId_.empty()) pending->byHandle_.erase(handleId_);
  }
  std::string code = textArg(args, 0);
  VelmoraError error(code.empty() ? "android_error" : std::move(code), textArg(args, 1));
  // The lambda carries copies of the callback and the error, so it does not need the proxy to be
  // alive when it runs.
  VelmoraAdSdk::DispatchToMainThread([onFailure = onFailure_, error] {
    if (onFailure) onFailure(error);
  });
}

}  // namespace qm::ads
