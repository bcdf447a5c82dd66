#pragma once
// The desktop session's notification service: freedesktop.org notifications over the session D-Bus. Each
// note is sent from a worker thread, so a slow or hung service never holds up a frame; a note that cannot be
// shown (no session bus, no service on it, a service that does not answer in time) leaves one log line
// saying why, and nothing else happens.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/desktop/ui_thread.h"
#include "platform/platform.h"

namespace qm::platform {

using EnvironmentLookup = std::function<std::optional<std::string>(const char*)>;

// The session bus's address: DBUS_SESSION_BUS_ADDRESS, else the per-user socket $XDG_RUNTIME_DIR/bus when
// `isSocket` says it is one; none without either. A bus is never started on demand (as libdbus's autolaunch
// would): one started for a notification would outlive the app.
std::optional<std::string> sessionBusAddress(const EnvironmentLookup& getenv,
                                             const std::function<bool(const std::filesystem::path&)>& isSocket);

class DesktopNotifier {
 public:
  // `getenv` finds the session bus (see sessionBusAddress); `timeout` bounds the wait for the service's answer.
  DesktopNotifier(EnvironmentLookup getenv, std::chrono::milliseconds timeout);
  // Sends what is queued first (each note waits at most the timeout).
  ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  // Queues `notification` and returns at once.
  void show(DesktopNotification notification);
  // Waits until the notes queued so far were handed over or given up; false when `timeout` passed first.
  bool waitUntilIdle(std::chrono::milliseconds timeout);

 private:
  void send(const DesktopNotification& notification);

  EnvironmentLookup getenv_;
  std::chrono::milliseconds timeout_;
  UiThread worker_;  // a serial queue of its own, not the stand-in UI thread
};

}  // namespace qm::platform
