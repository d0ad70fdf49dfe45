// The idle time of a Wayland session from the compositor itself, on a
// Wayland connection of the library's own: ext-idle-notify-v1 where the
// compositor offers it, else org_kde_kwin_idle (wlroots compositors such
// as Sway 1.7, KWin). Both tell the transitions: "idle" once the user has
// not touched anything for the threshold, "resumed" at the next input.
//
// Nothing here waits for the compositor. The connection is set up with
// requests whose answers are read by later calls; each call sends what is
// due, reads what is there (a poll with no timeout) and handles it, so a
// compositor that never answers costs the caller nothing.

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstring>

#include "idlehook/IdleSource.h"
#include "idlehook/IdleTransitions.h"
#include "idlehook/TickCount.h"
#include "idlehook/ext-idle-notify-v1-client-protocol.h"
#include "idlehook/kde-idle-client-protocol.h"

namespace horalux::idle {
namespace {

// The idle time after which the compositor says the user went idle.
constexpr std::uint32_t kThresholdMs = 1000;
// A compositor that has not told its globals by then is taken not to
// serve, so that the sources after this one can.
constexpr std::uint32_t kSetupLimitMs = 3000;

class WaylandIdleSource final : public IdleSource {
 public:
  explicit WaylandIdleSource(wl_display* display) : display_(display) {}
  ~WaylandIdleSource() override {
    if (extNotification_) ext_idle_notification_v1_destroy(extNotification_);
    if (extNotifier_) ext_idle_notifier_v1_destroy(extNotifier_);
    if (kdeTimeout_) org_kde_kwin_idle_timeout_release(kdeTimeout_);
    if (kdeIdle_) org_kde_kwin_idle_destroy(kdeIdle_);
    if (seat_) wl_seat_destroy(seat_);
    if (sync_) wl_callback_destroy(sync_);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_flush(display_);
    wl_display_disconnect(display_);
  }
  WaylandIdleSource(const WaylandIdleSource&) = delete;
  WaylandIdleSource& operator=(const WaylandIdleSource&) = delete;

  // Asks for the compositor's globals, and for a sign once they are all
  // told; both are read by later calls.
  bool Start() {
    registry_ = wl_display_get_registry(display_);
    sync_ = wl_display_sync(display_);
    if (!registry_ || !sync_) return false;
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    wl_callback_add_listener(sync_, &kSyncListener, this);
    Pump();
    return state_ != Availability::Refused;
  }

  Availability State() const override { return state_; }

  std::optional<std::uint64_t> IdleMilliseconds() override {
    if (state_ == Availability::Refused) return std::nullopt;
    now_ = MonotonicTickCount();
    Pump();
    if (state_ == Availability::Pending && now_ - started_ > kSetupLimitMs) Lose();
    if (state_ != Availability::Serving) return std::nullopt;
    return transitions_.IdleMilliseconds(now_);
  }

 private:
  // Sends what is due, reads what has come in and handles it, never
  // waiting.
  void Pump() {
    while (wl_display_prepare_read(display_) != 0) {
      if (wl_display_dispatch_pending(display_) < 0) return Lose();
    }
    // A full socket is no failure: the rest goes at the next call.
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display_);
      return Lose();
    }
    pollfd readable{wl_display_get_fd(display_), POLLIN, 0};
    if (poll(&readable, 1, 0) > 0) {
      if (wl_display_read_events(display_) < 0) return Lose();
    } else {
      wl_display_cancel_read(display_);
    }
    if (wl_display_dispatch_pending(display_) < 0) return Lose();
    if (wl_display_get_error(display_) != 0) Lose();
  }

  void Lose() { state_ = Availability::Refused; }

  static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t) {
    auto* self = static_cast<WaylandIdleSource*>(data);
    if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 && !self->extNotifier_) {
      self->extNotifier_ = static_cast<ext_idle_notifier_v1*>(
          wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0 && !self->kdeIdle_) {
      self->kdeIdle_ = static_cast<org_kde_kwin_idle*>(
          wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_) {
      self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
  }
  static void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

  // Every global has been told: watch with the better protocol there is.
  static void OnSyncDone(void* data, wl_callback* callback, std::uint32_t) {
    auto* self = static_cast<WaylandIdleSource*>(data);
    wl_callback_destroy(callback);
    self->sync_ = nullptr;
    if (!self->seat_) return self->Lose();
    if (self->extNotifier_) {
      self->extNotification_ =
          ext_idle_notifier_v1_get_idle_notification(self->extNotifier_, kThresholdMs, self->seat_);
      ext_idle_notification_v1_add_listener(self->extNotification_, &kExtListener, self);
    } else if (self->kdeIdle_) {
      self->kdeTimeout_ =
          org_kde_kwin_idle_get_idle_timeout(self->kdeIdle_, self->seat_, kThresholdMs);
      org_kde_kwin_idle_timeout_add_listener(self->kdeTimeout_, &kKdeListener, self);
    } else {
      return self->Lose();
    }
    self->state_ = Availability::Serving;
  }

  // The compositor said so at some moment since the last call; now, less
  // the threshold, is the latest the input can have been, so the idle
  // time is never taken for longer than it is.
  void WentIdle() { transitions_.Idle(now_ - kThresholdMs); }
  void Resumed() { transitions_.Active(); }

  static void OnExtIdled(void* data, ext_idle_notification_v1*) {
    static_cast<WaylandIdleSource*>(data)->WentIdle();
  }
  static void OnExtResumed(void* data, ext_idle_notification_v1*) {
    static_cast<WaylandIdleSource*>(data)->Resumed();
  }
  static void OnKdeIdle(void* data, org_kde_kwin_idle_timeout*) {
    static_cast<WaylandIdleSource*>(data)->WentIdle();
  }
  static void OnKdeResumed(void* data, org_kde_kwin_idle_timeout*) {
    static_cast<WaylandIdleSource*>(data)->Resumed();
  }

  static constexpr wl_registry_listener kRegistryListener{&OnGlobal, &OnGlobalRemove};
  static constexpr wl_callback_listener kSyncListener{&OnSyncDone};
  static constexpr ext_idle_notification_v1_listener kExtListener{&OnExtIdled, &OnExtResumed};
  static constexpr org_kde_kwin_idle_timeout_listener kKdeListener{&OnKdeIdle, &OnKdeResumed};

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_callback* sync_ = nullptr;
  wl_seat* seat_ = nullptr;
  ext_idle_notifier_v1* extNotifier_ = nullptr;
  ext_idle_notification_v1* extNotification_ = nullptr;
  org_kde_kwin_idle* kdeIdle_ = nullptr;
  org_kde_kwin_idle_timeout* kdeTimeout_ = nullptr;
  Availability state_ = Availability::Pending;
  std::uint32_t now_ = MonotonicTickCount();
  const std::uint32_t started_ = now_;
  IdleTransitions transitions_;
};

}  // namespace

std::unique_ptr<IdleSource> OpenWaylandIdleSource(const SessionEnvironment& session) {
  const std::string name = session.waylandDisplay.empty() ? "wayland-0" : session.waylandDisplay;
  // A relative name lies in the runtime directory; without one, the
  // library would only print an error of its own.
  if (name.front() != '/' && session.runtimeDir.empty()) return nullptr;
  wl_display* display = wl_display_connect(name.c_str());
  if (!display) return nullptr;
  auto source = std::make_unique<WaylandIdleSource>(display);
  if (!source->Start()) return nullptr;
  return source;
}

}  // namespace horalux::idle
