/*
 * Simulates an Android device in memory: a test sets what the device answers, runs code against it
 * and reads back what was called. One FakeState, shared by the activity, its window and services,
 * the log and the vendor classes, holds the settings, the records and a mutex. A recorded call
 * first passes through FakeState::enter, which notes it and may throw a planned failure, and then
 * locks the mutex for its own work. UI tasks run at once or wait for runUiTasks, and uiDepth tells
 * the view methods whether such a task is running. Preferences add the same recording on top of
 * StoredSharedPreferences.
 */
#include "platform/fake/fake_platform.h"

#include <algorithm>
#include <deque>

#include "engine/clock.h"
#include "platform/shared_preferences_store.h"
#include "platform/wake_lock_state.h"

namespace qm::platform {

// One wake lock as seen from both sides: the FakeWakeLock owns it, while FakeState keeps a weak
// pointer for heldWakeLocks. A lock the code has dropped therefore disappears from the test's
// view. The state's mutex guards it.
struct FakeWakeLockRecord {
  std::string tag;
  WakeLockState state;
};

struct Failure {
  std::string message;
  std::string javaClass;
  // Calls left that will throw; -1 means no limit. Zero is not stored, because throwOn removes the
  // entry instead.
  int remaining = -1;
};

class FakeSharedPreferences;

struct FakeState {
  // Records the call and throws when a failure is set for its method.
  void enter(const std::string& method, const std::string& args = "");
  // Throws Android's wrong-thread exception unless a UI task is running or the check is switched
  // off. Takes the mutex itself, so call it before locking.
  void requireUiTask(const std::string& method) const;
  std::shared_ptr<FakeSharedPreferences> prefs(std::shared_ptr<FakeState> self, const std::string& name);

  // Not recursive: enter, requireUiTask and prefs lock it themselves and must be called without
  // it. Mutable so that the const check can lock.
  mutable std::mutex mutex;
  std::vector<std::string> calls;
  std::map<std::string, Failure> failures;

  bool hasActivity = true;
  bool focus = true;
  bool interactive = true;
  bool powerAvailable = true;
  bool activityServiceAvailable = true;
  int pid = 4242;
  // Matches the default pid and packageName, so the app finds itself in the foreground. The three
  // are set separately; a test that changes one has to change the others to keep them in step. An
  // empty optional is handed on as it is, apart from an empty list.
  std::optional<std::vector<RunningAppProcessInfo>> processes =
      std::vector<RunningAppProcessInfo>{{"com.larkwell.app", 4242, RunningAppProcessInfo::IMPORTANCE_FOREGROUND}};
  Configuration configuration{LocaleList{Locale{"en", "", "US", ""}}, Locale{"en", "", "US", ""}};
  int sdkInt = 34;
  std::string cultureName = "en-US";
  std::string uiCultureName = "en-US";
  SystemLanguage systemLanguage = SystemLanguage::English;
  std::string deviceUniqueIdentifier = "fake-device-id";
  std::map<std::string, bool> permissions;
  std::string packageName = "com.larkwell.app";
  bool requireUiThread = true;

  FakePlatform::UiMode uiMode = FakePlatform::UiMode::Immediate;
  std::deque<std::function<void()>> uiQueue;
  // A count and not a flag, because a task may call runOnUiThread again: the depth goes 1, 2, 1,
  // and the outer task still counts as running after the inner one ends.
  int uiDepth = 0;  // UI tasks running now

