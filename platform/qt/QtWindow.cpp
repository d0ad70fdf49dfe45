#include "platform/qt/QtWindow.h"

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMetaObject>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/qt/QtInput.h"
#include "platform/qt/QtMenu.h"
#include "platform/qt/QtSurface.h"
#include "resources/MainMenu.h"

namespace horalux {
namespace {

// How far in from the edge of a window without decorations a press sizes
// the window instead of reaching the client area.
constexpr int kSizingGrip = 5;
// The icon the desktop shows for the minimised window.
constexpr int kIconPixels = 64;
// Timer periods below this are taken as this, the classic lower limit.
constexpr unsigned kMinimumTimerPeriod = 10;

QColor ToQColor(ColorRef color) { return QColor(RedOf(color), GreenOf(color), BlueOf(color)); }

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

Rect ToRect(const QRect& r) {
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The pixels of an image at the given device pixel ratio that a rectangle
// in the window's units covers.
QRect ToPixels(const QRect& r, qreal ratio) {
  if (ratio == 1.0) return r;
  return QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio)
      .toAlignedRect();
}

// The frame of a decorated window in its normal state, once any has been
// shown: the best guess for a window whose frame the window manager has not
// told yet.
QMargins normalFrameGuess;

std::intptr_t PackSize(QSize size) { return PackPoint(QPoint(size.width(), size.height())); }

}  // namespace

// The top-level widget: the menu bar above the client area.
class QtWindow::Frame : public QWidget {
 public:
  explicit Frame(QtWindow& owner) : owner_(owner) {}

 protected:
  void resizeEvent(QResizeEvent*) override { owner_.OnFrameResized(); }
  void moveEvent(QMoveEvent*) override { owner_.OnFrameMoved(); }
  void showEvent(QShowEvent*) override { owner_.OnFrameShown(); }
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange) owner_.OnStateChanged();
    QWidget::changeEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    // The window goes as the program's Exit would take it; the window
    // itself hides and deletes the widget.
    event->ignore();
    owner_.Destroy();
  }
  void enterEvent(QEnterEvent* event) override {
    owner_.HitTestAt(event->globalPosition().toPoint());
    QWidget::enterEvent(event);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The mouse over the menu bar is over the window too.
    if (event->type() == QEvent::MouseMove && qobject_cast<QMenuBar*>(watched)) {
      owner_.HitTestAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    }
    return QWidget::eventFilter(watched, event);
  }

 private:
  QtWindow& owner_;
};

// The client area: what the program paints, where its input arrives.
class QtWindow::Client : public QWidget {
 public:
  Client(QtWindow& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent* event) override { owner_.OnPaintEvent(event->region()); }
  void resizeEvent(QResizeEvent*) override { owner_.OnClientResized(); }
  void mousePressEvent(QMouseEvent* event) override { Press(event); }
  // Without double-click messages in its class, the program sees the second
  // click of a double click as a press like the first.
  void mouseDoubleClickEvent(QMouseEvent* event) override { Press(event); }
  void mouseMoveEvent(QMouseEvent* event) override {
    owner_.OnMouseMove(event->position().toPoint(), event->globalPosition().toPoint(),
                       event->buttons(), event->modifiers());
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (owner_.OnKeyPress(event->key(), event->nativeScanCode(), event->modifiers(),
                          event->isAutoRepeat())) {
      event->accept();
    } else {
      event->ignore();
    }
  }

 private:
  void Press(QMouseEvent* event) {
    owner_.OnMousePress(event->button(), event->position().toPoint(),
                        event->globalPosition().toPoint(), event->buttons(), event->modifiers());
  }

  QtWindow& owner_;
};

// A surface for drawing outside the paint step: it draws into the client
// image without the paint step's clipping, and has the area it drew on
// copied to the screen when it is released. Each call takes the image's
// painter anew, since the paint step may take the image over in between.
class QtWindow::DcSurface : public DrawingSurface {
 public:
  explicit DcSurface(QtWindow& window) : window_(window) { ++window_.openDcs_; }
  ~DcSurface() override { window_.ReleaseDc(touched_); }
  DcSurface(const DcSurface&) = delete;
  DcSurface& operator=(const DcSurface&) = delete;

