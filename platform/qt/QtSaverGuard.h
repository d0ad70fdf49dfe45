#pragma once

// What keeps the screen saver from starting, as the desktop tells it
// (Platform::ScreenSaverHold): an idle inhibitor that another program
// holds, or another program's window full screen on the clock's screen.
//
// Nothing here waits. Each call answers from the replies that have come
// in and sends the questions still to ask, so an answer is at most a few
// seconds old, and Unknown until the first replies are in:
// - the inhibitors on the session bus, where the desktop lets a program
//   ask: GNOME's session manager (IsInhibited for idleness) and the
//   freedesktop.org power-management inhibitors (KDE Plasma); a desktop
//   that offers neither answers with an error, which says nothing holds;
// - on X11, the active window (_NET_ACTIVE_WINDOW of the root window):
//   when it is not the clock's and has _NET_WM_STATE_FULLSCREEN, and its
//   middle lies on the clock's screen; and the X server's own screen saver
//   suspended by another program, which shows only once the user has been
//   idle for the server's own timeout (none while it is off: xset s off).
//   The questions go on Qt's own
//   connection and their replies are picked up without waiting.
// A Wayland client cannot see other programs' windows; there the
// compositor's own idle protocol already keeps to its inhibitors.

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "framework/Platform.h"

namespace horalux {

class QtSaverGuard {
 public:
  QtSaverGuard();
  ~QtSaverGuard();
  QtSaverGuard(const QtSaverGuard&) = delete;
  QtSaverGuard& operator=(const QtSaverGuard&) = delete;

  // clock is the clock's top-level window, or none before it exists.
  SaverHold Hold(QWidget* clock);

 private:
  struct Answer {
    bool holds = false;
    std::uint32_t at = 0;  // tick count of the reply
  };
  void AskInhibitors(std::uint32_t now);
  std::optional<bool> FullScreenElsewhere(QWidget* clock, std::uint32_t now);

  QObject context_;
  int inhibitorQuestionsOut_ = 0;
  std::optional<Answer> gnomeInhibited_;
  std::optional<Answer> powerInhibited_;
  struct X11Watch;
  std::unique_ptr<X11Watch> x11_;
};

}  // namespace horalux