  int windowFlags = 0;
  bool keepScreenOn = false;
  std::vector<std::weak_ptr<FakeWakeLockRecord>> wakeLocks;
  std::vector<FakeLogLine> logLines;
  std::vector<std::vector<std::string>> requestedPermissions;
  std::vector<Intent> startedActivities;
  std::vector<DesktopNotification> desktopNotifications;
  std::map<std::string, std::shared_ptr<FakeSharedPreferences>> sharedPreferences;
  std::vector<FakePlatform::Message> messages;
};

void FakeState::enter(const std::string& method, const std::string& args) {
  std::unique_lock lock(mutex);
  // Recorded before the failure is looked up, so a call that throws appears in the list too. With
  // no arguments the entry ends in "()", as in "Window.getAttributes()".
  calls.push_back(method + "(" + args + ")");
  auto it = failures.find(method);
  if (it == failures.end()) return;
  // Copied, because the entry may be erased before the exception is built from it.
  Failure f = it->second;
  // With remaining at 2, the first call throws and leaves 1, the second throws and erases the
  // entry, and the third goes through. An unlimited -1 fails the first test and is not counted
  // down.
  if (it->second.remaining > 0 && --it->second.remaining == 0) failures.erase(it);
  lock.unlock();
  throw JavaException(f.javaClass, f.message);
}

// Looks at whether a UI task is running, not at the identity of the calling thread. Callers use it
// after enter, so a refused call is still recorded.
void FakeState::requireUiTask(const std::string& method) const {
  std::lock_guard lock(mutex);
  if (!requireUiThread || uiDepth > 0) return;
  throw JavaException("android.view.ViewRootImpl$CalledFromWrongThreadException",
                      "Only the original thread that created a view hierarchy can touch its views (" + method + ")");
}

namespace {

std::string quoteNull(const std::optional<std::string>& s) { return s ? *s : "null"; }

// Wraps the stored alternative in a JavaValue, so that written values are formatted by the same
// describe as the defaults of the getters.
std::string describeValue(const SharedPreferences::Value& v) {
  return std::visit([](const auto& x) { return describe(JavaValue(x)); }, v);
}

// The cases follow the order of the alternatives in SharedPreferences::Value. Reordering that
// variant would still compile but record wrong names.
const char* putName(const SharedPreferences::Value& v) {
  switch (v.index()) {
    case 0: return "Editor.putBoolean";
    case 1: return "Editor.putInt";
    case 2: return "Editor.putLong";
    case 3: return "Editor.putFloat";
    default: return "Editor.putString";
  }
}

}  // namespace

// Records each access and then lets StoredSharedPreferences do the work. Because enter comes
// first, a planned failure stops the access before the stored values are touched.
class FakeSharedPreferences final : public StoredSharedPreferences {
 public:
  // The state owns its preferences, so they point back at it weakly.
  FakeSharedPreferences(const std::shared_ptr<FakeState>& s, std::string name) : state_(s), name_(std::move(name)) {}

  bool getBoolean(const std::string& key, bool defValue) override {
    state()->enter("SharedPreferences.getBoolean", key + ", " + describe(JavaValue(defValue)));
    return StoredSharedPreferences::getBoolean(key, defValue);
  }
  int32_t getInt(const std::string& key, int32_t defValue) override {
    state()->enter("SharedPreferences.getInt", key + ", " + std::to_string(defValue));
    return StoredSharedPreferences::getInt(key, defValue);
  }
  int64_t getLong(const std::string& key, int64_t defValue) override {
    state()->enter("SharedPreferences.getLong", key + ", " + std::to_string(defValue));
    return StoredSharedPreferences::getLong(key, defValue);
  }
  float getFloat(const std::string& key, float defValue) override {
    state()->enter("SharedPreferences.getFloat", key + ", " + describe(JavaValue(defValue)));
    return StoredSharedPreferences::getFloat(key, defValue);
  }
  std::optional<std::string> getString(const std::string& key, std::optional<std::string> defValue) override {
    state()->enter("SharedPreferences.getString", key + ", " + quoteNull(defValue));
    return StoredSharedPreferences::getString(key, std::move(defValue));
  }
  bool contains(const std::string& key) override {
    state()->enter("SharedPreferences.contains", key);
    return StoredSharedPreferences::contains(key);
  }
  Editor edit() override {
    state()->enter("SharedPreferences.edit");
    return Editor(*this);
  }

  // Seeding and inspection by the test, not recorded.
  void seed(const std::vector<Edit>& edits) { StoredSharedPreferences::writeEdits(edits, true); }

