// The idle time of a Wayland session, from the compositor on the session
// bus: GNOME's idle monitor gives milliseconds, the freedesktop.org screen
// saver interface (KDE Plasma and others) whole seconds.

#include <dbus/dbus.h>
#include <sys/stat.h>

#include "idlehook/IdleSource.h"

namespace horalux::idle {
namespace {

// How long a question may keep the program's message thread waiting.
constexpr int kReplyTimeoutMs = 250;

struct Monitor {
  const char* service;
  const char* path;
  const char* interface;
  const char* method;
  int replyType;         // DBUS_TYPE_UINT64 or DBUS_TYPE_UINT32
  std::uint64_t unitMs;  // milliseconds per unit of the reply
};

constexpr Monitor kMutterIdleMonitor{"org.gnome.Mutter.IdleMonitor",
                                     "/org/gnome/Mutter/IdleMonitor/Core",
                                     "org.gnome.Mutter.IdleMonitor",
                                     "GetIdletime",
                                     DBUS_TYPE_UINT64,
                                     1};
constexpr Monitor kFreedesktopScreenSaver{"org.freedesktop.ScreenSaver",
                                          "/org/freedesktop/ScreenSaver",
                                          "org.freedesktop.ScreenSaver",
                                          "GetSessionIdleTime",
                                          DBUS_TYPE_UINT32,
                                          1000};

// The session bus's address: the one the session gives, else the usual
// socket of the user's bus. The library never starts a bus of its own.
std::string BusAddress(const SessionEnvironment& session) {
  if (!session.busAddress.empty()) return session.busAddress;
  if (session.runtimeDir.empty()) return {};
  const std::string socket = session.runtimeDir + "/bus";
  struct stat info {};
  if (stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return {};
  return "unix:path=" + socket;
}

std::optional<std::uint64_t> Ask(DBusConnection* connection, const Monitor& monitor) {
  DBusMessage* call = dbus_message_new_method_call(monitor.service, monitor.path, monitor.interface,
                                                   monitor.method);
  if (!call) return std::nullopt;
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* reply =
      dbus_connection_send_with_reply_and_block(connection, call, kReplyTimeoutMs, &error);
  dbus_message_unref(call);
  if (!reply) {
    dbus_error_free(&error);
    return std::nullopt;
  }
  std::optional<std::uint64_t> idle;
  DBusMessageIter values;
  if (dbus_message_iter_init(reply, &values) &&
      dbus_message_iter_get_arg_type(&values) == monitor.replyType) {
    if (monitor.replyType == DBUS_TYPE_UINT64) {
      dbus_uint64_t value = 0;
      dbus_message_iter_get_basic(&values, &value);
      idle = static_cast<std::uint64_t>(value);
    } else {
      dbus_uint32_t value = 0;
      dbus_message_iter_get_basic(&values, &value);
      idle = static_cast<std::uint64_t>(value);
    }
    *idle *= monitor.unitMs;
  }
  dbus_message_unref(reply);
  return idle;
}

class SessionBusIdleSource final : public IdleSource {
 public:
  SessionBusIdleSource(DBusConnection* connection, const Monitor& monitor)
      : connection_(connection), monitor_(monitor) {}
  ~SessionBusIdleSource() override {
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
  }
  SessionBusIdleSource(const SessionBusIdleSource&) = delete;
  SessionBusIdleSource& operator=(const SessionBusIdleSource&) = delete;

  std::optional<std::uint64_t> IdleMilliseconds() override { return Ask(connection_, monitor_); }

 private:
  DBusConnection* connection_;
  const Monitor& monitor_;
};

void Close(DBusConnection* connection) {
  dbus_connection_close(connection);
  dbus_connection_unref(connection);
}

}  // namespace

std::unique_ptr<IdleSource> OpenSessionBusIdleSource(const SessionEnvironment& session) {
  const std::string address = BusAddress(session);
  if (address.empty()) return nullptr;
  DBusError error;
  dbus_error_init(&error);
  // A private connection: whatever the program's toolkit does on the bus
  // is not disturbed, and closing it here closes nothing of theirs.
  DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
  if (!connection) {
    dbus_error_free(&error);
    return nullptr;
  }
  // A bus that goes away must not end the program.
  dbus_connection_set_exit_on_disconnect(connection, FALSE);
  if (!dbus_bus_register(connection, &error)) {
    dbus_error_free(&error);
    Close(connection);
    return nullptr;
  }
  for (const Monitor* monitor : {&kMutterIdleMonitor, &kFreedesktopScreenSaver}) {
    if (Ask(connection, *monitor))
      return std::make_unique<SessionBusIdleSource>(connection, *monitor);
  }
  Close(connection);
  return nullptr;
}

}  // namespace horalux::idle
