#pragma once
// The Android seam hosted on a Linux desktop. The window runner feeds it the window's state (focus,
// minimised, a locked screen) and reads back whether the app wants the screen kept on; everything else
// the app asks of Android is answered from the desktop session:
// - runOnUiThread runs tasks on a dedicated "UI thread", and window changes are accepted only there;
// - shared preferences live in "shared_prefs/<name>.json" in the private data folder;
// - the system log goes to "android.log" in the private data folder;
// - the locale list comes from LANGUAGE / LC_ALL / LC_MESSAGES / LANG, the cultures from LC_*/LANG;
// - permissions are all granted; web addresses open with xdg-open;
// - wake locks, window flags and the keep-awake class's hold are tracked in memory;
// - the makers' focus media service is a stand-in that plays its WAV through the engine's mixer;
// - desktop notifications go to the session's notification service over D-Bus (desktop_notifications.h).
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/desktop/url_opener.h"
#include "platform/platform.h"

namespace qm::platform {

struct DesktopSettings {
  std::filesystem::path dataDir;  // the private data folder
  int sdkInt = 34;
  std::string packageName = "com.larkwell.app";
  // Where the locale variables are read; empty means the process environment.
  std::function<std::optional<std::string>(const char*)> getenv;
  // Starts the browser; empty means spawnDetached.
  ProcessSpawner spawn;
  // How long a desktop notification waits for the session's notification service to answer.
  std::chrono::milliseconds notificationTimeout{5000};
};

// The culture of a desktop session with these locale variables, as DesktopPlatform::cultureName reads it
// (`settings.getenv` must be set).
std::string desktopCultureName(const DesktopSettings& settings);

struct DesktopState;
class DesktopLog;
class FocusMediaServiceStandin;
class DesktopNotifier;

class DesktopPlatform final : public Platform {
 public:
  explicit DesktopPlatform(DesktopSettings settings);
  // Runs the UI tasks already posted, then stops the UI thread.
  ~DesktopPlatform() override;

  std::shared_ptr<Activity> currentActivity() override;
  int sdkInt() override;
  int myPid() override;
  Log& log() override;
  // From the session's locale variables: the culture from LC_ALL, LC_TIME, LANG; the UI culture from
  // LC_ALL, LC_MESSAGES, LANG (the first that is set); "C" and "POSIX" are the invariant culture. The
  // device language is that of the first preferred locale.
  std::string cultureName() override;
  std::string uiCultureName() override;
  SystemLanguage systemLanguage() override;
  std::string deviceUniqueIdentifier() override;
  void showDesktopNotification(const DesktopNotification& notification) override;

  // Fed by the window runner. A locked screen is a dark, non-interactive one; a minimised window is an
  // app the user has left.
  void setWindowFocused(bool focused);
  void setMinimized(bool minimized);
  void setScreenLocked(bool locked);
  // What ActivityManager answers as this process's importance; none goes back to the window's state
  // (foreground, visible without focus, top-sleeping with the screen locked, cached when minimised).
  void setProcessImportance(std::optional<int> importance);
  void setSdkInt(int sdkInt);
  // Replaces the locale list read from the environment; none goes back to the environment.
  void setLocales(std::optional<LocaleList> locales);

  // Read by the window runner: FLAG_KEEP_SCREEN_ON, a decor view keeping the screen on or the keep-awake
  // class's hold (FocusScreenKeepAwakeStandin) while the window is not minimised, or a held wake lock of a
  // screen level.
  bool wantsScreenOn() const;
  int windowFlags() const;
  bool decorViewKeepsScreenOn() const;
  int heldWakeLocks() const;

  // Waits until the UI tasks posted so far have run; false when `timeout` passed first.
  bool waitForUiIdle(std::chrono::milliseconds timeout);
  std::filesystem::path androidLogPath() const;
  std::filesystem::path sharedPreferencesFolder() const;
  // Waits until the notifications shown so far were handed to the service or given up.
  bool waitForNotifications(std::chrono::milliseconds timeout);
  // The stand-in behind the focus media service's two Java classes.
  FocusMediaServiceStandin& focusMediaService() { return *focusMedia_; }

 private:
  std::shared_ptr<DesktopState> state_;
  std::shared_ptr<Activity> activity_;
  std::unique_ptr<DesktopLog> log_;
  std::shared_ptr<FocusMediaServiceStandin> focusMedia_;
  std::unique_ptr<DesktopNotifier> notifier_;
};

}  // namespace qm::platform
