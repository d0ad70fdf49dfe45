// The idle time of an X11 session, from the X server's IDLETIME counter of
// the synchronisation extension (SYNC), which counts the milliseconds since
// the last input on any device. Two alarms on it tell the transitions: one
// when the counter passes a second (the user went idle), one when it falls
// back under it (the user is active again). Their events wait on the
// library's own connection until GETLASTEVENTTIME reads them, without a
// round trip and without blocking; between transitions nothing is sent,
// so idle watching wakes neither the program nor the server.

#include <X11/Xlib.h>
#include <X11/extensions/sync.h>

#include <atomic>
#include <cstring>

#include "idlehook/IdleSource.h"
#include "idlehook/IdleTransitions.h"
#include "idlehook/TickCount.h"

namespace horalux::idle {
namespace {

// The idle time at which an alarm says the user went idle; the last input
// is known to within it while the user is busy.
constexpr int kThresholdMs = 1000;

// Xlib ends the process when a connection to the X server breaks. The
// library's connection is its own, and losing it only means that the source
// cannot tell any more; the program's toolkit decides about its own
// connection. So the library's handler lets a broken connection of its own
// pass and leaves every other to the handler that was there before.
std::atomic<Display*> ownDisplay{nullptr};
std::atomic<bool> ownDisplayLost{false};
XIOErrorHandler previousHandler = nullptr;

int OnConnectionBroken(Display* display) {
  if (display == ownDisplay.load()) {
    ownDisplayLost = true;
    return 0;
  }
  return previousHandler ? previousHandler(display) : 0;
}

void OnConnectionBrokenExit(Display*, void*) { ownDisplayLost = true; }

void WatchOwnConnection(Display* display) {
  static const bool installed = [] {
    previousHandler = XSetIOErrorHandler(&OnConnectionBroken);
    return true;
  }();
  (void)installed;
  ownDisplayLost = false;
  ownDisplay = display;
  XSetIOErrorExitHandler(display, &OnConnectionBrokenExit, nullptr);
}

std::uint64_t ToInteger(const XSyncValue& value) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(XSyncValueHigh32(value))) << 32) |
         XSyncValueLow32(value);
}

// The system counter of that name; none when the server has no such one.
std::optional<XSyncCounter> SystemCounter(Display* display, const char* name) {
  int count = 0;
  XSyncSystemCounter* counters = XSyncListSystemCounters(display, &count);
  std::optional<XSyncCounter> found;
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(counters[i].name, name) == 0) found = counters[i].counter;
  }
  if (counters) XSyncFreeSystemCounterList(counters);
  return found;
}

XSyncAlarm CreateAlarm(Display* display, XSyncCounter counter, XSyncTestType test) {
  XSyncAlarmAttributes attributes{};
  attributes.trigger.counter = counter;
  attributes.trigger.value_type = XSyncAbsolute;
  XSyncIntToValue(&attributes.trigger.wait_value, kThresholdMs);
  attributes.trigger.test_type = test;
  // A transition with no delta stays armed for the next one.
  XSyncIntToValue(&attributes.delta, 0);
  attributes.events = True;
  return XSyncCreateAlarm(display,
                          XSyncCACounter | XSyncCAValueType | XSyncCAValue | XSyncCATestType |
                              XSyncCADelta | XSyncCAEvents,
                          &attributes);
}

class X11IdleSource final : public IdleSource {
 public:
  X11IdleSource(Display* display, int eventBase) : display_(display), eventBase_(eventBase) {
    WatchOwnConnection(display_);
  }
  ~X11IdleSource() override {
    // A broken connection is not closed: closing it would write to it.
    // Closing a live one frees the alarms with it.
    if (!ownDisplayLost) XCloseDisplay(display_);
    ownDisplay = nullptr;
  }
  X11IdleSource(const X11IdleSource&) = delete;
  X11IdleSource& operator=(const X11IdleSource&) = delete;

