#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <cassert>
#include <cstdlib>

#include "platform/qt/QtApplicationStart.h"
#include "platform/qt/QtClockStyle.h"
#include "platform/qt/QtConversions.h"
#include "platform/qt/QtDialog.h"
#include "platform/qt/QtDisplaySendBuffer.h"
#include "platform/qt/QtFileDialog.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtPictureMemory.h"

namespace horalux {
namespace {

bool IsSet(const char* value) { return value && *value; }

}  // namespace

std::optional<std::string> ChooseQtPlatform(const char* qtQpaPlatform, const char* waylandDisplay,
                                            const char* display) {
  if (IsSet(qtQpaPlatform)) return std::nullopt;
  if (IsSet(waylandDisplay) && IsSet(display)) return "xcb";
  return std::nullopt;
}

QtPlatform::QtPlatform(int& argc, char** argv) {
  if (!QCoreApplication::instance()) {
    ReturnFreedPictures();
    fontWarmUp_.Start();
    if (auto choice = ChooseQtPlatform(std::getenv("QT_QPA_PLATFORM"),
                                       std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"))) {
      qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*choice));
    }
    application_ = StartApplication(argc, argv);
    QApplication::setStyle(new QtClockStyle);
    fontWarmUp_.StartMenuFont(QApplication::font("QMenuBar"));
    WidenDisplaySendBuffer();
  }
  QCoreApplication::setApplicationName(QStringLiteral("HORALUX"));
  // The message loop ends when the main window is destroyed, not when the
  // last window is hidden (the main window hides while a dialog stays).
  QGuiApplication::setQuitOnLastWindowClosed(false);
  // The menu belongs to the clock's window, which shows and hides it with
  // its title; a menu bar of the desktop's own would take it elsewhere, and
  // asking the session bus whether the desktop has one would hold up the
  // first frame.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  session_ = std::make_unique<QtSession>([this] { EndSession(); }, [this] { SaveForSession(); });
}

QtPlatform::~QtPlatform() {
  timeChange_.reset();
  session_.reset();
  mainWindow_.reset();
  SendMessageBoxesToStandardError(false);
}

Window& QtPlatform::CreateMainWindow(const WindowAttributes& attributes,
                                     WindowProcedure& procedure) {
  assert(!mainWindow_ && "the program has one main window");
  mainWindow_ =
      std::make_unique<QtWindow>(attributes, procedure, [this] { OnMainWindowDestroyed(); });
  mainWindow_->Setup();
  timeChange_ = std::make_unique<QtTimeChange>([this](TimeChange change) {
    if (mainWindow_ && !mainWindow_->IsDestroyed() && !ending_) {
      mainWindow_->Send(Message{WM_TIMECHANGE, static_cast<std::uintptr_t>(change), 0, nullptr});
    }
  });
  return *mainWindow_;
}

void QtPlatform::ShowMainWindow(ShowCommand command) {
  // A program that is ending already is not shown any more.
  if (mainWindow_ && !ending_) mainWindow_->Show(command);
}

std::vector<Rect> QtPlatform::ScreenRects() {
  std::vector<Rect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    screens.push_back(ToRect(screen->availableGeometry()));
  }
  return screens;
}

void QtPlatform::AnnounceMainWindow(const Rect& outer) { announced_ = ToQRect(outer); }

int QtPlatform::RunMessageLoop() {
  if (!mainWindow_ || mainWindow_->IsDestroyed()) return 0;
  int code = 0;
  // An end that came while the start-up showed its boxes ends the program
  // before the loop runs.
  if (!ending_) {
    loopRunning_ = true;
    // Once the window's first frame is on the screen.
    if (idleWatchWaiting_) mainWindow_->AfterFirstFrame([this] { InstallWaitingIdleWatch(); });
    code = QApplication::exec();
    loopRunning_ = false;
  }
  // However the loop ended, the window goes in order.
  mainWindow_->Destroy();
  return code;
}

void QtPlatform::OnMainWindowDestroyed() {
  if (loopRunning_) QCoreApplication::exit(0);
}

