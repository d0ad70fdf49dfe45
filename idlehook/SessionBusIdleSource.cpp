// The idle time of a Wayland session from a desktop's idle monitor on the
// session bus: GNOME's (org.gnome.Mutter.IdleMonitor) gives milliseconds,
// the freedesktop.org screen saver interface (KDE Plasma and others) whole
// seconds. The questions are sent ahead: each call reads what has come in
// without waiting, takes the latest answer and sends the next question, so
// an answer is about a second old and a monitor that never answers costs
// the caller nothing.
//
// The connection is the library's own and asks the bus for nothing but its
// name and these answers. Whatever else reaches it (signals any peer may
// send to it, calls) is read and dropped, so that it cannot pile up.

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <limits>

#include "idlehook/IdleSource.h"
#include "idlehook/TickCount.h"

namespace horalux::idle {
namespace {

// An answer older than this, or a question unanswered for this long, says
// nothing about the user any more: the user then counts as busy.
constexpr std::uint32_t kStaleMs = 3000;
// How long one call may spend reading what has come in, so that a flood
// from another peer costs the caller little; the rest waits on the bus.
constexpr std::uint32_t kReadBudgetMs = 5;
// The most the connection holds of what it has read and not yet handled.
constexpr long kMaxReceivedBytes = 256 * 1024;

struct Monitor {
  const char* service;
  const char* path;
  const char* interface;
  const char* method;
  int replyType;         // DBUS_TYPE_UINT64 or DBUS_TYPE_UINT32
  std::uint64_t unitMs;  // milliseconds per unit of the reply
};

// In the order they are preferred.
constexpr std::array<Monitor, 2> kMonitors{{
    {"org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
     "org.gnome.Mutter.IdleMonitor", "GetIdletime", DBUS_TYPE_UINT64, 1},
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
     "GetSessionIdleTime", DBUS_TYPE_UINT32, 1000},
}};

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

// The idle time in a method return of the monitor; none when it is not
// what the monitor gives.
std::optional<std::uint64_t> IdleIn(DBusMessage* reply, const Monitor& monitor) {
  DBusMessageIter values;
  if (!dbus_message_iter_init(reply, &values) ||
      dbus_message_iter_get_arg_type(&values) != monitor.replyType)
    return std::nullopt;
  std::uint64_t value = 0;
  if (monitor.replyType == DBUS_TYPE_UINT64) {
    dbus_uint64_t v = 0;
    dbus_message_iter_get_basic(&values, &v);
    value = v;
  } else {
    dbus_uint32_t v = 0;
    dbus_message_iter_get_basic(&values, &v);
    value = v;
  }
  // A monitor's largest values (2^64 - 1 ms) must not wrap into small ones.
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  return value > kMax / monitor.unitMs ? kMax : value * monitor.unitMs;
}

class SessionBusIdleSource final : public IdleSource {
 public:
  explicit SessionBusIdleSource(DBusConnection* connection) : connection_(connection) {}
  ~SessionBusIdleSource() override {
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
  }
  SessionBusIdleSource(const SessionBusIdleSource&) = delete;
  SessionBusIdleSource& operator=(const SessionBusIdleSource&) = delete;

  // The bus's greeting goes first, then the first questions; all of it
  // leaves as the connection is read and written, never waited for.
  bool Start() {
    DBusMessage* hello = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                      DBUS_INTERFACE_DBUS, "Hello");
    if (!hello) return false;
    const bool sent = dbus_connection_send(connection_, hello, nullptr);
    dbus_message_unref(hello);
    if (!sent) return false;
    Ask(MonotonicTickCount());
    dbus_connection_read_write(connection_, 0);
    return true;
  }

  Availability State() const override {
    if (chosen_ >= 0) return Availability::Serving;
    if (refused_[0] && refused_[1]) return Availability::Refused;
    return Availability::Pending;
  }

