#include "idlehook/IdleSource.h"

#include <cstdlib>

namespace horalux::idle {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

SessionEnvironment CurrentSessionEnvironment() {
  return SessionEnvironment{Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"),
                            Variable("XDG_SESSION_TYPE"), Variable("DBUS_SESSION_BUS_ADDRESS"),
                            Variable("XDG_RUNTIME_DIR")};
}

bool IsWaylandSession(const SessionEnvironment& session) {
  return !session.waylandDisplay.empty() || session.sessionType == "wayland";
}

std::unique_ptr<IdleSource> ChooseIdleSource(const SessionEnvironment& session) {
  // Under Wayland the X server, if any, is XWayland, which sees only the
  // input that goes to X windows: only the compositor knows the truth.
  if (IsWaylandSession(session)) return OpenSessionBusIdleSource(session);
  if (!session.display.empty()) {
    if (auto x11 = OpenX11IdleSource(session.display)) return x11;
  }
  // An X server without the extension, or no X server: a desktop's idle
  // monitor may still answer on the session bus.
  return OpenSessionBusIdleSource(session);
}

}  // namespace horalux::idle
