#pragma once

// The program's top-level window on Qt Widgets. It hands the procedure every
// message by number, as the program's window class expects them:
//
// - WM_MOVE (lParam: client origin on the screen) and WM_SIZE (wParam: the
//   SizeKind, lParam: client width | height << 16) when the window moves,
//   is sized, minimised, maximised or restored, and once more when it is
//   first shown.
// - WM_GETMINMAXINFO before the window applies its size limits: when it is
//   shown, moved by the program, or its style changes. The minimum and
//   maximum tracking sizes become the window's size limits. The maximised
//   size is the window manager's: a maximum size hint below the work area
//   would make several window managers refuse to maximise the window.
// - WM_NCHITTEST when the mouse enters the window, moves over it, or is
//   pressed in it; a press is a client press (WM_xBUTTONDOWN) only where
//   the hit test says HTCLIENT. The default hit test finds the client
//   area, the menu and, without decorations, the sizing edges.
// - A left press on the client area of a window without decorations that
//   is neither maximised nor full screen is held back: dragged further
//   than the desktop's drag distance, it becomes the window manager's move
//   of the window (which works on Wayland too) and no message goes out;
//   released before that, it is delivered as WM_LBUTTONDOWN then.
// - Mouse buttons, mouse moves, keys (WM_SYSKEYDOWN with Alt or F10),
//   WM_TIMER for the window timers, WM_COMMAND for menu commands (posted,
//   as a menu posts them) and the program's own posted messages.
// A handled message gets no default processing unless the procedure asks
// for it with DefaultProcessing.
//
// Painting. The client area is kept in an image, which is what the screen
// shows; an area the window system uncovers is copied from it. The image
// is made anew, all invalid, whenever the client area changes size. The
// paint step draws the invalid area into the image: it erases the area
// with the background colour when an invalidation asked for it, then calls
// the procedure's Paint with the bounding rectangle of the area, clipped to
// it; the image is then copied to the screen. UpdateWindow runs the paint
// step at once. GetDC draws into the same image, unclipped, and the drawn
// area is copied to the screen as the event loop next runs, so what it
// draws stays until it is painted over, as on the classic desktop. The
// icon the desktop shows for the window is made by a paint step of its own
// of the dial into a picture (UpdateIcon); the window makes it by itself
// when it is first shown and when it is minimised, the program whenever
// the hands may have moved, and it goes to the desktop only when its
// picture has changed.
//
// Timers share their wake-ups (WindowTimers): the once-a-second timers fire
// with the clock's tick. A handler that runs a nested loop (a modal dialog,
// the ringing of an alarm) still gets its WM_TIMERs, and each expiry is
// delivered once.
//
// Styles. With the whole of WS_CAPTION the window is decorated by the
// window manager and shows its menu; without it, it has no decorations and
// no menu bar, and with WS_THICKFRAME it is sized from its edges. A style
// change keeps the outer rectangle; WS_VISIBLE in it is ignored (Show
// shows the window). WS_EX_TOPMOST keeps the window above others (the
// window manager's "above" state).
//
// Geometry. Places and sizes are those of the outer rectangle, the window
// manager's frame included. On Wayland, where no client learns its place,
// the place is the one last asked for. The frame is known only once the window manager
// has framed the window; until then the frame of an earlier window is
// taken, and the window is placed again when the real one is known. On X11
// the frame is what the window manager publishes (QtX11Frame), as soon as it
// does; one that publishes nothing within a second frames the window with
// nothing the clock can know, and the client keeps its size. The
// window manager holds the place of a maximised window: MoveWindow to about
// the place it has (a pixel taller, say) leaves it maximised, MoveWindow
// elsewhere makes it a normal window there.
//
// Destroy (also the window manager's close button) calls the procedure's
// Destroyed once, with the window still answering as before; afterwards the
// window delivers nothing and every call is ignored.

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/Picture.h"
#include "framework/Window.h"
#include "platform/qt/QtKeptFace.h"
#include "platform/qt/WindowTimers.h"

class QMenuBar;
class QPainter;
class QTimer;
class QWidget;

namespace horalux {

class QtMenu;
class QtX11Frame;

class QtWindow final : public Window {
 public:
  // Creates the window, hidden, with the attributes applied; onDestroyed
  // runs once after the procedure's Destroyed. The procedure's SetupWindow
  // is not run here: the platform runs it.
  QtWindow(const WindowAttributes& attributes, WindowProcedure& procedure,
           std::function<void()> onDestroyed);
  ~QtWindow() override;
  QtWindow(const QtWindow&) = delete;
  QtWindow& operator=(const QtWindow&) = delete;

  // Runs the procedure's SetupWindow; messages reach the procedure from
  // then on.
  void Setup();

