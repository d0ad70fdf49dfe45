#pragma once

// Where IDLEHOOK learns how long the user has been idle. A source answers
// one question, on the caller's thread: milliseconds since the last input
// it saw. Each kind of source lives in a file of its own; ChooseIdleSource
// picks the first that serves the session.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace horalux::idle {

class IdleSource {
 public:
  virtual ~IdleSource() = default;
  // Milliseconds since the last input; none when the source cannot tell
  // now (its server has gone, say).
  virtual std::optional<std::uint64_t> IdleMilliseconds() = 0;
};

// What the session says about itself, from its environment.
struct SessionEnvironment {
  std::string display;         // DISPLAY
  std::string waylandDisplay;  // WAYLAND_DISPLAY
  std::string sessionType;     // XDG_SESSION_TYPE
  std::string busAddress;      // DBUS_SESSION_BUS_ADDRESS
  std::string runtimeDir;      // XDG_RUNTIME_DIR
};
SessionEnvironment CurrentSessionEnvironment();

bool IsWaylandSession(const SessionEnvironment& session);

// The X server's screen-saver extension on the named display; none when
// the display cannot be opened or lacks the extension.
std::unique_ptr<IdleSource> OpenX11IdleSource(const std::string& display);

// The compositor's idle monitor on the session bus: org.gnome.Mutter.
// IdleMonitor where it answers, else org.freedesktop.ScreenSaver; none when
// there is no session bus or neither answers.
std::unique_ptr<IdleSource> OpenSessionBusIdleSource(const SessionEnvironment& session);

// The first source that serves the session, in the order the library
// header gives; none when nothing does.
std::unique_ptr<IdleSource> ChooseIdleSource(const SessionEnvironment& session);

}  // namespace horalux::idle
