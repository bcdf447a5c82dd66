/*
 * Answers the keep-awake calls by setting two flags in DesktopState, both under its mutex. hold()
 * sets the hold flag and, when switching it on, sees to it that a watcher component exists in the
 * current engine; the watcher clears the flag when the app quits or the component is destroyed.
 * The session flag is stored separately and does not change the hold.
 */
#include "platform/desktop/focus_screen_keep_awake_standin.h"

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "platform/android.h"
#include "platform/desktop/desktop_state.h"

namespace qm::platform {
namespace {

// Lets go of the stand-in's hold when the app that took it quits or its scene is torn down: a desktop
// app that is gone must not keep the screen saver off.
class KeepAwakeQuitWatcher final : public Component {
 public:
  void watch(std::weak_ptr<DesktopState> state) { state_ = std::move(state); }
  void onApplicationQuit() override { release(); }
  void onDestroy() override { release(); }

 private:
  // Quitting and destruction may both get here; clearing the flag twice changes nothing. The weak
  // reference lets the state go before the watcher does, and then there is nothing to release.
  void release() {
    auto s = state_.lock();
    if (!s) return;
    std::lock_guard lock(s->mutex);
    s->keepAwakeHelperHolds = false;
  }
  std::weak_ptr<DesktopState> state_;
};

void requireActivity(const std::string& method, const JavaArgs& args) {
  if (args.size() != 1) {
    throw JavaException("java.lang.NoSuchMethodError",
                        "no static method " + method + " with " + std::to_string(args.size()) + " arguments");
  }
  const auto* activity = std::get_if<std::shared_ptr<Activity>>(&args[0]);
  if (!activity) {
    if (isNull(args[0])) throw JavaException("java.lang.NullPointerException", method + ": activity is null");
    throw JavaException("java.lang.ClassCastException", method + ": " + describe(args[0]) + " is not an Activity");
  }
  // An Activity pointer that is itself empty passes the type test above, so null needs this second
  // check.
  if (!*activity) throw JavaException("java.lang.NullPointerException", method + ": activity is null");
}

}  // namespace

FocusScreenKeepAwakeStandin::FocusScreenKeepAwakeStandin(std::shared_ptr<DesktopState> state)
    : VendorClass(kJavaName), state_(std::move(state)) {}

JavaValue FocusScreenKeepAwakeStandin::callStatic(const std::string& method, const JavaArgs& args) {
  // Holds are not counted: after two acquires, one release lets the screen go.
  if (method == "acquireStayAwake" || method == "reapplyKeepScreenOn") {
    requireActivity(method, args);
    hold(true);
    return {};
  }
  if (method == "releaseStayAwake") {
    requireActivity(method, args);
    hold(false);
    return {};
  }
  if (method == "setAlwaysOnSessionActive") {
    if (args.size() != 1) throw JavaException("java.lang.NoSuchMethodError", "no static method " + method);
    const bool active = asBool(args[0]);
    std::lock_guard lock(state_->mutex);
    state_->keepAwakeSessionActive = active;
    return {};
  }
  throw JavaException("java.lang.NoSuchMethodError", "no static method " + method + " in class " + javaName());
}

bool FocusScreenKeepAwakeStandin::holds() const {
  std::lock_guard lock(state_->mutex);
  return state_->keepAwakeHelperHolds;
}

bool FocusScreenKeepAwakeStandin::sessionActive() const {
  std::lock_guard lock(state_->mutex);
  return state_->keepAwakeSessionActive;
}

void FocusScreenKeepAwakeStandin::hold(bool on) {
  bool changed = false;
  {
    std::lock_guard lock(state_->mutex);
    changed = state_->keepAwakeHelperHolds != on;
    state_->keepAwakeHelperHolds = on;
  }
  // Runs even when the flag was already set: a hold taken before an engine ran gets its watcher
  // from a later acquire or reapply.
  if (on) watchForQuit();
  if (changed)
    log::info(on ? "[FocusScreenKeepAwakeStandin] holding the screen on: no screen saver while the window runs"
                 : "[FocusScreenKeepAwakeStandin] screen let go");
}

void FocusScreenKeepAwakeStandin::watchForQuit() {
  // One live watcher is enough. watcher_ is empty again once its component is gone, so a later
  // engine gets a new one.
  if (watcher_ || !Engine::current()) return;
  GameObject* object = GameObject::create(kWatcherObjectName);
  // Without this, loading another scene would destroy the object, and its onDestroy would end the
  // hold while the app still runs.
  object->dontDestroyOnLoad();
  auto* watcher = object->addComponent<KeepAwakeQuitWatcher>();
  watcher->watch(state_);
  watcher_ = Ref<Component>(watcher);
}

}  // namespace qm::platform