 protected:
  // Two puts followed by apply leave three entries: the puts in order, then "Editor.apply()". The
  // real write comes last, so a failure planned for one of the edits, or for the apply or commit,
  // leaves the stored values unchanged, though the entries up to it remain recorded.
  bool writeEdits(const std::vector<Edit>& edits, bool synchronous) override {
    // The editor's calls are recorded when they take effect, then the apply or commit itself.
    for (const Edit& e : edits) {
      if (e.kind == Edit::Kind::Put) state()->enter(putName(e.value), e.key + ", " + describeValue(e.value));
      else if (e.kind == Edit::Kind::Remove) state()->enter("Editor.remove", e.key);
      else state()->enter("Editor.clear");
    }
    state()->enter(synchronous ? "Editor.commit" : "Editor.apply");
    return StoredSharedPreferences::writeEdits(edits, synchronous);
  }

 private:
  // The returned pointer keeps the state alive for the length of the call. Code may hold on to
  // preferences longer than the platform exists; it then gets an exception in place of a dangling
  // pointer.
  std::shared_ptr<FakeState> state() const {
    auto s = state_.lock();
    if (!s) throw JavaException("java.lang.IllegalStateException", "the fake platform of " + name_ + " is gone");
    return s;
  }
  std::weak_ptr<FakeState> state_;
  std::string name_;
};

// Makes the preferences of a name on first use and returns the same object from then on, so values
// written through one handle are seen through the next. `self` is passed in because the new object
// needs a weak pointer to the state, which a plain `this` cannot give.
std::shared_ptr<FakeSharedPreferences> FakeState::prefs(std::shared_ptr<FakeState> self, const std::string& name) {
  std::lock_guard lock(mutex);
  auto& slot = sharedPreferences[name];
  if (!slot) slot = std::make_shared<FakeSharedPreferences>(self, name);
  return slot;
}

namespace {

// The engine's clock, so wake lock timeouts follow virtual time when the engine runs on it.
double now() { return clock().monotonicSeconds(); }

class FakeView final : public View {
 public:
  explicit FakeView(std::shared_ptr<FakeState> s) : s_(std::move(s)) {}
  // The order matters: enter records and may throw, requireUiTask may throw, and the lock comes
  // last because both of them take the same mutex. After either exception the flag is unchanged.
  void setKeepScreenOn(bool on) override {
    s_->enter("View.setKeepScreenOn", describe(JavaValue(on)));
    s_->requireUiTask("View.setKeepScreenOn");
    std::lock_guard lock(s_->mutex);
    s_->keepScreenOn = on;
  }
  bool getKeepScreenOn() override {
    s_->enter("View.getKeepScreenOn");
    std::lock_guard lock(s_->mutex);
    return s_->keepScreenOn;
  }

 private:
  std::shared_ptr<FakeState> s_;
};

class FakeWindow final : public Window {
 public:
  // s_ is declared before decor_ and so is initialised first: it copies the pointer before decor_
  // moves it away. Swapping the members would leave s_ empty.
  explicit FakeWindow(std::shared_ptr<FakeState> s) : s_(s), decor_(std::move(s)) {}
  void addFlags(int flags) override {
    s_->enter("Window.addFlags", std::to_string(flags));
    s_->requireUiTask("Window.addFlags");
    std::lock_guard lock(s_->mutex);
    // Flags add up bit by bit: with 1 set, adding 128 gives 129, and clearing 128 gives 1 again.
    // Clearing a bit that is not set changes nothing.
    s_->windowFlags |= flags;
  }
  void clearFlags(int flags) override {
    s_->enter("Window.clearFlags", std::to_string(flags));
    s_->requireUiTask("Window.clearFlags");
    std::lock_guard lock(s_->mutex);
    s_->windowFlags &= ~flags;
  }
  LayoutParams getAttributes() override {
    s_->enter("Window.getAttributes");
    std::lock_guard lock(s_->mutex);
    // A copy of the flags at this moment; changing it does not change the window.
    return LayoutParams{s_->windowFlags};
  }
  // The view is a member, so the reference is valid as long as the window is.
  View& getDecorView() override {
    s_->enter("Window.getDecorView");
    return decor_;
  }

