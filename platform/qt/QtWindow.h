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
// once its first frame is on the screen and when it is minimised, the program whenever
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
//
// The window hands its messages to the procedure and ties together the
// parts that hold their own state: the caption (QtCaption), the style
// (QtWindowStyle), the menus (QtWindowMenus), the frame and the rectangle
// asked for (QtFrameTracker), the client image (QtClientImage), its copy
// to the screen (QtScreenCopy), the kept picture of the face
// (QtKeptFace), the figures shown over it (QtShownFigures), the painters
// of the image (QtPainters) and the icon (QtWindowIcon). Its own files:
// QtWindow.cpp (messages, input, destruction), QtNonClient.cpp (hit
// testing, caption, style, menu bar), QtWindowGeometry.cpp (places, sizes,
// size limits, showing) and QtPaintStep.cpp (painting, device contexts,
// the icon's paint step).

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/Picture.h"
#include "framework/Window.h"
#include "platform/qt/QtCaption.h"
#include "platform/qt/QtClientImage.h"
#include "platform/qt/QtDeviceContext.h"
#include "platform/qt/QtFrameTracker.h"
#include "platform/qt/QtKeptFace.h"
#include "platform/qt/QtPainters.h"
#include "platform/qt/QtScreenCopy.h"
#include "platform/qt/QtShownFigures.h"
#include "platform/qt/QtWindowEvents.h"
#include "platform/qt/QtWindowIcon.h"
#include "platform/qt/QtWindowMenus.h"
#include "platform/qt/QtWindowStyle.h"
#include "platform/qt/WindowTimers.h"

class QMenuBar;
class QTimer;
class QWidget;

namespace horalux {

class QtClientWidget;
class QtFrameWidget;
class QtMenu;
class QtX11Frame;

class QtWindow final : public Window, private QtWindowEvents, private QtDeviceContextHost {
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

  // Runs action once the window's first frame is on the screen (at once,
  // from the message loop, when it is there already): what the user does
  // not see in that frame, such as the icon, waits until after it. A window
  // shown minimised has its icon as its first frame.
  void AfterFirstFrame(std::function<void()> action);

  // Window.
  void SetCaption(const std::string& text) override;
  std::string Caption() const override { return caption_.Text(); }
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
  bool SetSecondTimer(int id, SecondTimerPace pace) override;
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
  QtMenu* Menu(MenuHandle menu) const { return menus_.Menu(menu); }
  bool IsTopmost() const { return style_.IsTopmost(); }
  bool IsDestroyed() const { return destroyed_; }
  // The caption as the desktop shows it, marked while it is inverted.
  std::string DisplayedCaption() const { return caption_.Displayed(); }
  bool IsCaptionInverted() const { return caption_.IsInverted(); }
  // What the client area shows. It may share its pixels with the window's
  // backing store: copy() it to keep them as they are now.
  const QImage& ClientImage() const { return image_.Image(); }
  // The frame the window manager draws around the window, as far as known,
  // and whether the window manager has surely framed it by now.
  QMargins FrameMargins() const;
  bool IsFrameKnown() const { return frameTracker_.IsKnown(); }
  // The icon last made by UpdateIcon, at its largest size; null before.
  const QImage& Icon() const { return icon_.Last(); }
  // How many icons have gone to the desktop.
  int IconsSent() const { return icon_.Sent(); }
  // Whether the paint step keeps the pictures that its surface is asked to
  // keep (DrawingSurface::DrawPicture); on unless turned off. Turned off, the
  // paint step draws them every time, as a surface that keeps none does.
  void SetKeepsPictures(bool keep) { kept_.SetKeeping(keep); }
  // The picture the paint step keeps, null while it keeps none.
  const QImage& KeptPicture() const { return kept_.Image(); }

 private:
  // Message delivery (QtWindow.cpp).
  std::intptr_t Dispatch(const Message& message);
  std::intptr_t HitTestAt(QPoint global);
  void QueueMessage(const Message& message);
  void DeliverTimer(int id);
  void SendMoveIfChanged();
  void SendSizeIfChanged();
  void ApplySizeLimits();

  // QtWindowEvents: the events of the widgets.
  void OnFrameResized() override;
  void OnFrameMoved() override;
  void OnStateChanged() override;
  void OnFrameShown() override;
  void OnCloseAsked() override { Destroy(); }
  void OnPointerOver(QPoint global) override { HitTestAt(global); }
  void OnClientResized() override;
  void OnPaintEvent(const QRegion& region) override;
  void OnMousePress(Qt::MouseButton button, QPoint pos, QPoint global, Qt::MouseButtons buttons,
                    Qt::KeyboardModifiers modifiers) override;
  void OnMouseMove(QPoint pos, QPoint global, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers modifiers) override;
  void OnMouseRelease(Qt::MouseButton button) override;
  bool OnKeyPress(int key, quint32 scanCode, Qt::KeyboardModifiers modifiers,
                  bool autoRepeat) override;
  // Whether a left press on the client area waits to see if it is a drag
  // (a window without decorations, which has no caption to drag by).
  bool HoldsLeftPress() const;
  // The cursor over the sizing edges of a window without decorations.
  void ShowSizingCursor(std::intptr_t hit);

