#include "platform/qt/QtWindow.h"

#include <QApplication>
#include <QMetaObject>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <climits>

#include "platform/qt/QtConversions.h"
#include "platform/qt/QtInput.h"
#include "platform/qt/QtMenu.h"
#include "platform/qt/QtWindowWidgets.h"
#include "platform/qt/QtX11Frame.h"

namespace horalux {
namespace {

// Timer periods below this are taken as this, the classic lower limit.
constexpr unsigned kMinimumTimerPeriod = 10;

std::intptr_t PackSize(QSize size) { return PackPoint(QPoint(size.width(), size.height())); }

}  // namespace

QtWindow::QtWindow(const WindowAttributes& attributes, WindowProcedure& procedure,
                   std::function<void()> onDestroyed)
    : procedure_(procedure),
      onDestroyed_(std::move(onDestroyed)),
      caption_(attributes.caption),
      style_(attributes.style, (attributes.exStyle & WS_EX_TOPMOST) != 0),
      background_(ToQColor(attributes.background)) {
  frame_ = new QtFrameWidget(*this);
  client_ = new QtClientWidget(*this, frame_);
  frame_->setFocusProxy(client_);
  frame_->setWindowFlags(style_.Flags());
  x11Frame_ = QtX11Frame::Watch(
      frame_, [this](std::optional<QMargins> extents) { OnExtentsPublished(extents); });
  frameTracker_.SetPublishing(x11Frame_ != nullptr);
  if (!attributes.className.empty())
    frame_->setObjectName(QString::fromStdString(attributes.className));
  UpdateDisplayedCaption();
  if (!attributes.menu.empty()) SetMenu(LoadMenu(attributes.menu));
  SetOuterGeometry(QRect(attributes.x, attributes.y, attributes.width, attributes.height));
}

QtWindow::~QtWindow() {
  timers_.KillAll();
  painters_.DropShared();
  delete frame_.data();
}

void QtWindow::Setup() {
  setUp_ = true;
  procedure_.SetupWindow(*this);
}

QWidget* QtWindow::Widget() const { return frame_.data(); }
QWidget* QtWindow::ClientWidget() const { return client_.data(); }

// ---------------------------------------------------------------------------
// Messages.

std::intptr_t QtWindow::Dispatch(const Message& message) {
  if (!setUp_ || destroyed_) return 0;
  const std::optional<std::intptr_t> result = procedure_.HandleMessage(message);
  return result ? *result : DefaultProcessing(message);
}

void QtWindow::QueueMessage(const Message& message) {
  if (!frame_ || destroyed_) return;
  QMetaObject::invokeMethod(
      frame_, [this, message] { Dispatch(message); }, Qt::QueuedConnection);
}

void QtWindow::PostMessage(MessageId id) { QueueMessage(Message{id, 0, 0, nullptr}); }

bool QtWindow::SetTimer(int id, unsigned milliseconds) {
  if (destroyed_ || destroying_ || !frame_) return false;
  const unsigned period =
      std::clamp(milliseconds, kMinimumTimerPeriod, static_cast<unsigned>(INT_MAX));
  timers_.Set(id, std::chrono::milliseconds(period));
  return true;
}

bool QtWindow::SetSecondTimer(int id, SecondTimerPace pace) {
  if (destroyed_ || destroying_ || !frame_) return false;
  timers_.SetOnSecond(id, pace);
  return true;
}

void QtWindow::KillTimer(int id) { timers_.Kill(id); }

void QtWindow::DeliverTimer(int id) {
  if (destroyed_ || !frame_) return;
  Dispatch(Message{WM_TIMER, static_cast<std::uintptr_t>(id), 0, nullptr});
}

void QtWindow::SendMoveIfChanged() {
  if (!client_ || !setUp_) return;
  const QPoint origin = client_->mapToGlobal(QPoint(0, 0));
  if (lastMove_ == origin) return;
  lastMove_ = origin;
  Dispatch(Message{WM_MOVE, 0, PackPoint(origin), nullptr});
}

void QtWindow::SendSizeIfChanged() {
  if (!client_ || !setUp_) return;
  const std::uintptr_t kind = IsIconic()   ? SIZE_MINIMIZED
                              : IsZoomed() ? SIZE_MAXIMIZED
                                           : SIZE_RESTORED;
  const QSize size = client_->size();
  if (lastSize_ && lastSize_->first == kind && lastSize_->second == size) return;
  lastSize_ = std::make_pair(kind, size);
  Dispatch(Message{WM_SIZE, kind, PackSize(size), nullptr});
}

// ---------------------------------------------------------------------------
// Events of the widgets.

void QtWindow::OnFrameResized() { LayoutChildren(); }

void QtWindow::OnFrameMoved() {
  if (!frame_ || !frame_->isVisible()) return;
  // Framed, and then moved elsewhere than asked (by the user, or the window
  // manager's own placement): the place the window has now is its place;
  // the rectangle asked for before no longer stands for it.
  if (!IsIconic() && !IsZoomed())
    frameTracker_.Moved(frame_->geometry().topLeft(), LiveFrameMargins());
  SendMoveIfChanged();
}

void QtWindow::OnFrameShown() { ScheduleFrameCheck(); }

void QtWindow::OnStateChanged() {
  if (!frame_ || destroyed_) return;
  const bool iconic = IsIconic();
  const bool wasIconic = lastSize_ && lastSize_->first == SIZE_MINIMIZED;
  SendSizeIfChanged();
  frameTracker_.NoteZoomed(IsZoomed());
  if (iconic != wasIconic) {
    // The classic window is resized when it becomes an icon and back, which
    // repaints it whole; here the size stays, the repaint is still due.
    InvalidateRect(std::nullopt, true);
    // The minimised window shows no face; it is drawn anew once restored.
    if (iconic) kept_.Drop();
    if (iconic) UpdateIcon();
    // Restored from an icon it became before it was framed, the window
    // takes its outer rectangle once the frame is known (FixOuterGeometry).
    if (!iconic && frameTracker_.HoldsOuter()) ScheduleFrameCheck();
  }
}

void QtWindow::OnClientResized() {
  EnsureImage();
  if (frame_ && frame_->isVisible()) SendSizeIfChanged();
}

void QtWindow::OnMousePress(Qt::MouseButton button, QPoint pos, QPoint global,
                            Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  const std::intptr_t hit = HitTestAt(global);
  if (destroyed_ || !frame_) return;
  QWindow* handle = frame_->windowHandle();
  if (hit != HitTest::Client) {
    // A press on a sizing edge or a caption is the window manager's.
    if (button == Qt::LeftButton && handle) {
      if (hit == HitTest::Caption) {
        handle->startSystemMove();
      } else if (Qt::Edges edges = ResizeEdgesAt(pos, client_->size(), kSizingGrip); edges) {
        handle->startSystemResize(edges);
      }
    }
    return;
  }
  if (button == Qt::LeftButton && HoldsLeftPress()) {
    heldPress_ = HeldPress{pos, global, buttons, modifiers};
    return;
  }
  heldPress_.reset();
  MessageId id = 0;
  switch (button) {
    case Qt::LeftButton:
      id = WM_LBUTTONDOWN;
      break;
    case Qt::RightButton:
      id = WM_RBUTTONDOWN;
      break;
    case Qt::MiddleButton:
      id = WM_MBUTTONDOWN;
      break;
    default:
      return;
  }
  Dispatch(Message{id, MouseKeyFlags(buttons, modifiers), PackPoint(pos), nullptr});
  // The right button asks for the window's menu as well.
  if (button == Qt::RightButton && !destroyed_) {
    Dispatch(Message{WM_CONTEXTMENU, 0, PackPoint(global), nullptr});
  }
}

void QtWindow::OnMouseMove(QPoint pos, QPoint global, Qt::MouseButtons buttons,
                           Qt::KeyboardModifiers modifiers) {
  if (heldPress_) {
    if (!(buttons & Qt::LeftButton)) {
      heldPress_.reset();
    } else if ((global - heldPress_->global).manhattanLength() >=
               QApplication::startDragDistance()) {
      // A drag of the face: the window manager moves the window.
      heldPress_.reset();
      if (QWindow* handle = frame_ ? frame_->windowHandle() : nullptr) handle->startSystemMove();
      return;
    } else {
      return;
    }
  }
  const std::intptr_t hit = HitTestAt(global);
  if (destroyed_ || !client_) return;
  if (IsSizedFromEdges()) ShowSizingCursor(hit);
  if (hit != HitTest::Client) return;
  Dispatch(Message{WM_MOUSEMOVE, MouseKeyFlags(buttons, modifiers), PackPoint(pos), nullptr});
}

void QtWindow::ShowSizingCursor(std::intptr_t hit) {
  switch (hit) {
    case HitTest::Left:
    case HitTest::Right:
      client_->setCursor(Qt::SizeHorCursor);
      break;
    case HitTest::Top:
    case HitTest::Bottom:
      client_->setCursor(Qt::SizeVerCursor);
      break;
    case HitTest::TopLeft:
    case HitTest::BottomRight:
      client_->setCursor(Qt::SizeFDiagCursor);
      break;
    case HitTest::TopRight:
    case HitTest::BottomLeft:
      client_->setCursor(Qt::SizeBDiagCursor);
      break;
    default:
      client_->unsetCursor();
      break;
  }
}

bool QtWindow::HoldsLeftPress() const {
  return frame_ && !destroyed_ && !IsDecorated() && !IsZoomed() && !IsIconic();
}

void QtWindow::OnMouseRelease(Qt::MouseButton button) {
  if (button != Qt::LeftButton || !heldPress_) return;
  const HeldPress press = *heldPress_;
  heldPress_.reset();
  if (destroyed_ || !frame_) return;
  // Released where it was pressed: a click.
  Dispatch(Message{WM_LBUTTONDOWN, MouseKeyFlags(press.buttons, press.modifiers),
                   PackPoint(press.pos), nullptr});
}

bool QtWindow::OnKeyPress(int key, quint32 scanCode, Qt::KeyboardModifiers modifiers,
                          bool autoRepeat) {
  const bool alt = (modifiers & Qt::AltModifier) != 0;
  const MessageId id = alt || key == Qt::Key_F10 ? WM_SYSKEYDOWN : WM_KEYDOWN;
  const Message message{id, VirtualKeyOf(key), KeyLParam(scanCode, alt, autoRepeat), nullptr};
  if (!setUp_ || destroyed_) return false;
  bool handled = procedure_.HandleMessage(message).has_value();
  if (!handled) DefaultProcessing(message);
  // The Menu key and Shift+F10 ask for the window's menu, from the keyboard.
  const bool shift = (modifiers & Qt::ShiftModifier) != 0;
  if (!destroyed_ && (key == Qt::Key_Menu || (key == Qt::Key_F10 && shift))) {
    Dispatch(Message{WM_CONTEXTMENU, 0, -1, nullptr});
    handled = true;
  }
  return handled;
}

// ---------------------------------------------------------------------------
// Destruction.

void QtWindow::Destroy() {
  if (destroying_ || destroyed_) return;
  destroying_ = true;
  // The procedure sees the window as it is (minimised or not, its timers
  // running) while it takes its leave.
  procedure_.Destroyed();
  destroyed_ = true;
  timers_.KillAll();
  painters_.DropShared();
  if (frame_) {
    frame_->hide();
    // Later, not now: this may run inside one of the widget's own events.
    frame_->deleteLater();
  }
  if (onDestroyed_) onDestroyed_();
}

}  // namespace horalux