 private:
  std::shared_ptr<FakeState> s_;
  FakeView decor_;
};

// Passes the calls on to the WakeLockState in the shared record, with the current time as an
// argument. The time is read when the call is made, so a timeout needs no timer of its own.
class FakeWakeLock final : public WakeLock {
 public:
  FakeWakeLock(std::shared_ptr<FakeState> s, std::shared_ptr<FakeWakeLockRecord> rec)
      : s_(std::move(s)), rec_(std::move(rec)) {}
  void acquire() override {
    s_->enter("WakeLock.acquire");
    std::lock_guard lock(s_->mutex);
    // No timeout: nullopt where the other overload gives seconds.
    rec_->state.acquire(std::nullopt, now());
  }
  void acquire(int64_t timeoutMs) override {
    s_->enter("WakeLock.acquire", std::to_string(timeoutMs));
    std::lock_guard lock(s_->mutex);
    // Milliseconds in the call, seconds in the state: 1500 becomes 1.5.
    rec_->state.acquire(static_cast<double>(timeoutMs) / 1000.0, now());
  }
  void release() override {
    s_->enter("WakeLock.release");
    std::lock_guard lock(s_->mutex);
    rec_->state.release(now(), rec_->tag);
  }
  bool isHeld() override {
    s_->enter("WakeLock.isHeld");
    std::lock_guard lock(s_->mutex);
    return rec_->state.isHeld(now());
  }
  void setReferenceCounted(bool value) override {
    s_->enter("WakeLock.setReferenceCounted", describe(JavaValue(value)));
    std::lock_guard lock(s_->mutex);
    rec_->state.setReferenceCounted(value);
  }

 private:
  std::shared_ptr<FakeState> s_;
  std::shared_ptr<FakeWakeLockRecord> rec_;
};

class FakePowerManager final : public PowerManager {
 public:
  explicit FakePowerManager(std::shared_ptr<FakeState> s) : s_(std::move(s)) {}
  bool isInteractive() override {
    s_->enter("PowerManager.isInteractive");
    std::lock_guard lock(s_->mutex);
    return s_->interactive;
  }
  std::shared_ptr<WakeLock> newWakeLock(int levelAndFlags, const std::string& tag) override {
    s_->enter("PowerManager.newWakeLock", std::to_string(levelAndFlags) + ", " + tag);
    // Runs after the recording and before the record is made, so an exception from it leaves the
    // call in the list but no wake lock.
    checkNewWakeLock(levelAndFlags, tag);
    auto rec = std::make_shared<FakeWakeLockRecord>();
    rec->tag = tag;
    std::lock_guard lock(s_->mutex);
    s_->wakeLocks.push_back(rec);
    return std::make_shared<FakeWakeLock>(s_, std::move(rec));
  }

 private:
  std::shared_ptr<FakeState> s_;
};

class FakeActivityManager final : public ActivityManager {
 public:
  explicit FakeActivityManager(std::shared_ptr<FakeState> s) : s_(std::move(s)) {}
  std::optional<std::vector<RunningAppProcessInfo>> getRunningAppProcesses() override {
    s_->enter("ActivityManager.getRunningAppProcesses");
    std::lock_guard lock(s_->mutex);
    return s_->processes;
  }

 private:
  std::shared_ptr<FakeState> s_;
};

class FakeResources final : public Resources {
 public:
  explicit FakeResources(std::shared_ptr<FakeState> s) : s_(std::move(s)) {}
  Configuration getConfiguration() override {
    s_->enter("Resources.getConfiguration");
    std::lock_guard lock(s_->mutex);
    return s_->configuration;
  }

 private:
  std::shared_ptr<FakeState> s_;
};

class FakeLog final : public Log {
 public:
  explicit FakeLog(std::shared_ptr<FakeState> s) : s_(std::move(s)) {}
  // A line ends up in two places: among the calls, and as its parts in logLines. If a failure is
  // planned for "Log.println", it is in the calls alone. The result is the length of tag and
  // message together, so "App" and "hello" give 8.
  int println(int priority, const std::string& tag, const std::string& msg) override {
    s_->enter("Log.println", std::to_string(priority) + ", " + tag + ", " + msg);
    std::lock_guard lock(s_->mutex);
    s_->logLines.push_back(FakeLogLine{priority, tag, msg});
    return static_cast<int>(tag.size() + msg.size());
  }

