#pragma once
// The desktop stand-in of the app's keep-awake class com.larkwell.app.FocusScreenKeepAwakeHelper, reached
// like the Android one through callStatic:
//   acquireStayAwake(activity)        holds the screen on
//   reapplyKeepScreenOn(activity)     holds it on again
//   releaseStayAwake(activity)        lets it go
//   setAlwaysOnSessionActive(boolean) remembers whether the app has a keep-awake hold
// A missing activity throws NullPointerException, a wrong argument ClassCastException, any other method
// NoSuchMethodError, as the Java class would.
//
// Its hold is part of DesktopPlatform::wantsScreenOn, so the window runner keeps the screen saver off
// while it lasts. The hold ends with the app: taken while an engine runs, it is let go when that app quits
// or its scene goes (a hidden kept object, kWatcherObjectName, hears of that). Main thread only.
#include <memory>
#include <string>

#include "engine/ref.h"
#include "platform/vendor.h"

namespace qm {
class Component;
}

namespace qm::platform {

struct DesktopState;

class FocusScreenKeepAwakeStandin final : public VendorClass {
 public:
  static constexpr const char* kJavaName = "com.larkwell.app.FocusScreenKeepAwakeHelper";
  static constexpr const char* kWatcherObjectName = "FocusScreenKeepAwakeStandin";

  explicit FocusScreenKeepAwakeStandin(std::shared_ptr<DesktopState> state);

  JavaValue callStatic(const std::string& method, const JavaArgs& args) override;

  bool holds() const;
  bool sessionActive() const;

 private:
  void hold(bool on);
  void watchForQuit();
  std::shared_ptr<DesktopState> state_;
  Ref<Component> watcher_;  // in the engine that took the hold; none once it is gone
};

}  // namespace qm::platform
