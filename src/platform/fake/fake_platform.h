#pragma once
// A recording stand-in for Android, for tests. Every state the app reads can be set; every call is
// recorded in order as text like "Window.addFlags(128)" or "Activity.getSystemService(power)"; any call can
// be made to throw by its method name ("Window.addFlags"); runOnUiThread either runs tasks at once or
// queues them for the test to run.
//
// Defaults: an activity with window focus, an interactive screen, both system services present, one
// running process (pid 4242, foreground) that is this one, locales [en-US], SDK 34, permissions denied.
// Window and view changes outside a UI task throw CalledFromWrongThreadException, as on a device.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace qm::platform {

struct FakeState;

struct FakeLogLine {
  int priority = 0;
  std::string tag;
  std::string msg;
};

class FakePlatform final : public Platform {
 public:
  enum class UiMode { Immediate, Queued };

  FakePlatform();
  ~FakePlatform() override;

  std::shared_ptr<Activity> currentActivity() override;
  int sdkInt() override;
  int myPid() override;
  Log& log() override;
  // Recorded as "Runtime.cultureName", "Runtime.uiCultureName", "Application.systemLanguage"; each can be
  // made to throw like any call.
  std::string cultureName() override;
  std::string uiCultureName() override;
  SystemLanguage systemLanguage() override;
  // Recorded as "SystemInfo.deviceUniqueIdentifier"; "fake-device-id" unless set.
  std::string deviceUniqueIdentifier() override;
  // Recorded as "Desktop.showNotification(<app name>|<title>|<body>)" and kept (see desktopNotifications).
  void showDesktopNotification(const DesktopNotification& notification) override;

  // --- Recording
  std::vector<std::string> calls() const;
  void clearCalls();
  // Recorded calls whose text starts with `prefix`, in order.
  std::vector<std::string> callsStartingWith(std::string_view prefix) const;
  std::size_t countCalls(std::string_view prefix) const;
  // Adds a line of the test's own to the record, to mark phases in a sequence.
  void mark(const std::string& text);

  // --- Failure injection. Calls whose method name (the record's text before "(") equals `method` throw
  // JavaException(javaClass, message), `times` times or, when negative, until cleared.
  void throwOn(const std::string& method, const std::string& message = "injected failure",
               const std::string& javaClass = "java.lang.RuntimeException", int times = -1);
  void clearFailures();

  // --- State
  void setHasActivity(bool hasActivity);
  void setWindowFocus(bool focused);
  void setInteractive(bool interactive);
  void setPowerServiceAvailable(bool available);
  void setActivityServiceAvailable(bool available);
  void setRunningProcesses(std::optional<std::vector<RunningAppProcessInfo>> processes);
  void setMyPid(int pid);
  void setConfiguration(Configuration configuration);
  void setSdkInt(int sdkInt);
  // Defaults: "en-US", "en-US", English.
  void setCultureName(std::string name);
  void setDeviceUniqueIdentifier(std::string id);
  void setUiCultureName(std::string name);
  void setSystemLanguage(SystemLanguage language);
  void setPermission(const std::string& permission, bool granted);
  void setPackageName(std::string packageName);
  void setRequireUiThreadForViews(bool required);

  // --- The UI thread
  void setUiMode(UiMode mode);
  std::size_t pendingUiTasks() const;
  // Runs queued tasks, including those they post, until none is left; answers how many ran. A task that
  // throws is recorded as "UiTask threw(<message>)" and the next one runs.
  std::size_t runUiTasks();

  // --- What the app did
  int windowFlags() const;
  bool keepScreenOn() const;
  // Tags of the wake locks held now, in creation order.
  std::vector<std::string> heldWakeLocks() const;
  std::vector<FakeLogLine> logLines() const;
  std::vector<std::vector<std::string>> requestedPermissions() const;
  std::vector<Intent> startedActivities() const;
  std::vector<DesktopNotification> desktopNotifications() const;
  // Seeding and inspecting shared preferences by name, without recording anything.
  void seedSharedPreference(const std::string& name, const std::string& key, SharedPreferences::Value value);
  std::map<std::string, SharedPreferences::Value> sharedPreferenceValues(const std::string& name);

  // Messages the Java side sent through sendMessage() land here unless a sink was set.
  struct Message {
    std::string objectName, method, text;
  };
  std::vector<Message> sentMessages() const;

 private:
  friend class FakeVendorClass;
  std::shared_ptr<FakeState> state_;
  std::shared_ptr<Activity> activity_;
  std::unique_ptr<Log> log_;
};

// A vendor class for tests: records each call as "<class>.<method>(args)" in the platform's record, and
// answers from what the test set. A method with no answer set returns null (void).
class FakeVendorClass final : public VendorClass {
 public:
  using Handler = std::function<JavaValue(const JavaArgs&)>;

  // Registers itself with `platform`.
  static std::shared_ptr<FakeVendorClass> install(FakePlatform& platform, const std::string& javaName);

  void setResult(const std::string& method, JavaValue result);
  void setHandler(const std::string& method, Handler handler);
  // Only these methods exist; others throw java.lang.NoSuchMethodError. Empty (the default) allows any.
  void setMethods(std::set<std::string> methods);

  JavaValue callStatic(const std::string& method, const JavaArgs& args) override;

 private:
  FakeVendorClass(std::shared_ptr<FakeState> state, std::string javaName);
  std::shared_ptr<FakeState> state_;
  mutable std::mutex mutex_;
  std::map<std::string, Handler> handlers_;
  std::set<std::string> methods_;
};

}  // namespace qm::platform
