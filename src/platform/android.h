#pragma once
// The Android framework as the app reaches it, one C++ interface per Java class and named after it, so the
// app is written once against this and the implementation behind it (desktop host, test fake, JNI) can
// change. Any method may throw JavaException, as a JNI call can.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/java.h"

namespace qm::platform {

// android.content.Context
struct Context {
  static constexpr const char* POWER_SERVICE = "power";
  static constexpr const char* ACTIVITY_SERVICE = "activity";
  static constexpr int MODE_PRIVATE = 0;
  static constexpr int MODE_WORLD_READABLE = 1;
  static constexpr int MODE_WORLD_WRITEABLE = 2;
};

// android.content.pm.PackageManager
struct PackageManager {
  static constexpr int PERMISSION_GRANTED = 0;
  static constexpr int PERMISSION_DENIED = -1;
};

// android.view.WindowManager.LayoutParams
struct LayoutParams {
  static constexpr int FLAG_KEEP_SCREEN_ON = 0x00000080;
  static constexpr int FLAG_SHOW_WHEN_LOCKED = 0x00080000;
  static constexpr int FLAG_TURN_SCREEN_ON = 0x00200000;
  static constexpr int FLAG_DISMISS_KEYGUARD = 0x00400000;
  int flags = 0;
};

// android.view.View. Like every view method, only on the UI thread.
class View {
 public:
  virtual ~View() = default;
  virtual void setKeepScreenOn(bool keepScreenOn) = 0;
  virtual bool getKeepScreenOn() = 0;
};

// android.view.Window. Changes only on the UI thread (Activity::runOnUiThread); elsewhere they throw
// CalledFromWrongThreadException as on a device.
class Window {
 public:
  virtual ~Window() = default;
  virtual void addFlags(int flags) = 0;
  virtual void clearFlags(int flags) = 0;
  virtual LayoutParams getAttributes() = 0;
  virtual View& getDecorView() = 0;
};

// What Activity::getSystemService hands out; cast to the service asked for.
class SystemService {
 public:
  virtual ~SystemService() = default;
};

// android.os.PowerManager.WakeLock
class WakeLock {
 public:
  virtual ~WakeLock() = default;
  virtual void acquire() = 0;
  virtual void acquire(int64_t timeoutMs) = 0;
  // A reference-counted lock released more often than acquired throws "WakeLock under-locked".
  virtual void release() = 0;
  virtual bool isHeld() = 0;
  virtual void setReferenceCounted(bool value) = 0;
};

// android.os.PowerManager
class PowerManager : public SystemService {
 public:
  static constexpr const char* SERVICE_NAME = Context::POWER_SERVICE;
  static constexpr int PARTIAL_WAKE_LOCK = 0x00000001;
  static constexpr int SCREEN_DIM_WAKE_LOCK = 0x00000006;
  static constexpr int SCREEN_BRIGHT_WAKE_LOCK = 0x0000000a;
  static constexpr int FULL_WAKE_LOCK = 0x0000001a;
  static constexpr int ACQUIRE_CAUSES_WAKEUP = 0x10000000;
  static constexpr int ON_AFTER_RELEASE = 0x20000000;

  // True while the screen is on and takes input.
  virtual bool isInteractive() = 0;
  // Throws IllegalArgumentException for an unknown level or an empty tag.
  virtual std::shared_ptr<WakeLock> newWakeLock(int levelAndFlags, const std::string& tag) = 0;
};

// android.app.ActivityManager.RunningAppProcessInfo
struct RunningAppProcessInfo {
  static constexpr int IMPORTANCE_FOREGROUND = 100;
  static constexpr int IMPORTANCE_FOREGROUND_SERVICE = 125;
  static constexpr int IMPORTANCE_VISIBLE = 200;
  static constexpr int IMPORTANCE_PERCEPTIBLE = 230;
  static constexpr int IMPORTANCE_SERVICE = 300;
  static constexpr int IMPORTANCE_TOP_SLEEPING = 325;
  static constexpr int IMPORTANCE_CANT_SAVE_STATE = 350;
  static constexpr int IMPORTANCE_CACHED = 400;  // also IMPORTANCE_BACKGROUND
  static constexpr int IMPORTANCE_EMPTY = 500;
  static constexpr int IMPORTANCE_GONE = 1000;

  std::string processName;
  int32_t pid = 0;
  int32_t importance = IMPORTANCE_FOREGROUND;
  bool operator==(const RunningAppProcessInfo&) const = default;
};

// android.app.ActivityManager
class ActivityManager : public SystemService {
 public:
  static constexpr const char* SERVICE_NAME = Context::ACTIVITY_SERVICE;
  // None when the system gives no list (Java's null).
  virtual std::optional<std::vector<RunningAppProcessInfo>> getRunningAppProcesses() = 0;
};

// java.util.Locale, reduced to the parts a language tag has.
struct Locale {
  std::string language;  // lower case, "zh"
  std::string script;    // title case, "Hant"
  std::string country;   // upper case or digits, "TW"
  std::string variant;

