#pragma once

// The frame the window manager draws around a decorated window, and the
// outer rectangle the program asked for while that frame is not surely
// known. The frame is known only once the window manager has framed the
// window; until then the frame of a normal window shown before stands in
// for it, and the rectangle asked for is held to be applied again once the
// real frame is known. Where the window manager publishes the frame (X11's
// _NET_FRAME_EXTENTS, which the window watches), only what it published is
// the frame.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <optional>

class QWidget;

namespace horalux {

class QtFrameTracker {
 public:
  // What the window manager reports for the top-level widget window now:
  // null while it has not framed it, and for a window without decoration.
  QMargins Live(const QWidget& window, bool decorated) const;
  // The live frame, or, while there is none, the frame of a normal window
  // shown before; null for a window without decoration, and for one that a
  // window manager which publishes frames has framed without publishing
  // any (none the clock can know, not another window's).
  QMargins Known(const QWidget& window, bool decorated) const;

  // The window manager publishes the frames of its windows (on X11).
  void SetPublishing(bool publishing) { publishing_ = publishing; }
  // The frame it published (none: it published none); told: it told of it
  // by itself, rather than being read after it kept quiet.
  void Publish(std::optional<QMargins> extents, bool told) {
    published_ = extents;
    if (told) publishedSinceChange_ = true;
  }
  // Whether it told of the frame since the window was last to be framed anew.
  bool PublishedSinceChange() const { return publishedSinceChange_; }
  // The window manager was given up on (it published nothing in time) while
  // asked was held, and the window settled with its client at inner:
  // extents it publishes later still place the window at asked.
  void NoteGivenUp(const std::optional<QRect>& asked, const QRect& inner);
  // Extents came, with the client at inner: the rectangle given up on is
  // held again, unless the client was moved or sized meanwhile or the
  // extents are the frame already used.
  void TakeLate(const QRect& inner);
  // The frame of a normal decorated window shown before; null if none was.
  static QMargins NormalGuess();
  // Notes the live frame as that of a normal window, once this one is
  // surely framed in its normal state (normal: neither maximised nor
  // minimised, which may lose their borders).
  void RememberNormal(const QWidget& window, bool decorated, bool normal) const;

  // Whether the window manager has surely framed the window by now.
  bool IsKnown() const { return !uncertain_; }
  // The window manager has to frame the window anew: it was created, its
  // decoration changed, or it stopped being maximised.
  void Unsettle() {
    uncertain_ = true;
    publishedSinceChange_ = false;
  }
  // Notes the maximised state; a window that stops being maximised is
  // framed anew.
  void NoteZoomed(bool zoomed) {
    if (wasZoomed_ && !zoomed) Unsettle();
    wasZoomed_ = zoomed;
  }

  // The frame to place outer with, given the frame known now, noting outer
  // as asked for. While the window manager has still to frame a decorated
  // window anew, the frame it reports is the old one (or, for a window
  // shown anew, the frame it gave the window without decoration): the
  // frame of a normal window goes instead, none if none was seen yet, so
  // that the client keeps its size, and outer is held until the frame is
  // known (HoldsOuter).
  QMargins Place(const QRect& outer, QMargins known, bool decorated);
  // The rectangle asked for while it is held.
  bool HoldsOuter() const { return pendingOuter_.has_value(); }
  const std::optional<QRect>& HeldOuter() const { return pendingOuter_; }
  // The rectangle that stands for the window's while the frame is not known
  // (or while it is an icon not yet framed as a window): the one asked for.
  std::optional<QRect> StandingOuter(bool iconic) const;
  // The top left corner last asked for.
  QPoint AskedPlace() const { return askedPlace_; }
  // The window, framed, was moved to at by the user or the window manager's
  // placement: the rectangle asked for no longer stands for it.
  void Moved(QPoint at, QMargins live);
  // Where the widget, now at current, goes so that the held rectangle is
  // the outer one with the frame known now; none when it is there already
  // or the frame is not known yet. At the last check (last), where the
  // window manager published the frame, also when it kept the client where
  // it was while it framed it anew (the frame grown around it) after it had
  // been asked for its new place.
  std::optional<QRect> Refit(QMargins known, bool decorated, bool last, const QRect& current);
  // The window manager has surely framed the window: the rectangle asked
  // for is no longer held, unless the window is an icon that has not been
  // framed as a window yet (a clock that starts minimised), which keeps it
  // for when it is restored. Whether the frame is now known.
  bool Settle(bool iconic);

  // A new round of checks of the frame, replacing the one before; whether
  // serial names the latest round.
  std::uint64_t NewCheck() { return ++checkSerial_; }
  bool IsLatestCheck(std::uint64_t serial) const { return serial == checkSerial_; }

  // The frame the size limits were worked out with, and whether frame
  // differs from it.
  void NoteLimitFrame(QMargins frame) { limitFrame_ = frame; }
  bool LimitFrameDiffers(QMargins frame) const { return frame != limitFrame_; }

 private:
  std::optional<QRect> pendingOuter_;
  QPoint askedPlace_;
  QMargins marginsUsed_;
  bool uncertain_ = true;
  bool wasZoomed_ = false;
  std::uint64_t checkSerial_ = 0;
  QMargins limitFrame_;
  bool publishing_ = false;
  std::optional<QMargins> published_;
  bool publishedSinceChange_ = false;
  // The outer rectangle a window manager was given up on for, and the
  // client rectangle it left.
  std::optional<QRect> lateOuter_;
  QRect lateInner_;
};

}  // namespace horalux