 private:
  std::shared_ptr<FakeState> s_;
};

// The entry point from which the other fakes are reached. Window, resources and both services are
// made once with the activity, so repeated lookups return the same objects.
class FakeActivity final : public Activity {
 public:
  explicit FakeActivity(std::shared_ptr<FakeState> s)
      : s_(s),
        window_(s),
        resources_(s),
        power_(std::make_shared<FakePowerManager>(s)),
        activityManager_(std::make_shared<FakeActivityManager>(s)) {}

  bool hasWindowFocus() override {
    s_->enter("Activity.hasWindowFocus");
    std::lock_guard lock(s_->mutex);
    return s_->focus;
  }

  void runOnUiThread(std::function<void()> task) override {
    s_->enter("Activity.runOnUiThread");
    // An empty task is recorded but neither queued nor run.
    if (!task) return;
    {
      std::lock_guard lock(s_->mutex);
      // Queued when no UI task is running. The mode and the depth are read under the same lock
      // that queues the task or raises the depth, so they cannot change in between.
      if (s_->uiMode == FakePlatform::UiMode::Queued && s_->uiDepth == 0) {
        s_->uiQueue.push_back(std::move(task));
        return;
      }
      ++s_->uiDepth;
    }
    // Immediate, or posted from a UI task (Android runs that at once too).
    struct Leave {
      FakeState& s;
      ~Leave() {
        std::lock_guard lock(s.mutex);
        --s.uiDepth;
      }
    } leave{*s_};
    // Run without the mutex, because the task will itself call fakes that lock it.
    task();
  }

  Window& getWindow() override {
    s_->enter("Activity.getWindow");
    return window_;
  }

  std::shared_ptr<SystemService> getSystemService(const std::string& name) override {
    s_->enter("Activity.getSystemService", name);
    std::lock_guard lock(s_->mutex);
    if (name == Context::POWER_SERVICE && s_->powerAvailable) return power_;
    if (name == Context::ACTIVITY_SERVICE && s_->activityServiceAvailable) return activityManager_;
    // An unknown name and a service switched off by the test look the same to the caller.
    return nullptr;
  }

  std::shared_ptr<SharedPreferences> getSharedPreferences(const std::string& name, int mode) override {
    s_->enter("Activity.getSharedPreferences", name + ", " + std::to_string(mode));
    // The mode is recorded and has no other effect.
    return s_->prefs(s_, name);
  }

  Resources& getResources() override {
    s_->enter("Activity.getResources");
    return resources_;
  }

  std::string getPackageName() override {
    s_->enter("Activity.getPackageName");
    std::lock_guard lock(s_->mutex);
    return s_->packageName;
  }

  int checkSelfPermission(const std::string& permission) override {
    s_->enter("Activity.checkSelfPermission", permission);
    std::lock_guard lock(s_->mutex);
    // A permission the test has not set counts as denied.
    auto it = s_->permissions.find(permission);
    return it != s_->permissions.end() && it->second ? PackageManager::PERMISSION_GRANTED
                                                     : PackageManager::PERMISSION_DENIED;
  }

  void requestPermissions(const std::vector<std::string>& permissions, int requestCode) override {
    std::string list;
    // Builds the recorded text: permissions A and B with code 7 give "[A, B], 7".
    for (const auto& p : permissions) list += (list.empty() ? "" : ", ") + p;
    s_->enter("Activity.requestPermissions", "[" + list + "], " + std::to_string(requestCode));
    std::lock_guard lock(s_->mutex);
    // Asking grants nothing: checkSelfPermission keeps its answer until the test calls
    // setPermission.
    s_->requestedPermissions.push_back(permissions);
  }

  void startActivity(const Intent& intent) override {
    s_->enter("Activity.startActivity", intent.action + ", " + intent.data);
    std::lock_guard lock(s_->mutex);
    // Nothing is launched; the intent is kept for startedActivities.
    s_->startedActivities.push_back(intent);
  }