void QtPlatform::EndSession() {
  if (!ending_) {
    ending_ = true;
    SendMessageBoxesToStandardError(true);
  }
  // Every box and dialog open now ends as with its Cancel; the code that
  // runs them goes on from there, and shows nothing more.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
      dialog->done(QDialog::Rejected);
    }
  }
  // Destroying the window under a running box would pull the ground from
  // under the code that waits for the box; the last box to return ends it.
  if (modalDepth_ == 0) FinishEnding();
}

void QtPlatform::FinishEnding() {
  if (mainWindow_) mainWindow_->Destroy();
}

void QtPlatform::SaveForSession() {
  if (!mainWindow_ || mainWindow_->IsDestroyed() || ending_) return;
  // The session manager waits for the answer; a failure is written, not
  // shown in a box that nobody may be there to answer.
  SendMessageBoxesToStandardError(true);
  mainWindow_->Send(Message{WM_QUERYENDSESSION, 0, 0, nullptr});
  SendMessageBoxesToStandardError(ending_);
}

template <typename Run>
auto QtPlatform::Modal(Run run) {
  ++modalDepth_;
  auto result = run();
  if (--modalDepth_ == 0 && ending_) {
    // Back in the program's code, which returns to the message loop next.
    QMetaObject::invokeMethod(
        &context_, [this] { FinishEnding(); }, Qt::QueuedConnection);
  }
  return result;
}

QtWindow* QtPlatform::AsQtWindow(Window* window) { return dynamic_cast<QtWindow*>(window); }

bool QtPlatform::WantsTopmost(Window* owner) const {
  // A box that opens under a topmost clock would be hidden by it.
  if (const QtWindow* window = AsQtWindow(owner); window && window->IsTopmost()) return true;
  return mainWindow_ && !mainWindow_->IsDestroyed() && mainWindow_->IsTopmost();
}

std::optional<QRect> QtPlatform::BoxArea(Window* owner) const {
  if (const QtWindow* window = AsQtWindow(owner);
      window && window->Widget() && window->Widget()->isVisible()) {
    return std::nullopt;
  }
  std::optional<QRect> place = announced_;
  if (mainWindow_ && !mainWindow_->IsDestroyed()) place = ToQRect(mainWindow_->WindowRect());
  const QScreen* screen = place ? QGuiApplication::screenAt(place->center()) : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return std::nullopt;
  return screen->availableGeometry();
}

int QtPlatform::MessageBox(Window* owner, const std::string& text, const std::string& caption,
                           MessageBoxStyle style) {
  const QtWindow* window = AsQtWindow(owner);
  return Modal([&] {
    return RunMessageBox(window ? window->Widget() : nullptr, text, caption, style,
                         WantsTopmost(owner), BoxArea(owner));
  });
}

int QtPlatform::RunDialog(Window* parent, const DialogTemplate& dialog,
                          DialogProcedure& procedure) {
  if (ending_) return IDCANCEL;
  const QtWindow* window = AsQtWindow(parent);
  return Modal(
      [&] { return horalux::RunDialog(window ? window->Widget() : nullptr, dialog, procedure); });
}

std::optional<std::string> QtPlatform::OpenFileDialog(Window* owner, const std::string& pattern) {
  if (ending_) return std::nullopt;
  const QtWindow* window = AsQtWindow(owner);
  return Modal([&] {
    return RunOpenFileDialog(window ? window->Widget() : nullptr, pattern, WantsTopmost(owner));
  });
}

void QtPlatform::OpenDocument(const std::string& path, std::function<void(bool opened)> done) {
  OpenDocumentWithDesktop(path, &context_, std::move(done));
}

CursorShape QtPlatform::SetCursor(CursorShape shape) { return cursor_.Set(shape); }

void QtPlatform::Beep() { beep_.Beep(); }

bool QtPlatform::WatchFile(const std::string& path) { return fileWatch_.Watch(path); }

void QtPlatform::Notify(const DesktopNotification& note, std::function<void(bool shown)> shown,
                        std::function<void(const std::string& key)> action) {
  notifications_.Notify(note, std::move(shown), std::move(action));
}

}  // namespace horalux
