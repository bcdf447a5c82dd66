#pragma once
// A piece of behaviour attached to a scene object, with the lifecycle hooks the frame loop calls.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/properties.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/subscription.h"

namespace qm {

class GameObject;

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& gameObject() const { return *owner_; }
  const std::string& objectName() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroyed_; }

  // Lifecycle, in the order a component meets them. awake runs once, when the object is first active;
  // start runs once, before the first update.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void endOfFrame() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // App events, delivered to every active and enabled component.
  virtual void onApplicationPause(bool /*paused*/) {}
  virtual void onApplicationFocus(bool /*focused*/) {}
  virtual void onApplicationQuit() {}

  // Properties from a template file, already checked against declaredProperties(): a value that is not
  // of its declared kind never arrives. Applied again, with only some keys, when a node that uses another
  // template overrides this component: keys that are absent leave the current values alone.
  virtual void load(const nlohmann::json& /*props*/) {}
  // The properties load reads; a subclass declares its base's list plus its own.
  static PropertyList declaredProperties() { return {}; }

  // The object a template's "@path" property names, resolved once the whole tree is built and before
  // awake; none when the property was not given or its object is gone.
  GameObject* reference(std::string_view property) const;
  void setReference(const std::string& property, GameObject* target);
  // The objects of a list property ["@a", "@b"], in order; a gone one is null.
  std::vector<GameObject*> references(std::string_view property) const;
  // The name an entry of a list property is held under.
  static std::string listReferenceName(std::string_view property, size_t index);

  // Routines run on this component's object; they stop when it is deactivated or destroyed.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(const RoutineHandle& handle);
  void stopAllRoutines();

  // Listeners this component holds on events of other objects (Event::add(component, fn) puts them here);
  // they are removed when the component is destroyed.
  Subscriptions& subscriptions() { return subscriptions_; }

  // Text messages sent to the object by name and method (from the platform side).
  using MessageHandler = std::function<void(const std::string&)>;
  void onMessage(const std::string& method, MessageHandler handler);
  bool receiveMessage(const std::string& method, const std::string& text);

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableDelivered_ = false;  // onEnable ran without a matching onDisable
  bool destroyed_ = false;
  size_t frameIndex_ = 0;         // slot in the engine's frame list
  std::unordered_map<std::string, MessageHandler> messageHandlers_;
  std::vector<std::pair<std::string, Ref<GameObject>>> references_;
  Subscriptions subscriptions_;
};

}  // namespace qm