 private:
  std::shared_ptr<FakeState> s_;
  FakeWindow window_;
  FakeResources resources_;
  std::shared_ptr<FakePowerManager> power_;
  std::shared_ptr<FakeActivityManager> activityManager_;
};

}  // namespace

FakePlatform::FakePlatform()
    : state_(std::make_shared<FakeState>()),
      activity_(std::make_shared<FakeActivity>(state_)),
      log_(std::make_unique<FakeLog>(state_)) {
  // The sink captures the shared state and not the platform, so it does not depend on the
  // platform's address or lifetime.
  setMessageSink([s = state_](std::string objectName, std::string method, std::string text) {
    std::lock_guard lock(s->mutex);
    s->messages.push_back(Message{std::move(objectName), std::move(method), std::move(text)});
  });
}

FakePlatform::~FakePlatform() = default;

std::shared_ptr<Activity> FakePlatform::currentActivity() {
  std::lock_guard lock(state_->mutex);
  // Taking the activity away only hides it: when the test turns it on again, the same object comes
  // back. This lookup is not recorded.
  return state_->hasActivity ? activity_ : nullptr;
}

int FakePlatform::sdkInt() {
  state_->enter("Build.VERSION.SDK_INT");
  std::lock_guard lock(state_->mutex);
  return state_->sdkInt;
}

int FakePlatform::myPid() {
  state_->enter("Process.myPid");
  std::lock_guard lock(state_->mutex);
  return state_->pid;
}

Log& FakePlatform::log() { return *log_; }

std::string FakePlatform::cultureName() {
  state_->enter("Runtime.cultureName");
  std::lock_guard lock(state_->mutex);
  return state_->cultureName;
}

std::string FakePlatform::uiCultureName() {
  state_->enter("Runtime.uiCultureName");
  std::lock_guard lock(state_->mutex);
  return state_->uiCultureName;
}

SystemLanguage FakePlatform::systemLanguage() {
  state_->enter("Application.systemLanguage");
  std::lock_guard lock(state_->mutex);
  return state_->systemLanguage;
}

std::string FakePlatform::deviceUniqueIdentifier() {
  state_->enter("SystemInfo.deviceUniqueIdentifier");
  std::lock_guard lock(state_->mutex);
  return state_->deviceUniqueIdentifier;
}

void FakePlatform::showDesktopNotification(const DesktopNotification& notification) {
  // The three parts are joined with "|" in the call list; the notification itself is kept whole
  // for desktopNotifications.
  state_->enter("Desktop.showNotification", notification.appName + "|" + notification.title + "|" + notification.body);
  std::lock_guard lock(state_->mutex);
  state_->desktopNotifications.push_back(notification);
}

std::vector<DesktopNotification> FakePlatform::desktopNotifications() const {
  std::lock_guard lock(state_->mutex);
  return state_->desktopNotifications;
}

std::vector<std::string> FakePlatform::calls() const {
  std::lock_guard lock(state_->mutex);
  return state_->calls;
}

void FakePlatform::clearCalls() {
  std::lock_guard lock(state_->mutex);
  state_->calls.clear();
}

std::vector<std::string> FakePlatform::callsStartingWith(std::string_view prefix) const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::string> out;
  for (const auto& c : state_->calls) {
    // Compares from the start of the entry, so "Editor.put" finds puts of each type. End the
    // prefix with "(" to match one method exactly: "Window.get" finds both getAttributes and
    // getDecorView, "Window.getAttributes(" the first alone. An empty prefix matches the whole
    // list.
    if (c.starts_with(prefix)) out.push_back(c);
  }
  return out;
}

std::size_t FakePlatform::countCalls(std::string_view prefix) const { return callsStartingWith(prefix).size(); }

// Puts a line of the test's own among the calls, without the parentheses enter adds, so that a
// test can tell what happened before and after it.
void FakePlatform::mark(const std::string& text) {
  std::lock_guard lock(state_->mutex);
  state_->calls.push_back(text);
}

