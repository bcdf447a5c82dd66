// The desktop host's activity and the framework objects reached through it.
#include <unistd.h>

#include "engine/log.h"
#include "platform/desktop/desktop_state.h"
#include "platform/locale.h"

namespace qm::platform {
namespace {

class DesktopView final : public View {
 public:
  explicit DesktopView(std::shared_ptr<DesktopState> s) : s_(std::move(s)) {}
  void setKeepScreenOn(bool keepScreenOn) override {
    // Checked before the lock is taken: a call from another thread throws and leaves the flag as
    // it was.
    s_->requireUiThread("View.setKeepScreenOn");
    std::lock_guard lock(s_->mutex);
    s_->keepScreenOn = keepScreenOn;
  }
  bool getKeepScreenOn() override {
    std::lock_guard lock(s_->mutex);
    return s_->keepScreenOn;
  }

 private:
  std::shared_ptr<DesktopState> s_;
};

class DesktopWindow final : public Window {
 public:
  // Members are initialised in declaration order, so s_ copies the pointer before decor_ takes it
  // by move. With decor_ declared first, s_ would end up null.
  explicit DesktopWindow(std::shared_ptr<DesktopState> s) : s_(s), decor_(std::move(s)) {}
  void addFlags(int flags) override {
    s_->requireUiThread("Window.addFlags");
    std::lock_guard lock(s_->mutex);
    s_->windowFlags |= flags;
  }
  void clearFlags(int flags) override {
    s_->requireUiThread("Window.clearFlags");
    std::lock_guard lock(s_->mutex);
    // Clears just the given bits: 0b1010 with 0b0010 cleared leaves 0b1000.
    s_->windowFlags &= ~flags;
  }
  LayoutParams getAttributes() override {
    std::lock_guard lock(s_->mutex);
    return LayoutParams{s_->windowFlags};
  }
  View& getDecorView() override { return decor_; }

 private:
  std::shared_ptr<DesktopState> s_;
  DesktopView decor_;
};

// The record is owned by this object, while the state's list refers to it weakly. Dropping the
// last handle to a wake lock therefore ends its hold, even when release was not called.
class DesktopWakeLock final : public WakeLock {
 public:
  DesktopWakeLock(std::shared_ptr<DesktopState> s, std::shared_ptr<DesktopWakeLockRecord> rec)
      : s_(std::move(s)), rec_(std::move(rec)) {}
  void acquire() override {
    std::lock_guard lock(s_->mutex);
    rec_->state.acquire(std::nullopt, DesktopState::now());
  }
  void acquire(int64_t timeoutMs) override {
    std::lock_guard lock(s_->mutex);
    // DesktopState::now() counts in seconds, so the timeout is converted to match: 1500 ms becomes
    // 1.5.
    rec_->state.acquire(static_cast<double>(timeoutMs) / 1000.0, DesktopState::now());
  }
  void release() override {
    std::lock_guard lock(s_->mutex);
    rec_->state.release(DesktopState::now(), rec_->tag);
  }
  bool isHeld() override {
    std::lock_guard lock(s_->mutex);
    return rec_->state.isHeld(DesktopState::now());
  }
  void setReferenceCounted(bool value) override {
    std::lock_guard lock(s_->mutex);
    rec_->state.setReferenceCounted(value);
  }

 private:
  std::shared_ptr<DesktopState> s_;
  std::shared_ptr<DesktopWakeLockRecord> rec_;
};

class DesktopPowerManager final : public PowerManager {
 public:
  explicit DesktopPowerManager(std::shared_ptr<DesktopState> s) : s_(std::move(s)) {}
  bool isInteractive() override {
    std::lock_guard lock(s_->mutex);
    return s_->interactive();
  }
  std::shared_ptr<WakeLock> newWakeLock(int levelAndFlags, const std::string& tag) override {
    // Runs before anything is created, so a refused level or tag leaves no record in the list.
    checkNewWakeLock(levelAndFlags, tag);
    auto rec = std::make_shared<DesktopWakeLockRecord>();
    rec->levelAndFlags = levelAndFlags;
    rec->tag = tag;
    std::lock_guard lock(s_->mutex);
    // Drops the records whose wake lock object is gone; otherwise the list would gain an entry
    // with every lock created and keep it.
    std::erase_if(s_->wakeLocks, [](const auto& w) { return w.expired(); });
    // The list must get its reference before the next line moves rec away and leaves it null.
    s_->wakeLocks.push_back(rec);
    return std::make_shared<DesktopWakeLock>(s_, std::move(rec));
  }

 private:
  std::shared_ptr<DesktopState> s_;
};

class DesktopActivityManager final : public ActivityManager {
 public:
  explicit DesktopActivityManager(std::shared_ptr<DesktopState> s) : s_(std::move(s)) {}
  std::optional<std::vector<RunningAppProcessInfo>> getRunningAppProcesses() override {
    std::lock_guard lock(s_->mutex);
    // The list holds this process alone. Its importance is worked out at each call from the
    // override or the window's state, under the lock that importance() relies on.
    return std::vector<RunningAppProcessInfo>{
        RunningAppProcessInfo{s_->settings.packageName, static_cast<int32_t>(::getpid()), s_->importance()}};
  }

