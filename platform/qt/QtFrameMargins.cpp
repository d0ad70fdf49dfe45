// The frame the window manager draws around a decorated window. It is known
// only once the window manager has framed the window; until then the frame
// of a normal window shown before stands in for it.

#include <QWindow>

#include "platform/qt/QtWindowWidgets.h"

namespace horalux {
namespace {

// The frame of a decorated window in its normal state, once any has been
// shown: the best guess for a window whose frame the window manager has not
// told yet. All windows share it, as they share the window manager.
QMargins& NormalFrame() {
  static QMargins frame;
  return frame;
}

}  // namespace

QMargins QtWindow::NormalFrameGuess() { return NormalFrame(); }

QMargins QtWindow::LiveFrameMargins() const {
  if (!frame_ || !IsDecorated()) return QMargins();
  const QWindow* handle = frame_->windowHandle();
  if (!handle || !frame_->isVisible()) return QMargins();
  // On X11 only what the window manager published is the frame: the
  // window around the client, which Qt measures where nothing is
  // published, holds a compositor's shadow, or whatever else a window
  // manager puts there.
  if (x11Frame_) return published_.value_or(QMargins());
  return handle->frameMargins();
}

QMargins QtWindow::FrameMargins() const {
  if (!frame_ || !IsDecorated()) return QMargins();
  const QMargins live = LiveFrameMargins();
  // An X11 window manager that has framed the window and published nothing
  // gives it no frame the clock can know: none, not another window's.
  if (x11Frame_ && !frameUncertain_ && !published_) return live;
  return live.isNull() ? NormalFrame() : live;
}

void QtWindow::RememberNormalFrame() {
  // A maximised window may lose its borders; only a normal window's frame,
  // surely framed, is a guess for others.
  if (frameUncertain_ || IsZoomed() || IsIconic()) return;
  const QMargins live = LiveFrameMargins();
  if (!live.isNull()) NormalFrame() = live;
}

}  // namespace horalux
