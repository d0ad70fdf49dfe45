// The idle time of an X11 session: the X server's screen-saver extension
// counts the milliseconds since the last input on any of its devices.

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <atomic>

#include "idlehook/IdleSource.h"

namespace horalux::idle {
namespace {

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

class X11IdleSource final : public IdleSource {
 public:
  X11IdleSource(Display* display, XScreenSaverInfo* info) : display_(display), info_(info) {
    WatchOwnConnection(display_);
  }
  ~X11IdleSource() override {
    XFree(info_);
    // A broken connection is not closed: closing it would write to it.
    if (!ownDisplayLost) XCloseDisplay(display_);
    ownDisplay = nullptr;
  }
  X11IdleSource(const X11IdleSource&) = delete;
  X11IdleSource& operator=(const X11IdleSource&) = delete;

  std::optional<std::uint64_t> IdleMilliseconds() override {
    if (ownDisplayLost) return std::nullopt;
    const Status ok = XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info_);
    if (!ok || ownDisplayLost) return std::nullopt;
    return static_cast<std::uint64_t>(info_->idle);
  }

 private:
  Display* display_;
  XScreenSaverInfo* info_;
};

}  // namespace

std::unique_ptr<IdleSource> OpenX11IdleSource(const std::string& name) {
  // A connection of the library's own: the program's toolkit keeps its
  // connection to itself.
  Display* display = XOpenDisplay(name.c_str());
  if (!display) return nullptr;
  int eventBase = 0;
  int errorBase = 0;
  XScreenSaverInfo* info = nullptr;
  if (XScreenSaverQueryExtension(display, &eventBase, &errorBase)) info = XScreenSaverAllocInfo();
  if (!info) {
    XCloseDisplay(display);
    return nullptr;
  }
  auto source = std::make_unique<X11IdleSource>(display, info);
  if (!source->IdleMilliseconds()) return nullptr;
  return source;
}

}  // namespace horalux::idle