  void Ellipse(const Rect& bounds, const Pen& pen, const Brush& brush) override {
    Draw(Box(bounds), pen, [&](QtSurface& s) { s.Ellipse(bounds, pen, brush); });
  }
  void Rectangle(const Rect& bounds, const Pen& pen, const Brush& brush) override {
    Draw(Box(bounds), pen, [&](QtSurface& s) { s.Rectangle(bounds, pen, brush); });
  }
  void RoundRect(const Rect& bounds, int cornerWidth, int cornerHeight, const Pen& pen,
                 const Brush& brush) override {
    Draw(Box(bounds), pen,
         [&](QtSurface& s) { s.RoundRect(bounds, cornerWidth, cornerHeight, pen, brush); });
  }
  void Polyline(std::span<const Point> points, const Pen& pen, const Brush& brush) override {
    Draw(Around(points), pen, [&](QtSurface& s) { s.Polyline(points, pen, brush); });
  }
  void PolyPolygon(std::span<const Point> points, std::span<const int> counts, const Pen& pen,
                   const Brush& brush) override {
    Draw(Around(points), pen, [&](QtSurface& s) { s.PolyPolygon(points, counts, pen, brush); });
  }
  void Polygon(std::span<const Point> points, const Brush& brush) override {
    Draw(Around(points), kNoPen, [&](QtSurface& s) { s.Polygon(points, brush); });
  }
  void MoveTo(int x, int y) override { position_ = Point{x, y}; }
  void LineTo(int x, int y) override {
    const QRect line = QRect(QPoint(position_.x, position_.y), QPoint(x, y)).normalized();
    Draw(line, Pen{}, [&](QtSurface& s) { s.LineTo(x, y); });
    position_ = Point{x, y};
  }
  void FillRect(const Rect& r, ColorRef color) override {
    Draw(Box(r), kNoPen, [&](QtSurface& s) { s.FillRect(r, color); });
  }

 private:
  static constexpr Pen kNoPen{PenStyle::Null, 0, 0};

  static QRect Box(const Rect& r) {
    return QRect(QPoint(std::min(r.left, r.right), std::min(r.top, r.bottom)),
                 QPoint(std::max(r.left, r.right), std::max(r.top, r.bottom)));
  }
  static QRect Around(std::span<const Point> points) {
    QRect box;
    for (const Point& p : points) box |= QRect(p.x, p.y, 1, 1);
    return box;
  }
  template <typename Drawing>
  void Draw(const QRect& figure, const Pen& pen, Drawing drawing) {
    QPainter* painter = window_.DcPainter();
    if (!painter) return;
    // A wide pen reaches half its width beyond the figure, antialiasing a
    // pixel more.
    const int reach = (pen.style == PenStyle::Null ? 0 : std::max(pen.width, 1)) / 2 + 2;
    touched_ |= figure.adjusted(-reach, -reach, reach, reach);
    painter->save();
    // Outside the paint step a device context draws on the whole client
    // area; inside it, on the update region only.
    if (!window_.InPaintStep()) painter->setClipping(false);
    QtSurface surface(*painter);
    surface.MoveTo(position_.x, position_.y);
    drawing(surface);
    painter->restore();
  }

  QtWindow& window_;
  Point position_;
  QRect touched_;
};

namespace {

// What GetDC hands out once the window is gone: it draws nowhere.
class NullSurface : public DrawingSurface {
 public:
  void Ellipse(const Rect&, const Pen&, const Brush&) override {}
  void Rectangle(const Rect&, const Pen&, const Brush&) override {}
  void RoundRect(const Rect&, int, int, const Pen&, const Brush&) override {}
  void Polyline(std::span<const Point>, const Pen&, const Brush&) override {}
  void PolyPolygon(std::span<const Point>, std::span<const int>, const Pen&,
                   const Brush&) override {}
  void Polygon(std::span<const Point>, const Brush&) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void FillRect(const Rect&, ColorRef) override {}
};

}  // namespace

