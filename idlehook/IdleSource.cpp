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

namespace {

class FirstServingSource final : public IdleSource {
 public:
  explicit FirstServingSource(std::vector<std::unique_ptr<IdleSource>> sources)
      : sources_(std::move(sources)) {}

  std::optional<std::uint64_t> IdleMilliseconds() override {
    // Each source still in the running is read, so that the later ones are
    // ready when an earlier one turns out not to serve.
    std::optional<std::uint64_t> answer;
    bool decided = false;
    for (std::size_t i = 0; i < sources_.size();) {
      const auto idle = sources_[i]->IdleMilliseconds();
      const Availability state = sources_[i]->State();
      if (state == Availability::Refused) {
        sources_.erase(sources_.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      if (state == Availability::Serving && !decided) {
        answer = idle;
        // The sources after the one that serves are let go.
        sources_.resize(i + 1);
        break;
      }
      decided = true;  // a Pending one comes first: busy until it is known
      ++i;
    }
    return answer;
  }

  Availability State() const override {
    if (sources_.empty()) return Availability::Refused;
    return sources_.front()->State() == Availability::Serving ? Availability::Serving
                                                              : Availability::Pending;
  }

 private:
  std::vector<std::unique_ptr<IdleSource>> sources_;
};

}  // namespace

std::unique_ptr<IdleSource> FirstServing(std::vector<std::unique_ptr<IdleSource>> sources) {
  std::erase(sources, nullptr);
  if (sources.empty()) return nullptr;
  return std::make_unique<FirstServingSource>(std::move(sources));
}

std::unique_ptr<IdleSource> ChooseIdleSource(const SessionEnvironment& session) {
  std::vector<std::unique_ptr<IdleSource>> sources;
  if (IsWaylandSession(session)) {
    // Under Wayland the X server, if any, is XWayland, which sees only the
    // input that goes to X windows: only the compositor knows the truth,
    // first through its own protocol, else through a monitor on the bus.
    sources.push_back(OpenWaylandIdleSource(session));
    sources.push_back(OpenSessionBusIdleSource(session));
    return FirstServing(std::move(sources));
  }
  if (!session.display.empty()) sources.push_back(OpenX11IdleSource(session.display));
  // An X server without the extension, or no X server: a desktop's idle
  // monitor may still answer on the session bus.
  sources.push_back(OpenSessionBusIdleSource(session));
  return FirstServing(std::move(sources));
}

}  // namespace horalux::idle