  // The frame (QtWindowGeometry.cpp): what the window manager reports now,
  // null while it has not framed the window; noting this window's frame
  // as that of a normal window, once it is surely framed in that state.
  QMargins LiveFrameMargins() const;
  void RememberNormalFrame();
  // The window manager is to frame the window anew (shown, decoration
  // changed, no longer maximised); on X11, what it published.
  void ExpectNewFrame() { frameTracker_.Unsettle(); }
  void OnExtentsPublished(std::optional<QMargins> extents);

  // Geometry and decoration (QtNonClient.cpp, QtWindowGeometry.cpp).
  bool IsDecorated() const { return style_.IsDecorated(); }
  bool IsSizedFromEdges() const { return style_.IsSizedFromEdges(); }
  // Whether the window system keeps the window's place from the program
  // (Wayland): the place is then the one asked for.
  static bool PlaceIsUnknown();
  // Applies the flags of the style, keeping the outer rectangle it had.
  void ApplyFlags(const QRect& outer);
  void SetOuterGeometry(const QRect& outer);
  // Gives the top-level widget the inner rectangle of an outer one.
  void SetInnerGeometry(const QRect& inner);
  void ScheduleFrameCheck();
  void FixOuterGeometry(bool last);
  void LayoutChildren();
  void UpdateDisplayedCaption();
  QRect ClientQRect() const;

  // The paint step (QtPaintStep.cpp).
  void EnsureImage();
  void PaintPending();
  // Runs the procedure's Paint for the invalid area into a recording.
  void RecordPaint(const QRegion& invalid, QtPaintRecording& recording);
  // Draws recording for region (erased first if erase) on a picture of
  // that area, and copies what changed into the image; where it changed.
  QRegion DrawRecording(const QRegion& region, bool erase, const QtPaintRecording& recording);
  void SchedulePaint();
  // The kept face (QtKeptPicture.cpp) for the paint step, as QtKeptFace
  // keeps it for the window as it is now: none while it is minimised, its
  // face not on show. And whether it is there without drawing it.
  const QImage* KeepPicture(const Picture& picture);
  bool HasKeptPicture(const std::shared_ptr<const Picture::Content>& content) const;
  void RequestBlit(const QRegion& region);
  void FlushBlits();

  // QtDeviceContextHost: the device contexts (QtPaintStep.cpp).
  QtPaintRecording* DcRecording() override { return painters_.Recording(); }
  bool DcInPaintStep() const override { return painters_.InStep(); }
  void DcDrewOutsidePaintStep() override { shownFigures_.Forget(); }
  QPainter* DcPainter() override;
  void DcOpened() override { painters_.Opened(); }
  void DcReleased(const QRect& touched) override;

  // The first frame has reached the screen, or the window was shown
  // minimised: what waited for it runs, from the message loop.
  void FirstFrameDone();

  WindowProcedure& procedure_;
  std::function<void()> onDestroyed_;
  QPointer<QtFrameWidget> frame_;
  QPointer<QtClientWidget> client_;

  QtCaption caption_;
  QtWindowStyle style_;
  QColor background_;
  QtWindowMenus menus_;

  WindowTimers timers_{[this](int id) { DeliverTimer(id); }};

  bool setUp_ = false;
  bool shown_ = false;
  bool destroying_ = false;
  bool destroyed_ = false;
  bool firstFrameDone_ = false;
  std::vector<std::function<void()>> afterFirstFrame_;
  // What WM_SIZE and WM_MOVE last told the procedure.
  std::optional<std::pair<std::uintptr_t, QSize>> lastSize_;
  std::optional<QPoint> lastMove_;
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

  QtFrameTracker frameTracker_;
  // X11: the watch on what the window manager tells of the frame (null
  // elsewhere).
  std::unique_ptr<QtX11Frame> x11Frame_;

  QtClientImage image_;
  QtScreenCopy screenCopy_;
  QtKeptFace kept_;
  QtShownFigures shownFigures_;
  QtPainters painters_;
  QtWindowIcon icon_;
  bool paintScheduled_ = false;
  QPointer<QTimer> paintTimer_;
};

}  // namespace horalux
