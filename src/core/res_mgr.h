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

  template <class T>
  void LoadAsync(const std::string& path, std::function<void(Loaded<T>)> callback) {
    using Stored = std::conditional_t<std::is_same_v<T, GameObject>, TemplateData, T>;
    auto request = resources().loadAsync<Stored>(path);
    MonoMgr::GetInstance().RunRoutine(ReallyLoadAsync<T>(std::move(request), std::move(callback)));
  }

 private:
  friend class BaseManager<ResMgr>;
  ResMgr() = default;

  template <class T>
  static Routine ReallyLoadAsync(std::shared_ptr<Resources::Request> request, std::function<void(Loaded<T>)> callback) {
    Until loaded{[request] { return request->isDone(); }};
    co_await std::move(loaded);
    if constexpr (std::is_same_v<T, GameObject>) {
      auto data = std::dynamic_pointer_cast<TemplateData>(request->asset());
      GameObject* instance = data ? instantiateTemplate(*data, nullptr, &resources()) : nullptr;
      if (callback) callback(instance);
    } else {
      if (callback) callback(std::dynamic_pointer_cast<T>(request->asset()));
    }
  }
};

}  // namespace qm
