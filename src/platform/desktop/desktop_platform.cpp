#include "platform/desktop/desktop_platform.h"

#include <unistd.h>

#include <cstdlib>

#include "engine/clock.h"
#include "platform/desktop/desktop_log.h"
#include "platform/desktop/desktop_notifications.h"
#include "platform/desktop/desktop_state.h"
#include "platform/desktop/focus_screen_keep_awake_standin.h"
#include "platform/desktop/focus_media_service_standin.h"
#include "platform/desktop/tap_ad_bridge.h"
#include "platform/desktop/taptap_login_standin.h"

namespace qm::platform {

double DesktopState::now() { return clock().monotonicSeconds(); }

// Compares thread ids without the mutex, so callers can run it before they lock. Once the
// destructor has cleared the id, it matches no running thread and every call throws.
void DesktopState::requireUiThread(const char* what) const {
  if (std::this_thread::get_id() == uiThreadId.load()) return;
  throw JavaException("android.view.ViewRootImpl$CalledFromWrongThreadException",
                      std::string("Only the original thread that created a view hierarchy can touch its views (") +
                          what + ")");
}

bool DesktopState::interactive() const { return !screenLocked; }

bool DesktopState::windowFocus() const { return focused && !minimized && !screenLocked; }

// The order of the tests settles overlaps: a window that is both minimised and on a locked screen
// counts as cached, not top-sleeping.
int DesktopState::importance() const {
  if (importanceOverride) return *importanceOverride;
  if (minimized) return RunningAppProcessInfo::IMPORTANCE_CACHED;
  if (screenLocked) return RunningAppProcessInfo::IMPORTANCE_TOP_SLEEPING;
  if (!focused) return RunningAppProcessInfo::IMPORTANCE_VISIBLE;
  return RunningAppProcessInfo::IMPORTANCE_FOREGROUND;
}

DesktopPlatform::DesktopPlatform(DesktopSettings settings) {
  if (!settings.getenv) {
    settings.getenv = [](const char* name) -> std::optional<std::string> {
      const char* v = std::getenv(name);
      return v ? std::optional<std::string>(v) : std::nullopt;
    };
  }
  if (!settings.spawn) settings.spawn = spawnDetached;
  log_ = std::make_unique<DesktopLog>(settings.dataDir / "android.log");
  notifier_ = std::make_unique<DesktopNotifier>(settings.getenv, settings.notificationTimeout);
  // Moves the settings away, so the log and the notifier are built before this line and everything
  // after it reads state_->settings.
  state_ = std::make_shared<DesktopState>(std::move(settings));
  state_->ui = std::make_unique<UiThread>();
  // Set before the activity exists, since its runOnUiThread and the window's thread checks compare
  // against this id.
  state_->uiThreadId = state_->ui->id();
  activity_ = makeDesktopActivity(state_);
  vendorClasses().add(TapAdBridge::create(*this, TapAdBridgeSettings::loadFrom(state_->settings.dataDir)));
  vendorClasses().add(TapTapLoginStandin::create(state_->settings.dataDir));
  vendorClasses().add(std::make_shared<FocusScreenKeepAwakeStandin>(state_));
  focusMedia_ = FocusMediaServiceStandin::create(*this);
  focusMedia_->registerWith(vendorClasses());
}

DesktopPlatform::~DesktopPlatform() {
  // The ad SDK's thread sends to this platform: stop it before the platform goes.
  if (auto ads = std::dynamic_pointer_cast<TapAdBridge>(vendorClasses().find(TapAdBridge::kJavaName))) ads->shutdown();
  // So does the media service's end alarm.
  focusMedia_->shutdown();
  // The thread is taken out under the lock but destroyed after it is released: tasks still queued
  // run during the reset and may need the mutex themselves.
  std::unique_ptr<UiThread> ui;
  {
    std::lock_guard lock(state_->mutex);
    ui = std::move(state_->ui);
  }
  ui.reset();  // runs what is queued; later posts are refused
  // Cleared only now, so that the tasks run by the reset still pass requireUiThread.
  state_->uiThreadId = std::thread::id{};
}

std::shared_ptr<Activity> DesktopPlatform::currentActivity() { return activity_; }

int DesktopPlatform::sdkInt() {
  std::lock_guard lock(state_->mutex);
  return state_->settings.sdkInt;
}

int DesktopPlatform::myPid() { return static_cast<int>(::getpid()); }

Log& DesktopPlatform::log() { return *log_; }

void DesktopPlatform::showDesktopNotification(const DesktopNotification& notification) { notifier_->show(notification); }

bool DesktopPlatform::waitForNotifications(std::chrono::milliseconds timeout) { return notifier_->waitUntilIdle(timeout); }

void DesktopPlatform::setWindowFocused(bool focused) {
  std::lock_guard lock(state_->mutex);
  state_->focused = focused;
}

void DesktopPlatform::setMinimized(bool minimized) {
  std::lock_guard lock(state_->mutex);
  state_->minimized = minimized;
}

void DesktopPlatform::setScreenLocked(bool locked) {
  std::lock_guard lock(state_->mutex);
  state_->screenLocked = locked;
}

void DesktopPlatform::setProcessImportance(std::optional<int> importance) {
  std::lock_guard lock(state_->mutex);
  state_->importanceOverride = importance;
}

void DesktopPlatform::setSdkInt(int sdkInt) {
  std::lock_guard lock(state_->mutex);
  state_->settings.sdkInt = sdkInt;
}

void DesktopPlatform::setLocales(std::optional<LocaleList> locales) {
  std::lock_guard lock(state_->mutex);
  state_->localesOverride = std::move(locales);
}

bool DesktopPlatform::wantsScreenOn() const {
  std::lock_guard lock(state_->mutex);
  // The window's own holds last only while it can be seen, as Android's FLAG_KEEP_SCREEN_ON does.
  const bool windowHolds = (state_->windowFlags & LayoutParams::FLAG_KEEP_SCREEN_ON) != 0 || state_->keepScreenOn ||
                           state_->keepAwakeHelperHolds;
  // Minimising cancels the window's holds but not the wake locks below. A minimised window with
  // the flag set and no lock gives false; with a screen-level lock held it gives true.
  if (windowHolds && !state_->minimized) return true;
  const double now = DesktopState::now();
  for (const auto& weak : state_->wakeLocks) {
    auto rec = weak.lock();
    // The low 16 bits are the lock's level and the higher ones are flags, so 0x1000000a is
    // compared as 0x000a. A partial lock keeps the processor running, not the screen.
    if (rec && (rec->levelAndFlags & 0xffff) != PowerManager::PARTIAL_WAKE_LOCK && rec->state.isHeld(now)) return true;
  }
  return false;
}

int DesktopPlatform::windowFlags() const {
  std::lock_guard lock(state_->mutex);
  return state_->windowFlags;
}

bool DesktopPlatform::decorViewKeepsScreenOn() const {
  std::lock_guard lock(state_->mutex);
  return state_->keepScreenOn;
}

// Counts partial locks too, unlike wantsScreenOn. A lock acquired several times counts once, as
// there is one record per lock.
int DesktopPlatform::heldWakeLocks() const {
  std::lock_guard lock(state_->mutex);
  const double now = DesktopState::now();
  int held = 0;
  for (const auto& weak : state_->wakeLocks) {
    auto rec = weak.lock();
    if (rec && rec->state.isHeld(now)) ++held;
  }
  return held;
}

bool DesktopPlatform::waitForUiIdle(std::chrono::milliseconds timeout) {
  // Only the pointer is read under the lock. Waiting with it held would block queued tasks that
  // need the mutex, and the queue would not empty.
  UiThread* ui = nullptr;
  {
    std::lock_guard lock(state_->mutex);
    ui = state_->ui.get();
  }
  // The UI thread lives as long as this object, so the pointer stays good while we wait.
  return ui ? ui->waitUntilIdle(timeout) : true;
}

std::filesystem::path DesktopPlatform::androidLogPath() const { return log_->path(); }

std::filesystem::path DesktopPlatform::sharedPreferencesFolder() const {
  std::lock_guard lock(state_->mutex);
  // The same path that DesktopActivity::getSharedPreferences opens its files in; the two must
  // change together.
  return state_->settings.dataDir / "shared_prefs";
}

}  // namespace qm::platform