QtWindow::QtWindow(const WindowAttributes& attributes, WindowProcedure& procedure,
                   std::function<void()> onDestroyed)
    : procedure_(procedure),
      onDestroyed_(std::move(onDestroyed)),
      caption_(attributes.caption),
      style_(attributes.style & ~WS_VISIBLE),
      topmost_((attributes.exStyle & WS_EX_TOPMOST) != 0),
      background_(ToQColor(attributes.background)) {
  frame_ = new Frame(*this);
  client_ = new Client(*this, frame_);
  frame_->setFocusProxy(client_);
  frame_->setWindowFlags(FlagsForStyle());
  if (!attributes.className.empty())
    frame_->setObjectName(QString::fromStdString(attributes.className));
  UpdateDisplayedCaption();
  if (!attributes.menu.empty()) SetMenu(LoadMenu(attributes.menu));
  SetOuterGeometry(QRect(attributes.x, attributes.y, attributes.width, attributes.height));
}

QtWindow::~QtWindow() {
  timers_.KillAll();
  dcPainter_.reset();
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

void QtWindow::ApplySizeLimits() {
  if (!frame_ || destroyed_) return;
  const QScreen* screen = frame_->screen() ? frame_->screen() : QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const QRect whole = screen ? screen->geometry() : available;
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

// ---------------------------------------------------------------------------
// Events of the widgets.

void QtWindow::OnFrameResized() { LayoutChildren(); }

void QtWindow::OnFrameMoved() {
  if (frame_ && frame_->isVisible()) SendMoveIfChanged();
}

void QtWindow::OnFrameShown() { ScheduleFrameCheck(); }

void QtWindow::ScheduleFrameCheck() {
  if (!frame_) return;
  // The window manager frames a window some time after it is shown or its
  // decoration changes; look a few times until it surely has.
  const std::uint64_t serial = ++frameCheckSerial_;
  for (int delay : {50, 200, 600}) {
    QTimer::singleShot(delay, frame_, [this, serial, delay] {
      if (serial == frameCheckSerial_) FixOuterGeometry(delay == 600);
    });
  }
}

void QtWindow::OnStateChanged() {
  if (!frame_ || destroyed_) return;
  const bool iconic = IsIconic();
  const bool wasIconic = lastSize_ && lastSize_->first == SIZE_MINIMIZED;
  SendSizeIfChanged();
  if (wasZoomed_ && !IsZoomed()) frameUncertain_ = true;
  wasZoomed_ = IsZoomed();
  if (iconic != wasIconic) {
    // The classic window is resized when it becomes an icon and back, which
    // repaints it whole; here the size stays, the repaint is still due.
    InvalidateRect(std::nullopt, true);
    if (iconic) UpdateIcon();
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
}

void QtWindow::OnMouseMove(QPoint pos, QPoint global, Qt::MouseButtons buttons,
                           Qt::KeyboardModifiers modifiers) {
  const std::intptr_t hit = HitTestAt(global);
  if (destroyed_ || !client_) return;
  if (IsSizedFromEdges()) {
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
  if (hit != HitTest::Client) return;
  Dispatch(Message{WM_MOUSEMOVE, MouseKeyFlags(buttons, modifiers), PackPoint(pos), nullptr});
}

bool QtWindow::OnKeyPress(int key, quint32 scanCode, Qt::KeyboardModifiers modifiers,
                          bool autoRepeat) {
  const bool alt = (modifiers & Qt::AltModifier) != 0;
  const MessageId id = alt || key == Qt::Key_F10 ? WM_SYSKEYDOWN : WM_KEYDOWN;
  const Message message{id, VirtualKeyOf(key), KeyLParam(scanCode, alt, autoRepeat), nullptr};
  if (!setUp_ || destroyed_) return false;
  if (procedure_.HandleMessage(message)) return true;
  DefaultProcessing(message);
  return false;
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
  if (QWindow* handle = frame_->windowHandle()) {
    // Telling the window system directly changes a shown window in place:
    // setWindowFlags would hide it and show it anew, losing its place and
    // its minimised or maximised state.
    frame_->overrideWindowFlags(flags);
    handle->setFlags(flags);
  } else {
    frame_->setWindowFlags(flags);
  }
  LayoutChildren();
  if (frameChanged) {
    frameUncertain_ = true;
    if (!IsIconic() && !IsZoomed()) SetOuterGeometry(outer);
    ScheduleFrameCheck();
  }
}

void QtWindow::SetStyle(std::uint32_t style) {
  if (destroyed_) return;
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
  const QRect outer = ToQRect(WindowRect());
  topmost_ = topmost;
  ApplyFlags(outer);
  if (!frame_->isVisible()) Show(ShowCommand::Normal);
}

MenuHandle QtWindow::LoadMenu(std::string_view resourceName) {
  const MenuTemplate* menu = FindMenuTemplate(resourceName);
  if (!menu || !frame_) return 0;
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
    shown->setGeometry(0, 0, width, top);
  }
  client_->setGeometry(0, top, width, std::max(0, frame_->height() - top));
}

// ---------------------------------------------------------------------------
// Geometry and state.

QMargins QtWindow::FrameMargins() const {
  if (!frame_ || !IsDecorated()) return QMargins();
  if (const QWindow* handle = frame_->windowHandle(); handle && frame_->isVisible()) {
    const QMargins live = handle->frameMargins();
    if (!live.isNull()) {
      // A maximised window may lose its borders; only a normal window's
      // frame is a guess for others.
      if (!frameUncertain_ && !IsZoomed() && !IsIconic()) normalFrameGuess = live;
      return live;
    }
  }
  return normalFrameGuess;
}

Rect QtWindow::ClientRect() const {
  if (!client_) return Rect{};
  return Rect{0, 0, client_->width(), client_->height()};
}

QRect QtWindow::ClientQRect() const { return client_ ? client_->rect() : QRect(); }

Rect QtWindow::WindowRect() const {
  if (!frame_) return Rect{};
  return ToRect(frame_->geometry().marginsAdded(FrameMargins()));
}

void QtWindow::SetOuterGeometry(const QRect& outer) {
  if (!frame_) return;
  QMargins m = FrameMargins();
  // While the window manager has still to frame the window anew, the frame
  // it reports is the old one: go by the frame of a normal window, and check
  // again once the window manager has done its part.
  if (IsDecorated() && (frameUncertain_ || m.isNull())) {
    if (!normalFrameGuess.isNull()) m = normalFrameGuess;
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
  // The size limits are outer sizes too.
  if (FrameMargins() != limitMargins_) ApplySizeLimits();
  if (pendingOuter_ && !IsIconic() && !IsZoomed()) {
    const QMargins m = FrameMargins();
    if (m != marginsUsed_ && (!IsDecorated() || !m.isNull())) {
      marginsUsed_ = m;
      const QRect inner = pendingOuter_->marginsRemoved(m);
      frame_->setGeometry(inner.x(), inner.y(), std::max(1, inner.width()),
                          std::max(1, inner.height()));
      LayoutChildren();
    }
  }
  if (last) {
    pendingOuter_.reset();
    frameUncertain_ = false;
    // Now the frame is known for certain.
    FrameMargins();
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
    frameUncertain_ = true;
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
  }
  if (first && frame_) {
    // The first showing tells the program where and how large it is, as
    // showing a window for the first time does.
    lastMove_.reset();
    lastSize_.reset();
    SendMoveIfChanged();
    SendSizeIfChanged();
    InvalidateRect(std::nullopt, true);
  }
}

bool QtWindow::IsIconic() const { return frame_ && !destroyed_ && frame_->isMinimized(); }

bool QtWindow::IsZoomed() const {
  return frame_ && !destroyed_ && frame_->isMaximized() && !frame_->isMinimized();
}

void QtWindow::SetBackgroundColor(ColorRef color) { background_ = ToQColor(color); }

// ---------------------------------------------------------------------------
// Painting.

void QtWindow::EnsureImage() {
  if (!client_ || painting_) return;
  const qreal ratio = client_->devicePixelRatioF();
  const QSize pixels = client_->size() * ratio;
  if (image_.size() == pixels && image_.devicePixelRatio() == ratio) return;
  // Surfaces still open take a painter on the new image when next they draw.
  dcPainter_.reset();
  image_ = QImage(pixels, QImage::Format_RGB32);
  image_.setDevicePixelRatio(ratio);
  image_.fill(background_);
  // The window class repaints the whole window after every size change.
  invalid_ = ClientQRect();
  erase_ = ClientQRect();
}

void QtWindow::InvalidateRect(std::optional<Rect> area, bool erase) {
  if (destroyed_ || !client_) return;
  const QRect r = area ? ToQRect(*area).intersected(ClientQRect()) : ClientQRect();
  if (r.isEmpty()) return;
  invalid_ += r;
  if (erase) erase_ += r;
  SchedulePaint();
}

void QtWindow::ValidateRect(std::optional<Rect> area) {
  const QRect r = area ? ToQRect(*area) : ClientQRect();
  invalid_ -= r;
  erase_ -= r;
}

void QtWindow::UpdateWindow() {
  if (destroyed_ || !client_ || invalid_.isEmpty()) return;
  PaintPending();
  // Onto the screen at once as well.
  FlushBlits();
}

void QtWindow::SchedulePaint() {
  if (paintScheduled_ || destroyed_ || !frame_) return;
  paintScheduled_ = true;
  // As the classic desktop paints once its queue is empty: after what the
  // event loop holds now.
  QMetaObject::invokeMethod(
      frame_,
      [this] {
        paintScheduled_ = false;
        PaintPending();
        FlushBlits();
      },
      Qt::QueuedConnection);
}

void QtWindow::PaintPending() {
  if (painting_ || destroyed_ || !client_ || !client_->isVisible()) return;
  EnsureImage();
  const QRegion region = invalid_ & ClientQRect();
  invalid_ = QRegion();
  if (region.isEmpty() || image_.isNull()) return;
  // The classic paint step erases the whole update region when any part of
  // it asked for erasing.
  const bool erase = !(erase_ & region).isEmpty();
  erase_ = QRegion();
  painting_ = true;
  dcPainter_.reset();
  // The paint step draws on a picture of just the area it repaints. The
  // rasteriser then works only on that area, not on every pixel of a large
  // figure such as the dial behind a second hand; and what is drawn, the
  // hands drawn through a device context included, lands only inside the
  // update region, as on a classic paint DC. Antialiased edges outside the
  // region are therefore never blended over themselves a second time.
  const QRect box = region.boundingRect();
  // Erased, the update region starts as the background whatever the image
  // held; only the picture's pixels inside the region are ever drawn on or
  // copied back, so the rest of it need not hold anything. Regions are in
  // the window's units, the images in pixels of the screen.
  const qreal ratio = image_.devicePixelRatio();
  const QRect pixels = ToPixels(box, ratio);
  QImage part;
  if (erase) {
    part = QImage(pixels.size(), image_.format());
  } else {
    part = image_.copy(pixels);
  }
  part.setDevicePixelRatio(ratio);
  {
    QPainter painter(&part);
    painter.translate(-box.topLeft());
    // Erasing before the clip is set fills each rectangle plainly rather
    // than through the clip's spans.
    if (erase) {
      for (const QRect& r : region) painter.fillRect(r, background_);
    }
    painter.setClipRegion(region);
    paintPainter_ = &painter;
    QtSurface surface(painter);
    procedure_.Paint(surface, ToRect(box));
    paintPainter_ = nullptr;
  }
  const QRegion changed = CopyIntoImage(part, box.topLeft(), region);
  painting_ = false;
  RequestBlit(changed);
}

QRegion QtWindow::CopyIntoImage(const QImage& part, QPoint origin, const QRegion& region) {
  if (image_.devicePixelRatio() == 1.0 && part.format() == image_.format() &&
      image_.depth() == 32) {
    // Only the pixels that changed are copied and go on to the screen: a
    // second hand's rectangle is mostly the dial as it was. They are
    // gathered in bands of a few rows, each as wide as its changes.
    constexpr int kBandRows = 8;
    QRegion changed;
    const QRect inImage = image_.rect();
    for (const QRect& r : region) {
      const QRect target = r & inImage & QRect(origin, part.size());
      if (target.isEmpty()) continue;
      const int width = target.width();
      int bandLeft = INT_MAX;
      int bandRight = -1;
      int bandTop = target.top();
      for (int y = target.top(); y <= target.bottom(); ++y) {
        const auto* from =
            reinterpret_cast<const std::uint32_t*>(part.constScanLine(y - origin.y())) +
            (target.left() - origin.x());
        auto* to = reinterpret_cast<std::uint32_t*>(image_.scanLine(y)) + target.left();
        int first = 0;
        while (first < width && from[first] == to[first]) ++first;
        if (first < width) {
          int last = width - 1;
          while (from[last] == to[last]) --last;
          std::memcpy(to + first, from + first,
                      static_cast<std::size_t>(last - first + 1) * sizeof(std::uint32_t));
          bandLeft = std::min(bandLeft, target.left() + first);
          bandRight = std::max(bandRight, target.left() + last);
        }
        if ((y - bandTop + 1) == kBandRows || y == target.bottom()) {
          if (bandRight >= 0) changed += QRect(QPoint(bandLeft, bandTop), QPoint(bandRight, y));
          bandLeft = INT_MAX;
          bandRight = -1;
          bandTop = y + 1;
        }
      }
    }
    return changed;
  }
  QPainter painter(&image_);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.setClipRegion(region);
  painter.drawImage(origin, part);
  return region;
}

void QtWindow::RequestBlit(const QRegion& region) {
  if (!client_) return;
  const QRegion needed = (region & ClientQRect()) - inPaintEvent_;
  if (needed.isEmpty()) return;
  blitPending_ += needed;
  SchedulePaint();
}

// The image's changed areas go straight into the window's backing store
// and onto the screen, without a paint event: the clock's repaint every
// second costs only the drawing and the copy. A window that is not on the
// screen gets them by a paint event once it is.
void QtWindow::FlushBlits() {
  // Inside a paint event the rest waits for the paint already scheduled.
  if (blitPending_.isEmpty() || !client_ || !frame_ || !inPaintEvent_.isEmpty()) return;
  const QRegion region = blitPending_ & ClientQRect();
  blitPending_ = QRegion();
  if (region.isEmpty()) return;
  QWindow* handle = frame_->windowHandle();
  QBackingStore* store = frame_->backingStore();
  if (image_.isNull() || !handle || !store || !handle->isExposed() || !client_->isVisible() ||
      IsIconic() || store->size() != frame_->size()) {
    client_->update(region);
    return;
  }
  const QPoint offset = client_->mapTo(frame_.data(), QPoint(0, 0));
  const QRegion target = region.translated(offset);
  store->beginPaint(target);
  QPaintDevice* device = store->paintDevice();
  auto* storeImage =
      device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
  if (storeImage && storeImage->format() == image_.format() &&
      storeImage->devicePixelRatio() == 1.0 && image_.devicePixelRatio() == 1.0) {
    const int bytesPerPixel = image_.depth() / 8;
    for (const QRect& r : region) {
      const QRect from = r & image_.rect();
      const QRect to = from.translated(offset) & storeImage->rect();
      if (to.isEmpty()) continue;
      const std::size_t rowBytes = static_cast<std::size_t>(to.width()) * bytesPerPixel;
      for (int y = to.top(); y <= to.bottom(); ++y) {
        std::memcpy(
            storeImage->scanLine(y) + static_cast<std::ptrdiff_t>(to.left()) * bytesPerPixel,
            image_.constScanLine(y - offset.y()) +
                static_cast<std::ptrdiff_t>(to.left() - offset.x()) * bytesPerPixel,
            rowBytes);
      }
    }
  } else if (device) {
    QPainter painter(device);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : region) {
      painter.setClipRect(r.translated(offset));
      painter.drawImage(offset, image_);
    }
  }
  store->endPaint();
  store->flush(target, handle);
}

void QtWindow::OnPaintEvent(const QRegion& region) {
  // The image holds what the window shows, so an area that the window
  // system wants drawn again (uncovered, say) is copied from it; only the
  // invalid area needs the procedure's paint step.
  inPaintEvent_ = region;
  PaintPending();
  QPainter painter(client_);
  // One rectangle at a time: under a clip of a single rectangle the image
  // is copied to the backing store line by line, under a clip of several
  // it would be blended span by span.
  for (const QRect& r : region) {
    painter.setClipRect(r);
    if (image_.isNull()) {
      painter.fillRect(r, background_);
    } else {
      painter.drawImage(QPoint(0, 0), image_);
    }
  }
  blitPending_ -= region;
  inPaintEvent_ = QRegion();
}

std::unique_ptr<DrawingSurface> QtWindow::GetDC() {
  if (destroyed_ || !client_) return std::make_unique<NullSurface>();
  return std::make_unique<DcSurface>(*this);
}

QPainter* QtWindow::DcPainter() {
  if (destroyed_ || !client_) return nullptr;
  // Inside the paint step a surface shares the paint step's painter: an
  // image has one painter at a time.
  if (paintPainter_) return paintPainter_;
  if (!dcPainter_) {
    EnsureImage();
    if (image_.isNull()) return nullptr;
    dcPainter_ = std::make_unique<QPainter>(&image_);
  }
  return dcPainter_.get();
}

void QtWindow::ReleaseDc(const QRect& touched) {
  if (openDcs_ > 0 && --openDcs_ == 0) dcPainter_.reset();
  // Inside the paint step the drawing stays within the update region, which
  // reaches the screen with the rest of the paint.
  if (!destroyed_ && !painting_ && !touched.isEmpty()) RequestBlit(QRegion(touched));
}

void QtWindow::UpdateIcon() {
  if (destroyed_ || !frame_ || !client_ || painting_ || client_->size().isEmpty()) return;
  // A paint step of its own, of the whole client area, into a picture: the
  // window's image may be behind while the minimised window gets no paint
  // events.
  QImage picture(client_->size(), QImage::Format_RGB32);
  picture.fill(background_);
  painting_ = true;
  dcPainter_.reset();
  {
    QPainter painter(&picture);
    paintPainter_ = &painter;
    QtSurface surface(painter);
    procedure_.Paint(surface, ClientRect());
    paintPainter_ = nullptr;
  }
  painting_ = false;

  QPixmap icon(kIconPixels, kIconPixels);
  icon.fill(Qt::transparent);
  {
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = picture.size().scaled(kIconPixels, kIconPixels, Qt::KeepAspectRatio);
    const QRect place(
        QPoint((kIconPixels - fitted.width()) / 2, (kIconPixels - fitted.height()) / 2), fitted);
    painter.drawImage(place, picture);
  }
  icon_ = icon.toImage();
  frame_->setWindowIcon(QIcon(icon));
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
  dcPainter_.reset();
  if (frame_) {
    frame_->hide();
    // Later, not now: this may run inside one of the widget's own events.
    frame_->deleteLater();
  }
  if (onDestroyed_) onDestroyed_();
}

}  // namespace horalux
