// The window outside its client area: what the mouse is over, the caption,
// the style and its decorations, the menu bar.

#include <QApplication>
#include <QMenuBar>
#include <QWindow>

#include "platform/qt/QtConversions.h"
#include "platform/qt/QtInput.h"
#include "platform/qt/QtMenu.h"
#include "platform/qt/QtWindow.h"
#include "platform/qt/QtWindowFlags.h"
#include "platform/qt/QtWindowWidgets.h"

namespace horalux {

// ---------------------------------------------------------------------------
// Hit testing.

std::intptr_t QtWindow::DefaultProcessing(const Message& message) {
  if (message.id != WM_NCHITTEST || !frame_ || !client_) return 0;
  const QPoint global = UnpackPoint(message.lParam);
  if (IsIconic()) return HitTest::Caption;
  const QPoint local = client_->mapFromGlobal(global);
  if (client_->rect().contains(local)) {
    if (IsSizedFromEdges())
      return HitTestOfEdges(ResizeEdgesAt(local, client_->size(), kSizingGrip));
    return HitTest::Client;
  }
  if (QMenuBar* bar = MenuBar();
      bar && bar->isVisible() && bar->rect().contains(bar->mapFromGlobal(global))) {
    return HitTest::Menu;
  }
  const QRect outer = ToQRect(WindowRect());
  if (!outer.contains(global)) return HitTest::Nowhere;
  // The window manager's frame: its caption band above the window, its
  // border elsewhere.
  const QRect inner = frame_->geometry();
  const bool caption = global.y() < inner.top() && global.x() >= inner.left() &&
                       global.x() <= inner.right() &&
                       global.y() >= outer.top() + FrameMargins().left();
  return caption ? HitTest::Caption : HitTest::Border;
}

std::intptr_t QtWindow::HitTestAt(QPoint global) {
  return Dispatch(Message{WM_NCHITTEST, 0, PackPoint(global), nullptr});
}

// ---------------------------------------------------------------------------
// Caption, style, menu.

void QtWindow::SetCaption(const std::string& text) {
  caption_.SetText(text);
  UpdateDisplayedCaption();
}

void QtWindow::UpdateDisplayedCaption() {
  if (frame_) caption_.ShowOn(*frame_);
}

bool QtWindow::FlashWindow(bool invert) {
  const bool wasNormal = caption_.Flash(invert);
  UpdateDisplayedCaption();
  // The desktop marks a window that wants attention, in its task bar say.
  if (caption_.IsInverted() && frame_ && !destroyed_) QApplication::alert(frame_);
  return wasNormal;
}

void QtWindow::ApplyFlags(const QRect& outer) {
  if (!frame_ || destroyed_) return;
  const Qt::WindowFlags flags = style_.Flags();
  if (flags == frame_->windowFlags()) return;
  const bool frameChanged = (flags ^ frame_->windowFlags()) & Qt::FramelessWindowHint;
  const bool remap = frameChanged && frame_->isVisible() && !IsIconic() && !IsZoomed() &&
                     WindowManagerKeepsOldFrames();
  if (remap) {
    // A window manager that does not take a shown window's decoration away
    // or back leaves the old frame on the screen and keeps the window where
    // the frame put it. Shown anew with its new flags, the window is framed
    // as if it were new. Only there: other window managers place or tile a
    // window shown anew as a new one.
    frame_->hide();
    frame_->setWindowFlags(flags);
  } else {
    ApplyWindowFlags(frame_, flags);
  }
  LayoutChildren();
  if (frameChanged) {
    ExpectNewFrame();
    if (!IsIconic() && !IsZoomed()) SetOuterGeometry(outer);
    if (remap) frame_->show();
    ScheduleFrameCheck();
  }
}

void QtWindow::SetStyle(std::uint32_t style) {
  if (destroyed_) return;
  // The frame is taken while the window still has the decoration it is
  // shown with: once style_ names the new one, the frame a window manager
  // gives a window without decoration (a shadow, say) would be taken for
  // the frame of a decorated window.
  RememberNormalFrame();
  const QRect outer = ToQRect(WindowRect());
  style_.SetBits(style);
  ApplyFlags(outer);
  ApplySizeLimits();
}

std::uint32_t QtWindow::Style() const {
  return style_.Bits() | (frame_ && frame_->isVisible() && !destroyed_ ? WS_VISIBLE : 0);
}

void QtWindow::SetTopmost(bool topmost) {
  if (destroyed_ || !frame_) return;
  RememberNormalFrame();
  const QRect outer = ToQRect(WindowRect());
  style_.SetTopmost(topmost);
  ApplyFlags(outer);
  if (!frame_->isVisible()) Show(ShowCommand::Normal);
}

bool QtWindow::CanStayOnTop() const { return DesktopKeepsWindowsOnTop(); }

MenuHandle QtWindow::LoadMenu(std::string_view resourceName) {
  if (!frame_) return 0;
  return menus_.Load(resourceName, *frame_, [this](int commandId) {
    // A chosen command arrives once the menu has closed, as a posted
    // message.
    QueueMessage(Message{WM_COMMAND, static_cast<std::uintptr_t>(commandId), 0, nullptr});
  });
}

QMenuBar* QtWindow::MenuBar() const { return menus_.Bar(IsDecorated()); }

void QtWindow::SetMenu(MenuHandle menu) {
  if (destroyed_) return;
  menus_.Attach(menu);
  // The outer rectangle stays; the client area gives the menu its room.
  LayoutChildren();
}

void QtWindow::DrawMenuBar() {
  if (QMenuBar* bar = MenuBar()) bar->update();
}

void QtWindow::CheckMenuItem(int commandId, bool checked) { menus_.SetChecked(commandId, checked); }

void QtWindow::TrackPopupMenu(MenuHandle menu, Point screen) {
  if (destroyed_ || !frame_) return;
  if (QtMenu* popup = Menu(menu)) popup->Popup(QPoint(screen.x, screen.y));
}

void QtWindow::LayoutChildren() {
  if (!frame_ || !client_) return;
  QMenuBar* shown = MenuBar();
  menus_.HideAllBut(shown);
  const int width = frame_->width();
  int top = 0;
  if (shown) {
    shown->show();
    const int height = shown->heightForWidth(width);
    top = height > 0 ? height : shown->sizeHint().height();
    // The client area starts on a whole pixel of the screen, so that its
    // image reaches the screen pixel for pixel at any scale factor.
    if (const int grid = PixelGrid(frame_->devicePixelRatioF()); grid > 1 && top % grid != 0) {
      top += grid - top % grid;
    }
    shown->setGeometry(0, 0, width, top);
  }
  client_->setGeometry(0, top, width, std::max(0, frame_->height() - top));
}

}  // namespace horalux
