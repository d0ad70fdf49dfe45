#pragma once

// What an X11 window manager tells a top-level window about its frame, and
// what some leave untold.
//
// - The frame's extents: a window manager publishes them on the window as
//   _NET_FRAME_EXTENTS once it has framed it, and anew whenever the frame
//   changes. Only those are trusted. The frame window around the client is
//   no measure of the frame: a compositing window manager's frame window
//   holds its shadow too, and one that publishes nothing may frame the
//   window in any way.
// - The window's place: a window manager that moves its frame must tell the
//   client where it now is (a synthetic ConfigureNotify). Some do not (the
//   window manager of Weston's XWayland), and Qt then keeps the place the
//   window had before the move. The watch tells the window itself when the
//   frame window around it moves.

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace horalux {

class QtX11Frame final : public QAbstractNativeEventFilter {
 public:
  // A watch on window's frame, null where the window system is not X11.
  // published runs from the event loop, soon after the window manager has
  // published the extents (with what it published; none when it took them
  // away).
  static std::unique_ptr<QtX11Frame> Watch(QWidget* window,
                                           std::function<void(std::optional<QMargins>)> published);
  ~QtX11Frame() override;
  QtX11Frame(const QtX11Frame&) = delete;
  QtX11Frame& operator=(const QtX11Frame&) = delete;

  // The extents the window has now, in the window's units; none where the
  // window manager has published none. One round trip.
  std::optional<QMargins> Read() const;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  struct Connection;
  QtX11Frame(QWidget* window, std::unique_ptr<Connection> connection,
             std::function<void(std::optional<QMargins>)> published);
  // Tells the window where it is, as the window manager should have.
  void TellPlace() const;

  QPointer<QWidget> window_;
  std::unique_ptr<Connection> connection_;
  std::function<void(std::optional<QMargins>)> published_;
  // The queued calls of the watch; they go with it.
  QObject context_;
  bool placeQueued_ = false;
};

}  // namespace horalux
