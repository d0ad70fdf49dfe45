// The window outside its client area: what the mouse is over, the caption,
// the style and its decorations, the menu bar.

#include <QApplication>
#include <QMenuBar>
#include <QWindow>

#include "platform/qt/QtConversions.h"
#include "platform/qt/QtInput.h"
#include "platform/qt/QtMenu.h"
#include "platform/qt/QtWindowFlags.h"
#include "platform/qt/QtWindowWidgets.h"
#include "resources/MainMenu.h"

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
  caption_ = text;
  UpdateDisplayedCaption();
}

std::string QtWindow::DisplayedCaption() const {
  return inverted_ ? "*** " + caption_ + " ***" : caption_;
}

void QtWindow::UpdateDisplayedCaption() {
  if (!frame_) return;
  // "[*]" is Qt's mark for a modified document; doubled, it shows as itself.
  const QString caption = QString::fromStdString(DisplayedCaption());
  QString title = caption;
  title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  frame_->setWindowTitle(title);
  // The title of the minimised window is the caption too (the date, while
  // the clock is minimised); the desktop may show it under the icon.
  frame_->setWindowIconText(caption);
}

bool QtWindow::FlashWindow(bool invert) {
  const bool wasNormal = !inverted_;
  inverted_ = invert ? !inverted_ : false;
  UpdateDisplayedCaption();
  // The desktop marks a window that wants attention, in its task bar say.
  if (inverted_ && frame_ && !destroyed_) QApplication::alert(frame_);
  return wasNormal;
}

bool QtWindow::IsDecorated() const { return (style_ & WS_CAPTION) == WS_CAPTION; }

bool QtWindow::IsSizedFromEdges() const { return !IsDecorated() && (style_ & WS_THICKFRAME) != 0; }

Qt::WindowFlags QtWindow::FlagsForStyle() const {
  Qt::WindowFlags flags = Qt::Window;
  if (IsDecorated()) {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style_ & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style_ & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (style_ & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  } else {
    flags |= Qt::FramelessWindowHint;
  }
  if (topmost_) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

void QtWindow::ApplyFlags(const QRect& outer) {
  if (!frame_ || destroyed_) return;
  const Qt::WindowFlags flags = FlagsForStyle();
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
  style_ = style & ~WS_VISIBLE;
  ApplyFlags(outer);
  ApplySizeLimits();
}

std::uint32_t QtWindow::Style() const {
  return style_ | (frame_ && frame_->isVisible() && !destroyed_ ? WS_VISIBLE : 0);
}

void QtWindow::SetTopmost(bool topmost) {
  if (destroyed_ || !frame_) return;
  RememberNormalFrame();
  const QRect outer = ToQRect(WindowRect());
  topmost_ = topmost;
  ApplyFlags(outer);
  if (!frame_->isVisible()) Show(ShowCommand::Normal);
}

bool QtWindow::CanStayOnTop() const { return DesktopKeepsWindowsOnTop(); }

MenuHandle QtWindow::LoadMenu(std::string_view resourceName) {
  const MenuTemplate* menu = FindMenuTemplate(resourceName);
  if (!menu || !frame_) return 0;
  // A window holds one menu bar per menu resource: loading it again gives
  // the same menu, since a second bar, hidden or not, is a second menu bar
  // to a screen reader.
  for (std::size_t i = 0; i < menus_.size(); ++i) {
    if (menus_[i]->Name() == menu->name) return static_cast<MenuHandle>(i + 1);
  }
  auto built = std::make_unique<QtMenu>(*menu, frame_, [this](int commandId) {
    // A chosen command arrives once the menu has closed, as a posted
    // message.
    QueueMessage(Message{WM_COMMAND, static_cast<std::uintptr_t>(commandId), 0, nullptr});
  });
  built->Bar()->hide();
  built->Bar()->installEventFilter(frame_);
  menus_.push_back(std::move(built));
  return static_cast<MenuHandle>(menus_.size());
}

QtMenu* QtWindow::Menu(MenuHandle menu) const {
  if (menu < 1 || menu > static_cast<MenuHandle>(menus_.size())) return nullptr;
  return menus_[static_cast<std::size_t>(menu - 1)].get();
}

QMenuBar* QtWindow::MenuBar() const {
  const QtMenu* menu = Menu(menu_);
  return menu && IsDecorated() ? menu->Bar() : nullptr;
}

void QtWindow::SetMenu(MenuHandle menu) {
  if (destroyed_) return;
  menu_ = Menu(menu) ? menu : 0;
  // The outer rectangle stays; the client area gives the menu its room.
  LayoutChildren();
}

void QtWindow::DrawMenuBar() {
  if (QMenuBar* bar = MenuBar()) bar->update();
}

void QtWindow::CheckMenuItem(int commandId, bool checked) {
  // The mark belongs to the command in every menu of the window, attached
  // or not, so a menu that is put back shows the marks set meanwhile.
  for (const auto& menu : menus_) menu->SetChecked(commandId, checked);
}

void QtWindow::TrackPopupMenu(MenuHandle menu, Point screen) {
  if (destroyed_ || !frame_) return;
  if (QtMenu* popup = Menu(menu)) popup->Popup(QPoint(screen.x, screen.y));
}

void QtWindow::LayoutChildren() {
  if (!frame_ || !client_) return;
  QMenuBar* shown = MenuBar();
  for (const auto& menu : menus_) {
    if (menu->Bar() && menu->Bar() != shown) menu->Bar()->hide();
  }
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