// `method` must be the exact name passed to enter, without arguments, such as "Window.addFlags".
// Each use replaces the earlier plan for that method: 0 removes it, a negative number makes it
// last until it is cleared, and 2 makes the next two calls throw.
void FakePlatform::throwOn(const std::string& method, const std::string& message, const std::string& javaClass,
                           int times) {
  std::lock_guard lock(state_->mutex);
  if (times == 0) {
    state_->failures.erase(method);
    return;
  }
  state_->failures[method] = Failure{message, javaClass, times < 0 ? -1 : times};
}

void FakePlatform::clearFailures() {
  std::lock_guard lock(state_->mutex);
  state_->failures.clear();
}

// Defines a setter that stores one field under the mutex and records nothing. A type with a comma
// outside parentheses, such as a map, cannot be passed as `type`, because the preprocessor would
// split it; setPermission is written out by hand.
#define QM_FAKE_SETTER(name, type, field)     \
  void FakePlatform::name(type value) {       \
    std::lock_guard lock(state_->mutex);      \
    state_->field = std::move(value);         \
  }
// Setters change what later calls see and do nothing else. Switching the UI mode to Immediate, for
// example, leaves tasks already in the queue there until runUiTasks.
QM_FAKE_SETTER(setHasActivity, bool, hasActivity)
QM_FAKE_SETTER(setWindowFocus, bool, focus)
QM_FAKE_SETTER(setInteractive, bool, interactive)
QM_FAKE_SETTER(setPowerServiceAvailable, bool, powerAvailable)
QM_FAKE_SETTER(setActivityServiceAvailable, bool, activityServiceAvailable)
QM_FAKE_SETTER(setRunningProcesses, std::optional<std::vector<RunningAppProcessInfo>>, processes)
QM_FAKE_SETTER(setMyPid, int, pid)
QM_FAKE_SETTER(setConfiguration, Configuration, configuration)
QM_FAKE_SETTER(setSdkInt, int, sdkInt)
QM_FAKE_SETTER(setCultureName, std::string, cultureName)
QM_FAKE_SETTER(setUiCultureName, std::string, uiCultureName)
QM_FAKE_SETTER(setDeviceUniqueIdentifier, std::string, deviceUniqueIdentifier)
QM_FAKE_SETTER(setSystemLanguage, SystemLanguage, systemLanguage)
QM_FAKE_SETTER(setPackageName, std::string, packageName)
QM_FAKE_SETTER(setRequireUiThreadForViews, bool, requireUiThread)
QM_FAKE_SETTER(setUiMode, UiMode, uiMode)
#undef QM_FAKE_SETTER

void FakePlatform::setPermission(const std::string& permission, bool granted) {
  std::lock_guard lock(state_->mutex);
  state_->permissions[permission] = granted;
}

std::size_t FakePlatform::pendingUiTasks() const {
  std::lock_guard lock(state_->mutex);
  return state_->uiQueue.size();
}

// Runs queued tasks in order until the queue is empty, including those another thread adds
// meanwhile. A task that calls runOnUiThread does not add to the queue: the depth is above 0, so
// the inner task runs at once, inside the outer one.
std::size_t FakePlatform::runUiTasks() {
  std::size_t ran = 0;
  while (true) {
    std::function<void()> task;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->uiQueue.empty()) break;
      task = std::move(state_->uiQueue.front());
      state_->uiQueue.pop_front();
      // Raised under the same lock that takes the task, so view calls made by the task pass
      // requireUiTask.
      ++state_->uiDepth;
    }
    std::string failure;
    try {
      // Called without the mutex, as the task may use the fakes. An exception is turned into text
      // so that the tasks behind it still run.
      task();
    } catch (const std::exception& e) {
      failure = e.what();
    } catch (...) {
      failure = "unknown exception";
    }
    // A task that threw counts as run.
    ++ran;
    std::lock_guard lock(state_->mutex);
    --state_->uiDepth;
    if (!failure.empty()) state_->calls.push_back("UiTask threw(" + failure + ")");
  }
  return ran;
}

