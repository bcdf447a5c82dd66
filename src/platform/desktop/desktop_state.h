#pragma once
// What the desktop host's Android objects share. Internal to the desktop host.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/desktop_platform.h"
#include "platform/desktop/desktop_shared_preferences.h"
#include "platform/desktop/ui_thread.h"
#include "platform/wake_lock_state.h"

namespace qm::platform {

struct DesktopWakeLockRecord {
  int levelAndFlags = 0;
  std::string tag;
  WakeLockState state;
};

struct DesktopState {
  explicit DesktopState(DesktopSettings s) : settings(std::move(s)) {}

  // Seconds on the app's clock, for wake-lock time limits.
  static double now();
  // Throws CalledFromWrongThreadException unless called on the UI thread.
  void requireUiThread(const char* what) const;
  // Answers like PowerManager, ActivityManager and Activity.hasWindowFocus would.
  bool interactive() const;
  bool windowFocus() const;
  int importance() const;

  mutable std::mutex mutex;
  DesktopSettings settings;
  bool focused = true;
  bool minimized = false;
  bool screenLocked = false;
  std::optional<int> importanceOverride;  // a script's answer for this process instead of the window's
  int windowFlags = 0;
  bool keepScreenOn = false;
  bool keepAwakeHelperHolds = false;  // FocusScreenKeepAwakeStandin
  bool keepAwakeSessionActive = false;
  std::optional<LocaleList> localesOverride;
  std::vector<std::weak_ptr<DesktopWakeLockRecord>> wakeLocks;
  std::map<std::string, std::shared_ptr<DesktopSharedPreferences>> sharedPreferences;
  std::unique_ptr<UiThread> ui;
  std::atomic<std::thread::id> uiThreadId{};  // cleared once the UI thread has stopped
};

std::shared_ptr<Activity> makeDesktopActivity(std::shared_ptr<DesktopState> state);

}  // namespace qm::platform
