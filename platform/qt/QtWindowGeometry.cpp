// The window's places and sizes: its outer rectangle, its size limits, its
// showing, minimised, maximised and full-screen states.

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "platform/qt/QtConversions.h"
#include "platform/qt/QtWindow.h"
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
  frameTracker_.NoteLimitFrame(m);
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

void QtWindow::OnExtentsPublished(std::optional<QMargins> extents) {
  if (!frame_ || destroyed_) return;
  frameTracker_.Publish(extents, true);
  // A frame published after the window manager was given up on (a loaded
  // machine): the window still takes the outer rectangle it was given.
  frameTracker_.TakeLate(frame_->geometry());
  // The frame is known now: the window takes the outer rectangle asked for.
  FixOuterGeometry(!frameTracker_.IsKnown());
}

void QtWindow::ScheduleFrameCheck() {
  if (!frame_) return;
  const std::uint64_t serial = frameTracker_.NewCheck();
  if (x11Frame_) {
    // On X11 the window manager says when it has framed the window
    // (OnExtentsPublished). Where it has not within the time it is given,
    // the window counts as framed with what is published then, if anything.
    const int delay = frameTracker_.PublishedSinceChange() ? 0 : kUnpublishedFrameMs;
    QTimer::singleShot(delay, frame_, [this, serial] {
      if (!frameTracker_.IsLatestCheck(serial) || !x11Frame_) return;
      const std::optional<QRect> asked = frameTracker_.HeldOuter();
      if (!frameTracker_.PublishedSinceChange()) frameTracker_.Publish(x11Frame_->Read(), false);
      FixOuterGeometry(true);
      if (frame_) frameTracker_.NoteGivenUp(asked, frame_->geometry());
    });
    return;
  }
  // Elsewhere the window manager frames a window some time after it is
  // shown or its decoration changes, and says nothing: look a few times
  // until it surely has.
  for (int delay : {50, 200, 600}) {
    QTimer::singleShot(delay, frame_, [this, serial, delay] {
      if (frameTracker_.IsLatestCheck(serial)) FixOuterGeometry(delay == 600);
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
  if (const std::optional<QRect> asked = frameTracker_.StandingOuter(IsIconic())) {
    return ToRect(*asked);
  }
  QRect outer = frame_->geometry().marginsAdded(FrameMargins());
  // A Wayland client is never told where its window is: the place is the
  // one last asked for (the saved one), not the origin Qt assumes.
  if (PlaceIsUnknown() && !IsZoomed()) outer.moveTopLeft(frameTracker_.AskedPlace());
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
  const QMargins m = frameTracker_.Place(outer, FrameMargins(), IsDecorated());
  // Held until the window manager has framed the window: check again once
  // it has done its part.
  if (frameTracker_.HoldsOuter()) ScheduleFrameCheck();
  SetInnerGeometry(outer.marginsRemoved(m));
}

void QtWindow::SetInnerGeometry(const QRect& inner) {
  frame_->setGeometry(inner.x(), inner.y(), std::max(1, inner.width()),
                      std::max(1, inner.height()));
  LayoutChildren();
}

void QtWindow::FixOuterGeometry(bool last) {
  if (!frame_ || !frame_->isVisible() || destroyed_) return;
  RememberNormalFrame();
  // The size limits are outer sizes too.
  if (frameTracker_.LimitFrameDiffers(FrameMargins())) ApplySizeLimits();
  if (!IsIconic() && !IsZoomed()) {
    if (const std::optional<QRect> inner =
            frameTracker_.Refit(FrameMargins(), IsDecorated(), last, frame_->geometry())) {
      SetInnerGeometry(*inner);
    }
  }
  // Now the frame is known for certain.
  if (last && frameTracker_.Settle(IsIconic())) RememberNormalFrame();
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
    // The desktop shows the clock as its icon from the start, once the
    // window's first frame is there.
    AfterFirstFrame([this] { UpdateIcon(); });
    if (command == ShowCommand::Minimize) FirstFrameDone();
  }
}

bool QtWindow::IsIconic() const {
  return painters_.PaintsIcon() || (frame_ && !destroyed_ && frame_->isMinimized());
}

// Full screen counts as maximised: the window manager holds the place.
bool QtWindow::IsZoomed() const {
  return frame_ && !destroyed_ && (frame_->isMaximized() || frame_->isFullScreen()) &&
         !frame_->isMinimized();
}

// ---------------------------------------------------------------------------
// The frame.

QMargins QtWindow::LiveFrameMargins() const {
  return frame_ ? frameTracker_.Live(*frame_, IsDecorated()) : QMargins();
}

QMargins QtWindow::FrameMargins() const {
  return frame_ ? frameTracker_.Known(*frame_, IsDecorated()) : QMargins();
}

void QtWindow::RememberNormalFrame() {
  if (frame_) frameTracker_.RememberNormal(*frame_, IsDecorated(), !IsZoomed() && !IsIconic());
}

}  // namespace horalux