 private:
  std::shared_ptr<DesktopState> s_;
};

class DesktopResources final : public Resources {
 public:
  explicit DesktopResources(std::shared_ptr<DesktopState> s) : s_(std::move(s)) {}
  Configuration getConfiguration() override {
    LocaleList list;
    {
      std::lock_guard lock(s_->mutex);
      // The test is whether an override is set, not whether it has entries: an empty override list
      // hides the environment too and leaves the configuration's locale at its default.
      list = s_->localesOverride ? *s_->localesOverride : localesFromEnvironment(s_->settings.getenv);
    }
    Configuration c;
    // Read before the list is moved out on the next line; an empty list has no front.
    if (!list.empty()) c.locale = list.front();
    c.locales = std::move(list);
    return c;
  }

 private:
  std::shared_ptr<DesktopState> s_;
};

// All objects reached through the activity share one state. The window and the resources are
// members, so references to them last only as long as the activity, while the system services are
// shared pointers that a caller may keep longer.
class DesktopActivity final : public Activity {
 public:
  explicit DesktopActivity(std::shared_ptr<DesktopState> s)
      : s_(s),
        window_(s),
        resources_(s),
        power_(std::make_shared<DesktopPowerManager>(s)),
        activityManager_(std::make_shared<DesktopActivityManager>(s)) {}

  bool hasWindowFocus() override {
    std::lock_guard lock(s_->mutex);
    return s_->windowFocus();
  }

  void runOnUiThread(std::function<void()> task) override {
    // Decided before the mutex is taken, so a task run in place does not hold it and may call the
    // activity's other methods, which lock it themselves.
    if (std::this_thread::get_id() == s_->uiThreadId.load()) {
      // As on Android: already on the UI thread, the task runs at once.
      if (task) task();
      return;
    }
    std::lock_guard lock(s_->mutex);
    // DesktopPlatform's destructor takes the UI thread out of the state under this same mutex. A
    // post therefore either joins the queue before it is drained or is refused here; the thread
    // cannot vanish between the check and the post.
    if (!s_->ui) throw JavaException("java.lang.IllegalStateException", "the activity has been destroyed");
    s_->ui->post(std::move(task));
  }

  Window& getWindow() override { return window_; }

  std::shared_ptr<SystemService> getSystemService(const std::string& name) override {
    if (name == Context::POWER_SERVICE) return power_;
    if (name == Context::ACTIVITY_SERVICE) return activityManager_;
    // Names other than these two give null, so callers have to check the result.
    return nullptr;
  }

  std::shared_ptr<SharedPreferences> getSharedPreferences(const std::string& name, int mode) override {
    if (mode == Context::MODE_WORLD_READABLE || mode == Context::MODE_WORLD_WRITEABLE) {
      throw JavaException("java.lang.SecurityException", "MODE_WORLD_READABLE and MODE_WORLD_WRITEABLE are no longer supported");
    }
    checkSharedPreferencesName(name);
    std::lock_guard lock(s_->mutex);
    // One object per name: later calls get the one already open and so share its contents. If
    // opening throws, the slot stays empty and the next call tries again.
    auto& slot = s_->sharedPreferences[name];
    if (!slot) slot = DesktopSharedPreferences::open(s_->settings.dataDir / "shared_prefs", name);
    return slot;
  }

  Resources& getResources() override { return resources_; }

  std::string getPackageName() override {
    std::lock_guard lock(s_->mutex);
    return s_->settings.packageName;
  }

  int checkSelfPermission(const std::string&) override { return PackageManager::PERMISSION_GRANTED; }

  void requestPermissions(const std::vector<std::string>& permissions, int) override {
    // A desktop session has no runtime permissions; every one counts as granted already.
    std::string names;
    for (const auto& p : permissions) names += (names.empty() ? "" : ", ") + p;
    log::info("[Platform] permissions granted on the desktop: " + names);
  }

  void startActivity(const Intent& intent) override {
    const std::string described = "Intent { act=" + intent.action + " dat=" + intent.data + " }";
    // Actions other than ACTION_VIEW, and data for which no command can be built, both end in the
    // exception below.
    auto argv = intent.action == Intent::ACTION_VIEW ? buildOpenUrlCommand(intent.data) : std::nullopt;
    if (!argv) throw JavaException("android.content.ActivityNotFoundException", "No Activity found to handle " + described);
    ProcessSpawner spawn;
    {
      std::lock_guard lock(s_->mutex);
      // Copied out so that the process is started without the mutex held; a slow start does not
      // hold up other users of the state.
      spawn = s_->settings.spawn;
    }
    Status started = spawn(*argv);
    // A browser that fails to start raises the same exception type as an intent nobody handles, so
    // one handler covers both.
    if (!started.ok()) {
      throw JavaException("android.content.ActivityNotFoundException",
                          "No Activity found to handle " + described + ": " + started.message());
    }
  }

 private:
  std::shared_ptr<DesktopState> s_;
  DesktopWindow window_;
  DesktopResources resources_;
  std::shared_ptr<DesktopPowerManager> power_;
  std::shared_ptr<DesktopActivityManager> activityManager_;
};

}  // namespace

std::shared_ptr<Activity> makeDesktopActivity(std::shared_ptr<DesktopState> state) {
  return std::make_shared<DesktopActivity>(std::move(state));
}

}  // namespace qm::platform
