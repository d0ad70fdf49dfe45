#include "platform/qt/QtFrameTracker.h"

#include <QWidget>
#include <QWindow>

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

QMargins QtFrameTracker::NormalGuess() { return NormalFrame(); }

QMargins QtFrameTracker::Live(const QWidget& window, bool decorated) const {
  if (!decorated) return QMargins();
  const QWindow* handle = window.windowHandle();
  if (!handle || !window.isVisible()) return QMargins();
  // Where frames are published only what the window manager published is
  // the frame: the window around the client, which Qt measures where
  // nothing is published, holds a compositor's shadow, or whatever else a
  // window manager puts there.
  if (publishing_) return published_.value_or(QMargins());
  return handle->frameMargins();
}

QMargins QtFrameTracker::Known(const QWidget& window, bool decorated) const {
  if (!decorated) return QMargins();
  const QMargins live = Live(window, decorated);
  if (publishing_ && !uncertain_ && !published_) return live;
  return live.isNull() ? NormalFrame() : live;
}

void QtFrameTracker::RememberNormal(const QWidget& window, bool decorated, bool normal) const {
  // A maximised window may lose its borders; only a normal window's frame,
  // surely framed, is a guess for others.
  if (uncertain_ || !normal) return;
  const QMargins live = Live(window, decorated);
  if (!live.isNull()) NormalFrame() = live;
}

void QtFrameTracker::NoteGivenUp(const std::optional<QRect>& asked, const QRect& inner) {
  // What was read at the give-up may still be the frame from before the
  // change (the window manager has not framed the window anew yet), so
  // whatever it said, a later publication may still place the window.
  if (!publishedSinceChange_ && asked && !pendingOuter_) {
    lateOuter_ = asked;
    lateInner_ = inner;
  }
}

void QtFrameTracker::TakeLate(const QRect& inner) {
  // Only while the window stands where the give-up left it (not moved or
  // sized by the user since), and for a frame other than the one used.
  if (lateOuter_ && !pendingOuter_ && inner == lateInner_ &&
      published_.value_or(QMargins()) != marginsUsed_) {
    pendingOuter_ = lateOuter_;
    uncertain_ = true;
  }
  lateOuter_.reset();
}

QMargins QtFrameTracker::Place(const QRect& outer, QMargins known, bool decorated) {
  askedPlace_ = outer.topLeft();
  lateOuter_.reset();
  QMargins m = known;
  if (decorated && (uncertain_ || m.isNull())) {
    m = NormalFrame();
    pendingOuter_ = outer;
  } else {
    pendingOuter_.reset();
  }
  marginsUsed_ = m;
  return m;
}

std::optional<QRect> QtFrameTracker::StandingOuter(bool iconic) const {
  if (pendingOuter_ && (iconic || uncertain_)) return pendingOuter_;
  return std::nullopt;
}

void QtFrameTracker::Moved(QPoint at, QMargins live) {
  if (pendingOuter_ && !live.isNull() && at != pendingOuter_->marginsRemoved(live).topLeft() &&
      at != pendingOuter_->marginsRemoved(marginsUsed_).topLeft()) {
    pendingOuter_.reset();
  }
}

std::optional<QRect> QtFrameTracker::Refit(QMargins known, bool decorated, bool last,
                                           const QRect& current) {
  if (!pendingOuter_ || (decorated && known.isNull())) return std::nullopt;
  const QRect inner = pendingOuter_->marginsRemoved(known);
  const bool misplaced = last && publishing_ && published_ && current != inner;
  if (known == marginsUsed_ && !misplaced) return std::nullopt;
  marginsUsed_ = known;
  return inner;
}

bool QtFrameTracker::Settle(bool iconic) {
  if (pendingOuter_ && iconic) return false;
  pendingOuter_.reset();
  uncertain_ = false;
  return true;
}

}  // namespace horalux