  // Window.
  void SetCaption(const std::string& text) override;
  std::string Caption() const override { return caption_; }
  void SetStyle(std::uint32_t style) override;
  std::uint32_t Style() const override;
  MenuHandle LoadMenu(std::string_view resourceName) override;
  void SetMenu(MenuHandle menu) override;
  void DrawMenuBar() override;
  void CheckMenuItem(int commandId, bool checked) override;
  void TrackPopupMenu(MenuHandle menu, Point screen) override;
  Rect ClientRect() const override;
  Rect WindowRect() const override;
  void MoveWindow(int x, int y, int width, int height, bool repaint) override;
  void Show(ShowCommand command) override;
  bool IsIconic() const override;
  bool IsZoomed() const override;
  void SetTopmost(bool topmost) override;
  bool CanStayOnTop() const override;
  bool FlashWindow(bool invert) override;
  void UpdateIcon() override;
  void SetBackgroundColor(ColorRef color) override;
  void InvalidateRect(std::optional<Rect> area, bool erase) override;
  void UpdateWindow() override;
  void ValidateRect(std::optional<Rect> area) override;
  std::unique_ptr<DrawingSurface> GetDC() override;
  bool SetTimer(int id, unsigned milliseconds) override;
  void KillTimer(int id) override;
  void PostMessage(MessageId id) override;
  std::intptr_t DefaultProcessing(const Message& message) override;
  void Destroy() override;

  // Hands a message to the procedure at once, as the window system does
  // with the messages it sends; the result.
  std::intptr_t Send(const Message& message) { return Dispatch(message); }

  // The top-level widget and its client area; null once destroyed.
  QWidget* Widget() const;
  QWidget* ClientWidget() const;
  // The menu bar attached now; null without one.
  QMenuBar* MenuBar() const;
  QtMenu* Menu(MenuHandle menu) const;
  bool IsTopmost() const { return topmost_; }
  bool IsDestroyed() const { return destroyed_; }
  // The caption as the desktop shows it, marked while it is inverted.
  std::string DisplayedCaption() const;
  bool IsCaptionInverted() const { return inverted_; }
  // What the client area shows. It may share its pixels with the window's
  // backing store: copy() it to keep them as they are now.
  const QImage& ClientImage() const { return image_; }
  // The frame the window manager draws around the window, as far as known,
  // and whether the window manager has surely framed it by now.
  QMargins FrameMargins() const;
  bool IsFrameKnown() const { return !frameUncertain_; }
  // The icon last made by UpdateIcon, at its largest size; null before.
  const QImage& Icon() const { return icon_; }
  // How many icons have gone to the desktop.
  int IconsSent() const { return iconsSent_; }
  // Whether the paint step keeps the pictures that its surface is asked to
  // keep (DrawingSurface::DrawPicture); on unless turned off. Turned off, the
  // paint step draws them every time, as a surface that keeps none does.
  void SetKeepsPictures(bool keep);
  // The picture the paint step keeps, null while it keeps none.
  const QImage& KeptPicture() const { return kept_.Image(); }

 private:
  class Frame;
  class Client;
  class DcSurface;
  class PaintStepSurface;
  class RecordingSurface;
  struct PaintRecording;
  friend class Frame;
  friend class Client;
  friend class DcSurface;
  friend class PaintStepSurface;
  friend class RecordingSurface;

  // Message delivery (QtWindow.cpp).
  std::intptr_t Dispatch(const Message& message);
  std::intptr_t HitTestAt(QPoint global);
  void QueueMessage(const Message& message);
  void DeliverTimer(int id);
  void SendMoveIfChanged();
  void SendSizeIfChanged();
  void ApplySizeLimits();

  // Events of the widgets.
  void OnFrameResized();
  void OnFrameMoved();
  void OnStateChanged();
  void OnFrameShown();
  void OnClientResized();
  void OnPaintEvent(const QRegion& region);
  void OnMousePress(Qt::MouseButton button, QPoint pos, QPoint global, Qt::MouseButtons buttons,
                    Qt::KeyboardModifiers modifiers);
  void OnMouseMove(QPoint pos, QPoint global, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers modifiers);
  void OnMouseRelease(Qt::MouseButton button);
  // Whether a left press on the client area waits to see if it is a drag
  // (a window without decorations, which has no caption to drag by).
  bool HoldsLeftPress() const;
  bool OnKeyPress(int key, quint32 scanCode, Qt::KeyboardModifiers modifiers, bool autoRepeat);

  // The frame (QtFrameMargins.cpp): what the window manager reports now,
  // null while it has not framed the window; the frame of a normal window
  // shown before; noting this window's frame as that, once it is surely
  // framed in its normal state.
  QMargins LiveFrameMargins() const;
  static QMargins NormalFrameGuess();
  void RememberNormalFrame();
  // The window manager is to frame the window anew (shown, decoration
  // changed, no longer maximised); on X11, what it published.
  void ExpectNewFrame();
  void OnExtentsPublished(std::optional<QMargins> extents);

  // Geometry and decoration (QtNonClient.cpp, QtWindowGeometry.cpp).
  bool IsDecorated() const;
  bool IsSizedFromEdges() const;
  // Whether the window system keeps the window's place from the program
  // (Wayland): the place is then the one asked for.
  static bool PlaceIsUnknown();
  Qt::WindowFlags FlagsForStyle() const;
  // Applies the flags of the style, keeping the outer rectangle it had.
  void ApplyFlags(const QRect& outer);
  void SetOuterGeometry(const QRect& outer);
  void ScheduleFrameCheck();
  void FixOuterGeometry(bool last);
  void LayoutChildren();
  void UpdateDisplayedCaption();
  QRect ClientQRect() const;

