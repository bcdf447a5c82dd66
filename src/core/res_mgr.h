#pragma once
// Loads assets from the built-in resource store by path, at once or in the background.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "core/base_manager.h"
#include "core/mono_mgr.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/template.h"

namespace qm {

// Loading a template gives a new scene object; loading any other asset gives the shared asset.
template <class T>
using Loaded = std::conditional_t<std::is_same_v<T, GameObject>, GameObject*, std::shared_ptr<T>>;

class ResMgr : public BaseManager<ResMgr> {
 public:
  template <class T>
  Loaded<T> Load(const std::string& path) {
    if constexpr (std::is_same_v<T, GameObject>) {
      return resources().instantiate(path);
    } else {
      return resources().load<T>(path);
    }
  }

  // Calls back with the asset (null when missing): at the end of this frame when it is in memory already,
  // else on a later frame, once a worker has read it.
  template <class T>
  void LoadAsync(const std::string& path, std::function<void(Loaded<T>)> callback) {
    using Stored = std::conditional_t<std::is_same_v<T, GameObject>, TemplateData, T>;
    if (auto asset = resources().loaded<Stored>(path)) {
      MonoMgr::GetInstance().RunRoutine(DeliverAtEndOfFrame<T>(std::move(asset), std::move(callback)));
      return;
    }
    auto request = resources().loadAsync<Stored>(path);
    MonoMgr::GetInstance().RunRoutine(ReallyLoadAsync<T>(std::move(request), std::move(callback)));
  }

  // Reads an asset (for a template: its description) into memory in the background, so that a LoadAsync
  // of it some frames later completes within its frame.
  template <class T>
  void Preload(const std::string& path) {
    using Stored = std::conditional_t<std::is_same_v<T, GameObject>, TemplateData, T>;
    if (resources().loaded<Stored>(path)) return;
    MonoMgr::GetInstance().RunRoutine(KeepWhenRead(resources().loadAsync<Stored>(path)));
  }

 private:
  friend class BaseManager<ResMgr>;
  ResMgr() = default;

  template <class T>
  static Routine ReallyLoadAsync(std::shared_ptr<Resources::Request> request, std::function<void(Loaded<T>)> callback) {
    Until loaded{[request] { return request->isDone(); }};
    co_await std::move(loaded);
    Deliver<T>(request->asset(), callback);
  }

  // A finished request leaves its asset in the store's memory.
  static Routine KeepWhenRead(std::shared_ptr<Resources::Request> request) {
    Until read{[request] { return request->isDone(); }};
    co_await std::move(read);
  }

  // Still after the code that asked has run to its end, as a load from a file would be.
  template <class T>
  static Routine DeliverAtEndOfFrame(std::shared_ptr<Asset> asset, std::function<void(Loaded<T>)> callback) {
    co_await endOfFrame();
    Deliver<T>(std::move(asset), callback);
  }

  template <class T>
  static void Deliver(std::shared_ptr<Asset> asset, const std::function<void(Loaded<T>)>& callback) {
    if constexpr (std::is_same_v<T, GameObject>) {
      auto data = std::dynamic_pointer_cast<TemplateData>(asset);
      GameObject* instance = data ? instantiateTemplate(*data, nullptr, &resources()) : nullptr;
      if (callback) callback(instance);
    } else {
      if (callback) callback(std::dynamic_pointer_cast<T>(asset));
    }
  }
};

}  // namespace qm
