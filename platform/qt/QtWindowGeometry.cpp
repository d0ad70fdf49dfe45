// The window's places and sizes: its outer rectangle, its size limits, its
// showing, minimised, maximised and full-screen states.

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "platform/qt/QtConversions.h"
#include "platform/qt/QtWindowWidgets.h"
#include "platform/qt/QtX11Frame.h"

namespace horalux {

// ---------------------------------------------------------------------------
// Size limits.

void QtWindow::ApplySizeLimits() {
  if (!frame_ || destroyed_) return;
  const QScreen* screen = frame_->screen() ? frame_->screen() : QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const QRect whole = screen ? screen->geometry() : available;
  RememberNormalFrame();
  const QMargins m = FrameMargins();
  limitMargins_ = m;
  const int frameWidth = m.left() + m.right();
  const int frameHeight = m.top() + m.bottom();
  MinMaxInfo limits{{available.width(), available.height()},
                    {available.x(), available.y()},
                    {frameWidth, frameHeight},
                    {whole.width() + frameWidth, whole.height() + frameHeight}};
  const MinMaxInfo offered = limits;
  Dispatch(Message{WM_GETMINMAXINFO, 0, 0, &limits});
  if (!frame_) return;
  const QSize minimum(std::max(0, limits.minTrackSize.x - frameWidth),
                      std::max(0, limits.minTrackSize.y - frameHeight));
  frame_->setMinimumSize(minimum);
  // Only a limit below the defaults is passed on, so that the window manager
  // still maximises the window.
  QSize maximum(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (limits.maxTrackSize.x < offered.maxTrackSize.x) {
    maximum.setWidth(std::max(minimum.width(), limits.maxTrackSize.x - frameWidth));
  }
  if (limits.maxTrackSize.y < offered.maxTrackSize.y) {
    maximum.setHeight(std::max(minimum.height(), limits.maxTrackSize.y - frameHeight));
  }
  frame_->setMaximumSize(maximum);
}

namespace {

// How long an X11 window manager has to publish the frame of a window it
// frames; one that has not by then is taken to publish none.
constexpr int kUnpublishedFrameMs = 1000;

}  // namespace

void QtWindow::ExpectNewFrame() {
  frameUncertain_ = true;
  publishedSinceChange_ = false;
}

void QtWindow::OnExtentsPublished(std::optional<QMargins> extents) {
  if (!frame_ || destroyed_) return;
  published_ = extents;
  publishedSinceChange_ = true;
  // A frame published after the window manager was given up on (a loaded
  // machine): the window still takes the outer rectangle it was given.
  if (lateOuter_ && !pendingOuter_ && frame_->size() == lateInnerSize_) {
    pendingOuter_ = lateOuter_;
    frameUncertain_ = true;
  }
  lateOuter_.reset();
  // The frame is known now: the window takes the outer rectangle asked for.
  FixOuterGeometry(frameUncertain_);
}

void QtWindow::ScheduleFrameCheck() {
  if (!frame_) return;
  const std::uint64_t serial = ++frameCheckSerial_;
  if (x11Frame_) {
    // On X11 the window manager says when it has framed the window
    // (OnExtentsPublished). Where it has not within the time it is given,
    // the window counts as framed with what is published then, if anything.
    const int delay = publishedSinceChange_ ? 0 : kUnpublishedFrameMs;
    QTimer::singleShot(delay, frame_, [this, serial] {
      if (serial != frameCheckSerial_ || !x11Frame_) return;
      const std::optional<QRect> asked = pendingOuter_;
      if (!publishedSinceChange_) published_ = x11Frame_->Read();
      FixOuterGeometry(true);
      if (!publishedSinceChange_ && !published_ && asked && !pendingOuter_) {
        lateOuter_ = asked;
        lateInnerSize_ = frame_->size();
      }
    });
    return;
  }
  // Elsewhere the window manager frames a window some time after it is
  // shown or its decoration changes, and says nothing: look a few times
  // until it surely has.
  for (int delay : {50, 200, 600}) {
    QTimer::singleShot(delay, frame_, [this, serial, delay] {
      if (serial == frameCheckSerial_) FixOuterGeometry(delay == 600);
    });
  }
}

// ---------------------------------------------------------------------------
// Geometry and state.

Rect QtWindow::ClientRect() const {
  if (!client_) return Rect{};
  return Rect{0, 0, client_->width(), client_->height()};
}

QRect QtWindow::ClientQRect() const { return client_ ? client_->rect() : QRect(); }

Rect QtWindow::WindowRect() const {
  if (!frame_) return Rect{};
  // A window whose frame the window manager has still to publish takes the
  // outer rectangle it was given once the frame is known; an icon not yet
  // framed as a window takes it when it is restored. Until then that is
  // its rectangle: a frame that is only guessed would make it grow or
  // shrink at every start.
  if (pendingOuter_ && (IsIconic() || frameUncertain_)) return ToRect(*pendingOuter_);
  QRect outer = frame_->geometry().marginsAdded(FrameMargins());
  // A Wayland client is never told where its window is: the place is the
  // one last asked for (the saved one), not the origin Qt assumes.
  if (PlaceIsUnknown() && !IsZoomed()) outer.moveTopLeft(askedPlace_);
  return ToRect(outer);
}

bool QtWindow::PlaceIsUnknown() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

namespace {

// The screens together: no window is larger. A larger one would show
// nothing more, and its client image alone would cost gigabytes.
QSize LargestWindow() {
  QRect all;
  for (const QScreen* screen : QGuiApplication::screens()) all |= screen->geometry();
  return all.isEmpty() ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : all.size();
}

}  // namespace

void QtWindow::SetOuterGeometry(const QRect& asked) {
  if (!frame_) return;
  const QSize largest = LargestWindow();
  const QRect outer(asked.topLeft(), QSize(std::min(asked.width(), largest.width()),
                                           std::min(asked.height(), largest.height())));
  RememberNormalFrame();
  askedPlace_ = outer.topLeft();
  lateOuter_.reset();
  QMargins m = FrameMargins();
  // While the window manager has still to frame the window anew, the frame
  // it reports is the old one (or, for a window shown anew, the frame it
  // gave the window without decoration): go by the frame of a normal window,
  // none if none was seen yet, so that the client keeps its size; and check
  // again once the window manager has done its part.
  if (IsDecorated() && (frameUncertain_ || m.isNull())) {
    m = NormalFrameGuess();
    pendingOuter_ = outer;
    ScheduleFrameCheck();
  } else {
    pendingOuter_.reset();
  }
  marginsUsed_ = m;
  const QRect inner = outer.marginsRemoved(m);
  frame_->setGeometry(inner.x(), inner.y(), std::max(1, inner.width()),
                      std::max(1, inner.height()));
  LayoutChildren();
}

void QtWindow::FixOuterGeometry(bool last) {
  if (!frame_ || !frame_->isVisible() || destroyed_) return;
  RememberNormalFrame();
  // The size limits are outer sizes too.
  if (FrameMargins() != limitMargins_) ApplySizeLimits();
  if (pendingOuter_ && !IsIconic() && !IsZoomed()) {
    const QMargins m = FrameMargins();
    const QRect inner = pendingOuter_->marginsRemoved(m);
    // Once an X11 window manager has published the frame, also where it
    // kept the client where it was while it framed it anew (the frame
    // grown around it) after it had been asked for its new place.
    const bool misplaced = last && x11Frame_ && published_ && frame_->geometry() != inner;
    if ((m != marginsUsed_ || misplaced) && (!IsDecorated() || !m.isNull())) {
      marginsUsed_ = m;
      frame_->setGeometry(inner.x(), inner.y(), std::max(1, inner.width()),
                          std::max(1, inner.height()));
      LayoutChildren();
    }
  }
  if (last) {
    // A window that became an icon before the window manager framed it (a
    // clock that starts minimised) keeps the outer rectangle it was given
    // for when it is restored; the frame is known only then.
    if (pendingOuter_ && IsIconic()) return;
    pendingOuter_.reset();
    frameUncertain_ = false;
    // Now the frame is known for certain.
    RememberNormalFrame();
  }
}

void QtWindow::MoveWindow(int x, int y, int width, int height, bool repaint) {
  if (destroyed_ || !frame_) return;
  const QRect target(x, y, width, height);
  if (IsZoomed()) {
    // The window manager holds a maximised window's place. Asked for about
    // the place it has (the title bar shown or hidden, a pixel taller or
    // shorter), the window stays maximised; asked for another place, it
    // becomes a normal window there.
    const QRect current = ToQRect(WindowRect());
    const bool samePlace = std::abs(target.x() - current.x()) <= 1 &&
                           std::abs(target.y() - current.y()) <= 1 &&
                           std::abs(target.width() - current.width()) <= 1 &&
                           std::abs(target.height() - current.height()) <= 1;
    if (samePlace) {
      if (repaint) InvalidateRect(std::nullopt, true);
      return;
    }
    frame_->showNormal();
    ExpectNewFrame();
  }
  ApplySizeLimits();
  SetOuterGeometry(target);
  if (repaint) InvalidateRect(std::nullopt, true);
  SendMoveIfChanged();
  SendSizeIfChanged();
}

void QtWindow::Show(ShowCommand command) {
  if (destroyed_ || !frame_) return;
  const bool first = !shown_;
  shown_ = true;
  ApplySizeLimits();
  switch (command) {
    case ShowCommand::Normal:
    case ShowCommand::Restore:
      frame_->showNormal();
      break;
    case ShowCommand::Minimize:
      frame_->showMinimized();
      break;
    case ShowCommand::ShowMaximized:
      frame_->showMaximized();
      break;
    case ShowCommand::FullScreen:
      // The window manager's full-screen state covers the screen the window
      // is on, above the panels that a maximised window leaves showing.
      frame_->showFullScreen();
      frame_->raise();
      frame_->activateWindow();
      break;
  }
  if (first && frame_) {
    // The first showing tells the program where and how large it is, as
    // showing a window for the first time does.
    lastMove_.reset();
    lastSize_.reset();
    SendMoveIfChanged();
    SendSizeIfChanged();
    InvalidateRect(std::nullopt, true);
    // The desktop shows the clock as its icon from the start.
    StartIconRefresh();
  }
}

bool QtWindow::IsIconic() const {
  return paintingIcon_ || (frame_ && !destroyed_ && frame_->isMinimized());
}

// Full screen counts as maximised: the window manager holds the place.
bool QtWindow::IsZoomed() const {
  return frame_ && !destroyed_ && (frame_->isMaximized() || frame_->isFullScreen()) &&
         !frame_->isMinimized();
}

}  // namespace horalux
