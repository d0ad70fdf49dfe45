#pragma once

// Where IDLEHOOK learns how long the user has been idle. A source answers
// one question, on the caller's thread and without ever waiting: the
// milliseconds since the last input it knows of. A source may need a few
// calls to learn whether it serves the session at all (its server answers
// later); until then it is Pending. Each kind of source lives in a file of
// its own; ChooseIdleSource puts them in the order of preference.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace horalux::idle {

enum class Availability {
  Pending,  // not known yet whether the source serves the session
  Serving,  // it does
  Refused,  // it does not (no such service), or its connection is gone
};

class IdleSource {
 public:
  virtual ~IdleSource() = default;
  // Milliseconds since the last input; none when the source cannot tell
  // now (its server has gone, or has not answered yet).
  virtual std::optional<std::uint64_t> IdleMilliseconds() = 0;
  virtual Availability State() const { return Availability::Serving; }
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

// The X server's IDLETIME counter on the named display; none when the
// display cannot be opened or lacks the synchronisation extension.
std::unique_ptr<IdleSource> OpenX11IdleSource(const std::string& display);

// The compositor of a Wayland session on a connection of the source's own:
// ext-idle-notify-v1, else org_kde_kwin_idle; Refused once the compositor
// has shown it offers neither. None when it cannot be reached.
std::unique_ptr<IdleSource> OpenWaylandIdleSource(const SessionEnvironment& session);

// A desktop's idle monitor on the session bus: org.gnome.Mutter.
// IdleMonitor where it answers, else org.freedesktop.ScreenSaver; Refused
// once neither has. None when there is no session bus.
std::unique_ptr<IdleSource> OpenSessionBusIdleSource(const SessionEnvironment& session);

// The first of these sources that serves: it answers for all of them.
// While one before it is still Pending, the user counts as busy; the
// refused ones, and those after the one that serves, are let go.
std::unique_ptr<IdleSource> FirstServing(std::vector<std::unique_ptr<IdleSource>> sources);

// The sources for the session in the order the library header gives; none
// when nothing can serve.
std::unique_ptr<IdleSource> ChooseIdleSource(const SessionEnvironment& session);

}  // namespace horalux::idle
