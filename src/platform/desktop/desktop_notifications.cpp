/*
 * Shows notifications over the session D-Bus without making the caller wait. Each one queued by
 * show is handled by send on the worker thread, which checks the text, finds the bus, connects,
 * registers, builds the call and blocks for the reply, in that order. A step that fails logs its
 * reason and ends the attempt. Every attempt uses its own connection, closed when send returns, so
 * no connection is shared between notifications.
 */
#include "platform/desktop/desktop_notifications.h"

#include <dbus/dbus.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <system_error>
#include <utility>

#include "engine/log.h"

namespace qm::platform {
namespace {

constexpr const char* kTag = "[Notification] ";
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

// Returns void so that send can log and leave in one statement, "return note(...)".
void note(const std::string& why) { log::info(std::string(kTag) + "not shown: " + why); }

// The name is null when libdbus left the error unset, hence the fallback text.
std::string describe(const DBusError& error) {
  std::string text = error.name ? error.name : "D-Bus error";
  if (error.message && *error.message) text += std::string(": ") + error.message;
  return text;
}

// A private connection of our own: the shared one belongs to whoever opened it first (SDL talks to the
// session bus too) and must not be closed.
struct ConnectionCloser {
  void operator()(DBusConnection* c) const {
    // libdbus requires a private connection to be closed before its last reference is dropped.
    dbus_connection_close(c);
    dbus_connection_unref(c);
  }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionCloser>;
struct MessageUnref {
  void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// Frees the error on every way out of send; freeing one that was never set does nothing. A copy
// would free the same strings twice, so copying is off.
struct ScopedError {
  ScopedError() { dbus_error_init(&error); }
  ~ScopedError() { dbus_error_free(&error); }
  ScopedError(const ScopedError&) = delete;
  ScopedError& operator=(const ScopedError&) = delete;
  DBusError error;
};

// Notify(app_name s, replaces_id u, app_icon s, summary s, body s, actions as, hints a{sv}, expire_timeout i)
Message notifyCall(const DesktopNotification& n) {
  // The interface has the same name as the service, so kService is passed for both.
  Message m(dbus_message_new_method_call(kService, kPath, kService, "Notify"));
  if (!m) return m;
  const char* app = n.appName.c_str();
  const char* icon = "";
  const char* summary = n.title.c_str();
  const char* body = n.body.c_str();
  dbus_uint32_t replaces = 0;
  dbus_int32_t expire = -1;  // the service's own default
  DBusMessageIter args, actions, hints;
  dbus_message_iter_init_append(m.get(), &args);
  // The order of the appends is the call's signature. The && chain stops at the first failure,
  // since a message is not usable after a failed append.
  bool ok = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app) &&
            dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
            dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
            dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary) &&
            dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &body);
  // The arrays are empty but still have to be opened and closed, or the arguments would not match
  // the signature.
  ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
       dbus_message_iter_close_container(&args, &actions);
  ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
       dbus_message_iter_close_container(&args, &hints);
  ok = ok && dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expire);
  if (!ok) m.reset();
  return m;
}

// The validator stops at the first NUL, so bytes after an embedded one would go unchecked; the
// second test turns such text away.
bool validUtf8(const std::string& text) { return dbus_validate_utf8(text.c_str(), nullptr) && text.find('\0') == std::string::npos; }

}  // namespace

std::optional<std::string> sessionBusAddress(const EnvironmentLookup& getenv,
                                             const std::function<bool(const std::filesystem::path&)>& isSocket) {
  if (auto address = getenv("DBUS_SESSION_BUS_ADDRESS"); address && !address->empty()) return address;
  auto runtime = getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime->empty()) return std::nullopt;
  const std::filesystem::path socket = std::filesystem::path(*runtime) / "bus";
  // With XDG_RUNTIME_DIR "/run/user/1000" the socket is "/run/user/1000/bus" and the result
  // "unix:path=/run/user/1000/bus".
  if (!isSocket(socket)) return std::nullopt;
  // Characters outside D-Bus's plain set are %-escaped in an address.
  char* escaped = dbus_address_escape_value(socket.c_str());
  if (!escaped) return std::nullopt;
  std::string address = std::string("unix:path=") + escaped;
  dbus_free(escaped);
  return address;
}

DesktopNotifier::DesktopNotifier(EnvironmentLookup getenv, std::chrono::milliseconds timeout)
    : getenv_(std::move(getenv)), timeout_(timeout) {
  dbus_threads_init_default();
}

DesktopNotifier::~DesktopNotifier() = default;  // the worker sends what is queued, then stops

void DesktopNotifier::show(DesktopNotification notification) {
  // The task uses this object later, on the worker. That holds because worker_ is the last member
  // and so is destroyed first, finishing its queue while getenv_ and timeout_ still exist.
  worker_.post([this, n = std::move(notification)] { send(n); });
}

bool DesktopNotifier::waitUntilIdle(std::chrono::milliseconds timeout) { return worker_.waitUntilIdle(timeout); }

void DesktopNotifier::send(const DesktopNotification& n) {
  // libdbus aborts the process on text that is not UTF-8: check first.
  if (!validUtf8(n.appName) || !validUtf8(n.title) || !validUtf8(n.body)) return note("the text is not UTF-8");
  auto address = sessionBusAddress(getenv_, [](const std::filesystem::path& p) {
    std::error_code ec;
    // The error_code form answers false for a path that cannot be examined instead of throwing on
    // the worker thread.
    return std::filesystem::is_socket(p, ec);
  });
  if (!address) return note("no session bus (neither DBUS_SESSION_BUS_ADDRESS nor $XDG_RUNTIME_DIR/bus)");

  ScopedError e;
  Connection connection(dbus_connection_open_private(address->c_str(), &e.error));
  if (!connection) return note("cannot reach the session bus: " + describe(e.error));
  // With this setting on, libdbus would end the whole process when the bus goes away.
  dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);
  // A connection opened by address is not yet known to the bus; it must register before it may
  // send other calls.
  if (!dbus_bus_register(connection.get(), &e.error)) return note("the session bus refused us: " + describe(e.error));

  Message call = notifyCall(n);
  if (!call) return note("out of memory");
  // libdbus takes an int, so a longer timeout is capped rather than wrapped to some other value.
  const auto ms = static_cast<int>(std::min<long long>(timeout_.count(), INT_MAX));
  Message reply(dbus_connection_send_with_reply_and_block(connection.get(), call.get(), ms, &e.error));
  if (!reply) return note(describe(e.error));
  dbus_uint32_t id = 0;
  if (!dbus_message_get_args(reply.get(), &e.error, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID))
    return note("the service answered " + describe(e.error));
  log::info(std::string(kTag) + "shown (id " + std::to_string(id) + "): " + n.title + " | " + n.body);
}

}  // namespace qm::platform