  const std::string& getLanguage() const { return language; }
  const std::string& getCountry() const { return country; }
  // BCP-47 form: "zh-Hant-TW"; "und" when there is no language, as Java answers.
  std::string toLanguageTag() const;
  // Reads "zh-Hant-TW" and "zh_TW" alike; none for text that is not a language tag.
  static std::optional<Locale> forLanguageTag(std::string_view tag);
  bool operator==(const Locale&) const = default;
};

// android.os.LocaleList
using LocaleList = std::vector<Locale>;

// android.content.res.Configuration: the newer locale list and the older single locale; either may be
// missing on a given device.
struct Configuration {
  std::optional<LocaleList> locales;
  std::optional<Locale> locale;
};

// android.content.res.Resources
class Resources {
 public:
  virtual ~Resources() = default;
  virtual Configuration getConfiguration() = 0;
};

// android.content.SharedPreferences. Values keep their Java type; reading a key as another type throws
// ClassCastException.
class SharedPreferences {
 public:
  using Value = std::variant<bool, int32_t, int64_t, float, std::string>;

  struct Edit {
    enum class Kind { Put, Remove, Clear };
    Kind kind = Kind::Put;
    std::string key;
    Value value;
  };

  // android.content.SharedPreferences.Editor: collects changes; nothing changes before apply or commit.
  // As on Android, a clear() takes effect before the puts and removes of the same editor.
  class Editor {
   public:
    explicit Editor(SharedPreferences& owner) : owner_(&owner) {}
    Editor& putBoolean(const std::string& key, bool value) { return put(key, value); }
    Editor& putInt(const std::string& key, int32_t value) { return put(key, value); }
    Editor& putLong(const std::string& key, int64_t value) { return put(key, value); }
    Editor& putFloat(const std::string& key, float value) { return put(key, value); }
    Editor& putString(const std::string& key, std::string value) { return put(key, std::move(value)); }
    Editor& remove(const std::string& key);
    Editor& clear();
    // Changes memory at once and saves in the background, reporting nothing.
    void apply() { owner_->writeEdits(edits_, false); }
    // Changes memory and saves before returning; false when the save failed.
    bool commit() { return owner_->writeEdits(edits_, true); }
    const std::vector<Edit>& edits() const { return edits_; }

   private:
    Editor& put(const std::string& key, Value value);
    SharedPreferences* owner_;
    std::vector<Edit> edits_;
  };

  virtual ~SharedPreferences() = default;
  virtual bool getBoolean(const std::string& key, bool defValue) = 0;
  virtual int32_t getInt(const std::string& key, int32_t defValue) = 0;
  virtual int64_t getLong(const std::string& key, int64_t defValue) = 0;
  virtual float getFloat(const std::string& key, float defValue) = 0;
  virtual std::optional<std::string> getString(const std::string& key, std::optional<std::string> defValue) = 0;
  virtual bool contains(const std::string& key) = 0;
  virtual Editor edit() { return Editor(*this); }

 protected:
  friend class Editor;
  // Applies `edits` in memory and saves them; `synchronous` is commit(), answering whether the save worked.
  virtual bool writeEdits(const std::vector<Edit>& edits, bool synchronous) = 0;
};

// android.content.Intent, as far as opening an address goes.
struct Intent {
  static constexpr const char* ACTION_VIEW = "android.intent.action.VIEW";
  std::string action;
  std::string data;  // the Uri, as text
};

// android.app.Activity
class Activity {
 public:
  virtual ~Activity() = default;
  virtual bool hasWindowFocus() = 0;
  // Posts `task` to the UI thread and returns without waiting for it.
  virtual void runOnUiThread(std::function<void()> task) = 0;
  virtual Window& getWindow() = 0;
  // None when the service does not exist here.
  virtual std::shared_ptr<SystemService> getSystemService(const std::string& name) = 0;
  template <class Service>
  std::shared_ptr<Service> getSystemService() {
    return std::dynamic_pointer_cast<Service>(getSystemService(Service::SERVICE_NAME));
  }
  // The same object for the same name for the life of the activity.
  virtual std::shared_ptr<SharedPreferences> getSharedPreferences(const std::string& name, int mode) = 0;
  virtual Resources& getResources() = 0;
  virtual std::string getPackageName() = 0;
  virtual int checkSelfPermission(const std::string& permission) = 0;
  // Asks the user; the answer comes later, if at all, and nothing here waits for it.
  virtual void requestPermissions(const std::vector<std::string>& permissions, int requestCode) = 0;
  // Throws ActivityNotFoundException when nothing can handle the intent.
  virtual void startActivity(const Intent& intent) = 0;
};

// android.util.Log
class Log {
 public:
  static constexpr int VERBOSE = 2;
  static constexpr int DEBUG = 3;
  static constexpr int INFO = 4;
  static constexpr int WARN = 5;
  static constexpr int ERROR = 6;
  static constexpr int ASSERT = 7;

  virtual ~Log() = default;
  // Answers the number of bytes written.
  virtual int println(int priority, const std::string& tag, const std::string& msg) = 0;
  int v(const std::string& tag, const std::string& msg) { return println(VERBOSE, tag, msg); }
  int d(const std::string& tag, const std::string& msg) { return println(DEBUG, tag, msg); }
  int i(const std::string& tag, const std::string& msg) { return println(INFO, tag, msg); }
  int w(const std::string& tag, const std::string& msg) { return println(WARN, tag, msg); }
  int e(const std::string& tag, const std::string& msg) { return println(ERROR, tag, msg); }
};

}  // namespace qm::platform