int FakePlatform::windowFlags() const {
  std::lock_guard lock(state_->mutex);
  return state_->windowFlags;
}

bool FakePlatform::keepScreenOn() const {
  std::lock_guard lock(state_->mutex);
  return state_->keepScreenOn;
}

std::vector<std::string> FakePlatform::heldWakeLocks() const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::string> out;
  // One time for the whole list, so two locks are not judged at different moments.
  const double t = now();
  for (const auto& weak : state_->wakeLocks) {
    auto rec = weak.lock();
    // Skips records whose wake lock object is gone as well as those no longer held. Tags come in
    // the order of creation, and two held locks with one tag appear twice.
    if (rec && rec->state.isHeld(t)) out.push_back(rec->tag);
  }
  return out;
}

std::vector<FakeLogLine> FakePlatform::logLines() const {
  std::lock_guard lock(state_->mutex);
  return state_->logLines;
}

std::vector<std::vector<std::string>> FakePlatform::requestedPermissions() const {
  std::lock_guard lock(state_->mutex);
  return state_->requestedPermissions;
}

std::vector<Intent> FakePlatform::startedActivities() const {
  std::lock_guard lock(state_->mutex);
  return state_->startedActivities;
}

void FakePlatform::seedSharedPreference(const std::string& name, const std::string& key,
                                        SharedPreferences::Value value) {
  // Writes into the same object that getSharedPreferences returns, creating it if needed, so it
  // works before or after the code has opened these preferences. Seeding goes round the recording
  // and the planned failures.
  state_->prefs(state_, name)->seed({SharedPreferences::Edit{SharedPreferences::Edit::Kind::Put, key, std::move(value)}});
}

std::map<std::string, SharedPreferences::Value> FakePlatform::sharedPreferenceValues(const std::string& name) {
  // Asking for a name not used before creates empty preferences under it. Nothing is recorded.
  return state_->prefs(state_, name)->snapshot();
}

std::vector<FakePlatform::Message> FakePlatform::sentMessages() const {
  std::lock_guard lock(state_->mutex);
  return state_->messages;
}

// The class shares the platform's state, so its calls appear in the same list, in order with the
// others, and throwOn works on them as "<javaName>.<method>". The returned object is the one
// registered, so handlers can still be set afterwards.
std::shared_ptr<FakeVendorClass> FakeVendorClass::install(FakePlatform& platform, const std::string& javaName) {
  auto cls = std::shared_ptr<FakeVendorClass>(new FakeVendorClass(platform.state_, javaName));
  platform.vendorClasses().add(cls);
  return cls;
}

FakeVendorClass::FakeVendorClass(std::shared_ptr<FakeState> state, std::string javaName)
    : VendorClass(std::move(javaName)), state_(std::move(state)) {}

void FakeVendorClass::setResult(const std::string& method, JavaValue result) {
  // A handler that ignores its arguments; it replaces an earlier handler for the method and is
  // replaced by a later one.
  setHandler(method, [result](const JavaArgs&) { return result; });
}

void FakeVendorClass::setHandler(const std::string& method, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[method] = std::move(handler);
}

void FakeVendorClass::setMethods(std::set<std::string> methods) {
  std::lock_guard lock(mutex_);
  // An empty set lifts the restriction, so a name not listed is refused only when the set has
  // entries.
  methods_ = std::move(methods);
}

JavaValue FakeVendorClass::callStatic(const std::string& method, const JavaArgs& args) {
  // Comes first, before mutex_ is taken: the call is recorded even if the method turns out not to
  // exist, and the two mutexes are not held together here.
  state_->enter(javaName() + "." + method, describe(args));
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    if (!methods_.empty() && !methods_.count(method)) {
      throw JavaException("java.lang.NoSuchMethodError", "no static method " + method + " in class " + javaName());
    }
    auto it = handlers_.find(method);
    // Copied out so that it runs without the lock and may itself call setResult or setHandler.
    if (it != handlers_.end()) handler = it->second;
  }
  // A method without a handler is no error; it returns an empty JavaValue.
  return handler ? handler(args) : JavaValue{};
}

}  // namespace qm::platform
