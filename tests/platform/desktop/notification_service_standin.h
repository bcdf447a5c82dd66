/*
 * Lets a test see which desktop notifications a program really sends, away from the user's own
 * session. PrivateSessionBus starts a daemon and gives its address, which is empty on failure and
 * should be checked first. That address goes to NotificationServiceStandin, which claims the
 * notification name and, once ready(), serves calls on its own thread. Each Notify is unpacked
 * into a RecordedNotify under a mutex, and calls() hands out a copy. The bus must be made first
 * and outlive the service connected to it.
 */
#pragma once
// A D-Bus session of the test's own (a private dbus-daemon on a socket in a temporary folder, activating
// nothing) and a stand-in notification service on it that records each Notify call and answers it, or
// stays silent as a hung service would.
#include <dbus/dbus.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/test_temp_folder.h"

extern char** environ;

namespace qm::test {

// dbus-daemon on PATH, or none.
inline std::optional<std::filesystem::path> findDbusDaemon() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  // The <= lets an empty last entry be tried as well. For "/usr/bin:/bin", 13 characters long, the
  // entries start at 0 and 9; the next start, 14, ends the loop.
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / "dbus-daemon";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

class PrivateSessionBus {
 public:
  PrivateSessionBus() {
    auto daemon = findDbusDaemon();
    if (!daemon) return;
    const std::filesystem::path socket = folder_ / "bus";
    const std::filesystem::path config = folder_ / "bus.conf";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the daemon is started to read it.
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:path="
                          << socket.string()
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                             "<allow own=\"*\"/></policy></busconfig>\n";
    // With --nofork the daemon stays the very process that was spawned, so pid_ is the one to
    // signal and reap later.
    std::vector<std::string> args = {daemon->string(), "--config-file=" + config.string(), "--nofork", "--nopidfile",
                                     "--nosyslog"};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must not change until the spawn. The
    // list has to end with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Its complaints (it may not raise its file limit in a sandbox) are no part of the test's output.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = ::posix_spawn(&pid_, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
      // After a failed spawn the value of pid_ is unspecified; zero tells the destructor that
      // there is nothing to stop.
      pid_ = 0;
      return;
    }
    // The daemon is ready once its socket is there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::error_code ec;
    while (!std::filesystem::is_socket(socket, ec) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // After a timeout the address stays empty but pid_ is kept, so the destructor still ends the
    // daemon.
    if (std::filesystem::is_socket(socket, ec)) address_ = "unix:path=" + socket.string();
  }
  ~PrivateSessionBus() {
    // A pid of zero or less would make kill signal a whole process group, the test's own included.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // Waiting reaps the child and makes sure it has gone before folder_, which holds its socket,
    // is destroyed.
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  // A copy would signal and reap the same process a second time.
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // Empty when no bus could be started.
  const std::string& address() const { return address_; }

 private:
  TempFolder folder_;
  pid_t pid_ = 0;
  std::string address_;
};

struct RecordedNotify {
  std::string appName;
  std::uint32_t replacesId = 0;
  std::string icon, summary, body;
  // Only the numbers of elements are kept. An action is sent as two strings, key and label, so one
  // button counts as 2.
  std::size_t actions = 0, hints = 0;
  std::int32_t expireTimeout = 0;
};

class NotificationServiceStandin {
 public:
  // Owns org.freedesktop.Notifications on the bus at `address`; answers Notify with `nextId` unless silent.
  NotificationServiceStandin(const std::string& address, bool answers) : answers_(answers) {
    DBusError e;
    dbus_error_init(&e);
    // A private connection is not shared with other users of libdbus in this process, so the
    // destructor may close it. It must be registered with the bus before it can ask for a name.
    c_ = dbus_connection_open_private(address.c_str(), &e);
    if (c_ && dbus_bus_register(c_, &e) &&
        dbus_bus_request_name(c_, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE, &e) ==
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
      ready_ = true;
      thread_ = std::thread([this] { serve(); });
    }
    dbus_error_free(&e);
  }
  ~NotificationServiceStandin() {
    // The thread uses the connection, so it is stopped and joined before the connection is closed.
    // A private connection must be closed before its last reference is dropped.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (c_) {
      dbus_connection_close(c_);
      dbus_connection_unref(c_);
    }
  }
  bool ready() const { return ready_; }
  std::vector<RecordedNotify> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  void serve() {
    while (!stop_) {
      // Waits at most 10 ms for traffic, which bounds how long the destructor waits for an idle
      // loop to see stop_. Messages are only read in here, so the loop below has to pop them.
      dbus_connection_read_write(c_, 10);
      while (DBusMessage* m = dbus_connection_pop_message(c_)) {
        if (dbus_message_is_method_call(m, "org.freedesktop.Notifications", "Notify")) record(m);
        dbus_message_unref(m);
      }
    }
  }
  void record(DBusMessage* m) {
    RecordedNotify n;
    DBusMessageIter it, inner;
    dbus_message_iter_init(m, &it);
    // The iterator moves on whether or not the type matched, so an unexpected argument leaves its
    // field empty and the later ones still line up. The text belongs to the message and is copied
    // out.
    auto str = [&](std::string& out) {
      const char* s = "";
      if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_STRING) dbus_message_iter_get_basic(&it, &s);
      out = s;
      dbus_message_iter_next(&it);
    };
    auto count = [&](std::size_t& out) {
      if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_ARRAY) {
        dbus_message_iter_recurse(&it, &inner);
        while (dbus_message_iter_get_arg_type(&inner) != DBUS_TYPE_INVALID) ++out, dbus_message_iter_next(&inner);
      }
      dbus_message_iter_next(&it);
    };
    str(n.appName);
    if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_UINT32) dbus_message_iter_get_basic(&it, &n.replacesId);
    dbus_message_iter_next(&it);
    str(n.icon);
    str(n.summary);
    str(n.body);
    count(n.actions);
    count(n.hints);
    if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_INT32) dbus_message_iter_get_basic(&it, &n.expireTimeout);
    {
      std::lock_guard lock(mutex_);
      calls_.push_back(n);
    }
    // The call is already recorded here, so a silent service still shows what it was sent, while
    // the caller gets no reply.
    if (!answers_) return;
    DBusMessage* reply = dbus_message_new_method_return(m);
    // The call just recorded is counted, so the first reply carries id 42 and the second 43. Only
    // this thread changes calls_, so it can read the size without the lock.
    dbus_uint32_t id = static_cast<dbus_uint32_t>(41 + calls_.size());
    dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
    dbus_connection_send(c_, reply, nullptr);
    dbus_connection_flush(c_);
    dbus_message_unref(reply);
  }

  bool answers_;
  DBusConnection* c_ = nullptr;
  bool ready_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  // Mutable so that calls(), which is const, can lock it.
  mutable std::mutex mutex_;
  std::vector<RecordedNotify> calls_;
};

}  // namespace qm::test