  // Sets up the alarms and learns where the user stands now, and how the
  // server's time stamps lie against the tick count: the only round trips
  // the source makes. False when the server does not serve them.
  bool Start() {
    const auto idleCounter = SystemCounter(display_, "IDLETIME");
    const auto serverTime = SystemCounter(display_, "SERVERTIME");
    if (!idleCounter || !serverTime) return false;
    idleAlarm_ = CreateAlarm(display_, *idleCounter, XSyncPositiveTransition);
    activeAlarm_ = CreateAlarm(display_, *idleCounter, XSyncNegativeTransition);
    XSyncValue value;
    const std::uint32_t before = MonotonicTickCount();
    if (!XSyncQueryCounter(display_, *serverTime, &value)) return false;
    const std::uint32_t after = MonotonicTickCount();
    // The server's clock against ours, to within the round trip.
    serverToTick_ = before + (after - before) / 2 - static_cast<std::uint32_t>(ToInteger(value));
    if (!XSyncQueryCounter(display_, *idleCounter, &value) || ownDisplayLost) return false;
    const std::uint64_t idle = ToInteger(value);
    if (idle >= static_cast<std::uint64_t>(kThresholdMs)) {
      transitions_.Idle(after - static_cast<std::uint32_t>(idle));
    }
    lastRead_ = after;
    return idleAlarm_ != None && activeAlarm_ != None;
  }

  std::optional<std::uint64_t> IdleMilliseconds() override {
    if (ownDisplayLost) return std::nullopt;
    const std::uint32_t now = MonotonicTickCount();
    // XPending reads what the server has sent, if anything, and never
    // waits for more.
    while (!ownDisplayLost && XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == eventBase_ + XSyncAlarmNotify)
        Take(reinterpret_cast<const XSyncAlarmNotifyEvent&>(event), now);
    }
    if (ownDisplayLost) return std::nullopt;
    lastRead_ = now;
    return transitions_.IdleMilliseconds(now);
  }

 private:
  void Take(const XSyncAlarmNotifyEvent& alarm, std::uint32_t now) {
    if (alarm.alarm == activeAlarm_) {
      transitions_.Active();
    } else if (alarm.alarm == idleAlarm_) {
      // The input was the counter's value before the event's time stamp,
      // taken onto the tick count. The event came since the last read and
      // the user has been idle for at least the counter's value since, so
      // the answer is held within those bounds whatever the clocks say.
      const auto idle = static_cast<std::uint32_t>(ToInteger(alarm.counter_value));
      std::uint32_t input = static_cast<std::uint32_t>(alarm.time) + serverToTick_ - idle;
      const std::uint32_t earliest = lastRead_ - idle;
      const std::uint32_t latest = now - idle;
      if (static_cast<std::int32_t>(input - earliest) < 0) input = earliest;
      if (static_cast<std::int32_t>(input - latest) > 0) input = latest;
      transitions_.Idle(input);
    }
  }

  Display* display_;
  int eventBase_;
  XSyncAlarm idleAlarm_ = None;
  XSyncAlarm activeAlarm_ = None;
  std::uint32_t serverToTick_ = 0;
  std::uint32_t lastRead_ = 0;
  IdleTransitions transitions_;
};

}  // namespace

std::unique_ptr<IdleSource> OpenX11IdleSource(const std::string& name) {
  // A connection of the library's own: the program's toolkit keeps its
  // connection to itself, and the alarms' events come only here.
  Display* display = XOpenDisplay(name.c_str());
  if (!display) return nullptr;
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  if (!XSyncQueryExtension(display, &eventBase, &errorBase) ||
      !XSyncInitialize(display, &major, &minor)) {
    XCloseDisplay(display);
    return nullptr;
  }
  auto source = std::make_unique<X11IdleSource>(display, eventBase);
  if (!source->Start()) return nullptr;
  return source;
}

}  // namespace horalux::idle