  // The paint step (QtPaintStep.cpp).
  void EnsureImage();
  void PaintPending();
  // Whether the procedure's paint step is running.
  bool InPaintStep() const { return painting_; }
  // The area of the update region that has to be drawn again after what
  // the procedure drew in it was recorded; notes what the window shows.
  QRegion AreaToRepaint(const QRegion& region, bool erase, const PaintRecording& recording);
  // Copies the pixels from part, whose top left corner is the image's pixel
  // origin, into the image, and returns where the image changed, in the
  // window's units.
  QRegion CopyIntoImage(const QImage& part, QPoint origin, const QRegion& pixels);
  void SchedulePaint();

  // The kept face (QtKeptPicture.cpp): picture's, drawn anew when the one
  // kept is not of it for the image as it is now; null where none is kept.
  // And whether a picture of content is there without drawing it.
  const QImage* KeepPicture(const Picture& picture);
  bool HasKeptPicture(const std::shared_ptr<const Picture::Content>& content) const;

  // Device contexts (QtDeviceContext.cpp).
  QPainter* DcPainter();
  void ReleaseDc(const QRect& touched);

  // The copy to the screen (QtScreenCopy.cpp). The client area's pixels in
  // the window's backing store, as an image of the given size and ratio
  // that shares them; null where the paint step cannot draw there itself.
  QImage StorePixels(QSize pixels, qreal ratio) const;
  void RequestBlit(const QRegion& region);
  void FlushBlits();

  // The icon (QtWindowIcon.cpp): made once the first paint is done.
  void StartIconRefresh();

  WindowProcedure& procedure_;
  std::function<void()> onDestroyed_;
  QPointer<Frame> frame_;
  QPointer<Client> client_;

  std::string caption_;
  std::uint32_t style_ = 0;
  bool topmost_ = false;
  bool inverted_ = false;
  QColor background_;

  std::vector<std::unique_ptr<QtMenu>> menus_;
  MenuHandle menu_ = 0;

  WindowTimers timers_{[this](int id) { DeliverTimer(id); }};

  bool setUp_ = false;
  bool shown_ = false;
  bool destroying_ = false;
  bool destroyed_ = false;
  std::optional<std::pair<std::uintptr_t, QSize>> lastSize_;
  // A left press on the face of a window without decorations, not yet
  // told to the procedure: a drag from it moves the window, a release
  // without one makes it a click.
  struct HeldPress {
    QPoint pos;
    QPoint global;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
  };
  std::optional<HeldPress> heldPress_;
  std::optional<QPoint> lastMove_;
  // The outer rectangle last asked for, applied again once the window
  // manager's frame is known.
  std::optional<QRect> pendingOuter_;
  // The top left corner last asked for.
  QPoint askedPlace_;
  QMargins marginsUsed_;
  // The window manager has still to frame the window after it was created,
  // its decoration changed or it stopped being maximised.
  bool frameUncertain_ = true;
  bool wasZoomed_ = false;
  std::uint64_t frameCheckSerial_ = 0;
  // The frame the size limits were worked out with.
  QMargins limitMargins_;
  // X11: the watch on what the window manager tells of the frame (null
  // elsewhere), the extents it published last, and whether it published
  // them since the frame last changed.
  std::unique_ptr<QtX11Frame> x11Frame_;
  std::optional<QMargins> published_;
  bool publishedSinceChange_ = false;
  // The outer rectangle a window manager was given up on for, and the
  // client size it left: extents published later still place the window
  // there, unless its size was changed meanwhile.
  std::optional<QRect> lateOuter_;
  QSize lateInnerSize_;

  QImage image_;
  // Whether image_ shares its pixels with the backing store, which then is
  // the only full-size picture of the client area besides the kept one.
  bool imageIsStore_ = false;
  // The picture kept for the paint step.
  QtKeptFace kept_;
  // While the paint step records what its procedure draws.
  PaintRecording* recording_ = nullptr;
  // The filled polygons (the hands) that the window shows over the kept
  // picture, as the last paint step drew them; known only while nothing but
  // those and the kept picture was drawn since a repaint of the whole window.
  struct Figure {
    std::vector<Point> points;
    ColorRef color = 0;
    friend bool operator==(const Figure&, const Figure&) = default;
  };
  std::vector<Figure> shownFigures_;
  bool shownFiguresKnown_ = false;
  QImage icon_;
  int iconsSent_ = 0;
  // While the icon is painted, the window counts as minimised.
  bool paintingIcon_ = false;
  QRegion invalid_;
  QRegion erase_;
  QRegion inPaintEvent_;
  // Painted into the image, not yet on the screen.
  QRegion blitPending_;
  bool paintScheduled_ = false;
  QPointer<QTimer> paintTimer_;
  bool painting_ = false;
  QPainter* paintPainter_ = nullptr;
  std::unique_ptr<QPainter> dcPainter_;
  int openDcs_ = 0;
};

}  // namespace horalux