  std::optional<std::uint64_t> IdleMilliseconds() override {
    if (!dbus_connection_get_is_connected(connection_)) {
      refused_ = {true, true};
      chosen_ = -1;
      return std::nullopt;
    }
    const std::uint32_t now = MonotonicTickCount();
    Read(now);
    Ask(now);
    if (chosen_ < 0) return std::nullopt;
    const auto& answer = answers_[static_cast<std::size_t>(chosen_)];
    const std::uint32_t age = now - answeredAt_[static_cast<std::size_t>(chosen_)];
    if (!answer || age > kStaleMs) return std::nullopt;
    return *answer > std::numeric_limits<std::uint64_t>::max() - age ? *answer : *answer + age;
  }

 private:
  struct Question {
    dbus_uint32_t serial = 0;
    std::uint32_t sentAt = 0;
    bool out = false;
  };

  // Sends a question to each monitor still in the running that has none
  // out; one unanswered for too long is given up and asked again.
  void Ask(std::uint32_t now) {
    for (std::size_t i = 0; i < kMonitors.size(); ++i) {
      if (refused_[i] || (chosen_ >= 0 && static_cast<std::size_t>(chosen_) != i)) continue;
      Question& q = questions_[i];
      if (q.out && now - q.sentAt <= kStaleMs) continue;
      const Monitor& m = kMonitors[i];
      DBusMessage* call = dbus_message_new_method_call(m.service, m.path, m.interface, m.method);
      if (!call) continue;
      // A monitor that is not running is not started for the question.
      dbus_message_set_auto_start(call, FALSE);
      dbus_uint32_t serial = 0;
      if (dbus_connection_send(connection_, call, &serial)) q = Question{serial, now, true};
      dbus_message_unref(call);
    }
  }

  // Reads what has come in, for at most the read budget, and handles it:
  // the answers are kept, everything else is dropped at once.
  void Read(std::uint32_t now) {
    do {
      dbus_connection_read_write(connection_, 0);
      bool any = false;
      while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
        any = true;
        Handle(message, now);
        dbus_message_unref(message);
      }
      if (!any) break;
    } while (MonotonicTickCount() - now < kReadBudgetMs);
    dbus_connection_flush(connection_);
  }

  void Handle(DBusMessage* message, std::uint32_t now) {
    const int type = dbus_message_get_type(message);
    if (type != DBUS_MESSAGE_TYPE_METHOD_RETURN && type != DBUS_MESSAGE_TYPE_ERROR) return;
    const dbus_uint32_t serial = dbus_message_get_reply_serial(message);
    for (std::size_t i = 0; i < kMonitors.size(); ++i) {
      Question& q = questions_[i];
      if (!q.out || q.serial != serial) continue;
      q.out = false;
      const auto idle = type == DBUS_MESSAGE_TYPE_METHOD_RETURN ? IdleIn(message, kMonitors[i])
                                                                : std::optional<std::uint64_t>{};
      answers_[i] = idle;
      answeredAt_[i] = now;
      if (chosen_ < 0 && !idle) refused_[i] = true;
    }
    // The preferred monitor once it has answered, the other once the
    // preferred one is known to be absent.
    if (chosen_ < 0) {
      for (std::size_t i = 0; i < kMonitors.size() && chosen_ < 0; ++i) {
        if (answers_[i]) chosen_ = static_cast<int>(i);
        if (!refused_[i]) break;
      }
    }
  }

  DBusConnection* connection_;
  std::array<Question, kMonitors.size()> questions_{};
  std::array<bool, kMonitors.size()> refused_{};
  int chosen_ = -1;
  std::array<std::optional<std::uint64_t>, kMonitors.size()> answers_{};
  std::array<std::uint32_t, kMonitors.size()> answeredAt_{};
};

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
  dbus_connection_set_max_received_size(connection, kMaxReceivedBytes);
  auto source = std::make_unique<SessionBusIdleSource>(connection);
  if (!source->Start()) return nullptr;
  return source;
}

}  // namespace horalux::idle
