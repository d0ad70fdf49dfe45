// IDLEHOOK against a compositor of the test's own, on libwayland-server in
// a thread of the test: it offers both idle protocols, so that the test can
// see the library take ext-idle-notify-v1 where both are there, and it
// tells the transitions when the test says so.

#include <gtest/gtest.h>
#include <unistd.h>
#include <wayland-server.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "ext-idle-notify-v1-server-protocol.h"
#include "idlehook/IdleHook.h"
#include "idlehook/TickCount.h"
#include "kde-idle-server-protocol.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;

// Runs a small Wayland server on its own thread and checks through it how the idle hook follows a
// compositor's idle and resumed events. The test thread only sets atomic flags; the server loop
// turns them into protocol events, and the requests that arrive are recorded for the test to read
// back. The environment has to be in place before INSTALLHOOK, and the hook is removed while the
// server still runs. Tick differences are taken as signed 32-bit values, so they stay right across
// a wrap of the counter.
std::int32_t Diff(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b); }
void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class FakeCompositor {
 public:
  explicit FakeCompositor(const fs::path& runtime) {
    // Has to come before the socket is added, since libwayland creates it in this directory; the
    // setting also holds for the client side in this same process.
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    display_ = wl_display_create();
    socket_ = wl_display_add_socket_auto(display_);
    wl_global_create(display_, &wl_seat_interface, 1, this, &BindSeat);
    wl_global_create(display_, &org_kde_kwin_idle_interface, 1, this, &BindKde);
    wl_global_create(display_, &ext_idle_notifier_v1_interface, 1, this, &BindExt);
    // Started last: from here on the loop thread alone drives the display, until the destructor
    // has joined it.
    thread_ = std::thread([this] {
      wl_event_loop* loop = wl_display_get_event_loop(display_);
      while (!stop_) {
        // Waits at most 20 ms, so a flag set by the test or the destructor is noticed without
        // anything waking the loop.
        wl_event_loop_dispatch(loop, 20);
        // Taken only after the dispatch, because ExtGetNotification locks the same non-recursive
        // mutex from inside it.
        std::lock_guard lock(mutex_);
        // The null check comes first, so a request made before a notification exists stays pending
        // instead of being used up.
        if (notification_ && sendIdled_.exchange(false))
          ext_idle_notification_v1_send_idled(notification_);
        if (notification_ && sendResumed_.exchange(false))
          ext_idle_notification_v1_send_resumed(notification_);
        // Events are only queued until flushed; without this the client could wait for them
        // indefinitely.
        wl_display_flush_clients(display_);
      }
    });
  }
  ~FakeCompositor() {
    stop_ = true;
    // The join comes before the teardown, as the display must not be used from two threads;
    // destroying the clients can still call NotificationGone, which needs this object alive.
    thread_.join();
    wl_display_destroy_clients(display_);
    wl_display_destroy(display_);
  }
  std::string Socket() const { return socket_ ? socket_ : ""; }
  void Idled() { sendIdled_ = true; }
  void Resumed() { sendResumed_ = true; }
  std::uint32_t ExtTimeout() {
    std::lock_guard lock(mutex_);
    return extTimeout_;
  }
  bool KdeAsked() const { return kdeAsked_; }

 private:
  static void BindSeat(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
    // The seat's requests are never sent by the library: no implementation.
    wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
  }
  static void BindKde(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    wl_resource* r =
        wl_resource_create(client, &org_kde_kwin_idle_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(r, &kKdeImplementation, data, nullptr);
  }
  static void BindExt(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    wl_resource* r =
        wl_resource_create(client, &ext_idle_notifier_v1_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(r, &kExtImplementation, data, nullptr);
  }
  static void Destroy(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }
  static void KdeGetTimeout(wl_client*, wl_resource* resource, std::uint32_t, wl_resource*,
                            std::uint32_t) {
    static_cast<FakeCompositor*>(wl_resource_get_user_data(resource))->kdeAsked_ = true;
  }
  static void ExtGetNotification(wl_client* client, wl_resource* resource, std::uint32_t id,
                                 std::uint32_t timeout, wl_resource*) {
    auto* self = static_cast<FakeCompositor*>(wl_resource_get_user_data(resource));
    wl_resource* n = wl_resource_create(client, &ext_idle_notification_v1_interface, 1, id);
    // The destroy callback also runs when the client disconnects, so the loop does not send on a
    // freed resource.
    wl_resource_set_implementation(n, &kNotificationImplementation, self, &NotificationGone);
    std::lock_guard lock(self->mutex_);
    self->notification_ = n;
    self->extTimeout_ = timeout;
  }
  static void NotificationGone(wl_resource* resource) {
    auto* self = static_cast<FakeCompositor*>(wl_resource_get_user_data(resource));
    self->notification_ = nullptr;  // on the server's thread, under its lock
  }

  // The keyword struct is needed: the protocol headers use the same name for the wl_interface
  // variable passed to wl_global_create.
  static constexpr struct org_kde_kwin_idle_interface kKdeImplementation { &KdeGetTimeout };
  static constexpr struct ext_idle_notifier_v1_interface kExtImplementation {
    &Destroy, &ExtGetNotification
  };
  static constexpr struct ext_idle_notification_v1_interface kNotificationImplementation {
    &Destroy
  };

  wl_display* display_ = nullptr;
  const char* socket_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> sendIdled_{false};
  std::atomic<bool> sendResumed_{false};
  std::atomic<bool> kdeAsked_{false};
  std::mutex mutex_;
  wl_resource* notification_ = nullptr;
  std::uint32_t extTimeout_ = 0;
};

TEST(IdleHookOnAFakeCompositor, TakesExtIdleNotifyWhereBothProtocolsAreOffered) {
  char dir[] = "/tmp/hx-fakewl-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  {
    FakeCompositor compositor{fs::path(dir)};
    ASSERT_FALSE(compositor.Socket().empty()) << "the fake compositor has no socket";
    // Leaves the hook no X display or session bus to get its answer from.
    for (const char* name : {"DISPLAY", "XDG_SESSION_TYPE", "DBUS_SESSION_BUS_ADDRESS"})
      unsetenv(name);
    setenv("WAYLAND_DISPLAY", compositor.Socket().c_str(), 1);
    INSTALLHOOK();
    // Spreads calls over about 250 ms, giving the exchange with the server time to reach the
    // notification request.
    for (int i = 0; i < 5; ++i) {
      Sleep(50);
      GETLASTEVENTTIME();
    }
    EXPECT_EQ(compositor.ExtTimeout(), 1000u);
    EXPECT_FALSE(compositor.KdeAsked());
    // Busy until the compositor says otherwise.
    EXPECT_LE(std::abs(Diff(GETLASTEVENTTIME(), MonotonicTickCount())), 20);

    compositor.Idled();
    Sleep(100);
    const std::uint32_t now = MonotonicTickCount();
    const std::uint32_t idle = GETLASTEVENTTIME();
    // Idle since the threshold before the call that read it, or since the
    // install when that is later.
    EXPECT_LE(Diff(now, idle), 1020);
    // About 250 ms of calls plus the 100 ms sleep put the install some 350 ms back, hence the
    // floor of 300; the ceiling is the 1000 ms threshold plus 20 ms of slack.
    EXPECT_GE(Diff(now, idle), 300);

    compositor.Resumed();
    Sleep(100);
    EXPECT_LE(std::abs(Diff(GETLASTEVENTTIME(), MonotonicTickCount())), 20);
    REMOVEHOOK();
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace horalux
