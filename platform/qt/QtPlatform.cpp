#include "platform/qt/QtPlatform.h"

#include <QCoreApplication>
#include <cassert>
#include <cstdlib>

#include "platform/qt/QtDialog.h"
#include "platform/qt/QtFileDialog.h"
#include "platform/qt/QtMessageBox.h"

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
    if (auto choice = ChooseQtPlatform(std::getenv("QT_QPA_PLATFORM"),
                                       std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"))) {
      qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*choice));
    }
    // The clock puts a few small areas on the screen every second. Through
    // shared memory, Qt's X11 backing store waits for the server to answer
    // before each repaint; the few kilobytes cost less sent on the socket.
    // A setting of the user's own is kept.
    if (!IsSet(std::getenv("QT_XCB_NO_MITSHM"))) qputenv("QT_XCB_NO_MITSHM", "1");
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  QCoreApplication::setApplicationName(QStringLiteral("HORALUX"));
  // The message loop ends when the main window is destroyed, not when the
  // last window is hidden (the main window hides while a dialog stays).
  QGuiApplication::setQuitOnLastWindowClosed(false);
  session_ = std::make_unique<QtSession>([this] { EndSession(); });
}

QtPlatform::~QtPlatform() {
  session_.reset();
  mainWindow_.reset();
}

Window& QtPlatform::CreateMainWindow(const WindowAttributes& attributes,
                                     WindowProcedure& procedure) {
  assert(!mainWindow_ && "the program has one main window");
  mainWindow_ =
      std::make_unique<QtWindow>(attributes, procedure, [this] { OnMainWindowDestroyed(); });
  mainWindow_->Setup();
  return *mainWindow_;
}

void QtPlatform::ShowMainWindow(ShowCommand command) {
  if (mainWindow_) mainWindow_->Show(command);
}

int QtPlatform::RunMessageLoop() {
  if (!mainWindow_ || mainWindow_->IsDestroyed()) return 0;
  loopRunning_ = true;
  const int code = QApplication::exec();
  loopRunning_ = false;
  // However the loop ended, the window goes in order.
  mainWindow_->Destroy();
  return code;
}

void QtPlatform::OnMainWindowDestroyed() {
  if (loopRunning_) QCoreApplication::exit(0);
}

void QtPlatform::EndSession() {
  if (mainWindow_) mainWindow_->Destroy();
}

QtWindow* QtPlatform::AsQtWindow(Window* window) { return dynamic_cast<QtWindow*>(window); }

bool QtPlatform::WantsTopmost(Window* owner) const {
  // A box that opens under a topmost clock would be hidden by it.
  if (const QtWindow* window = AsQtWindow(owner); window && window->IsTopmost()) return true;
  return mainWindow_ && !mainWindow_->IsDestroyed() && mainWindow_->IsTopmost();
}

int QtPlatform::MessageBox(Window* owner, const std::string& text, const std::string& caption,
                           MessageBoxStyle style) {
  const QtWindow* window = AsQtWindow(owner);
  return RunMessageBox(window ? window->Widget() : nullptr, text, caption, style,
                       WantsTopmost(owner));
}

int QtPlatform::RunDialog(Window* parent, const DialogTemplate& dialog,
                          DialogProcedure& procedure) {
  const QtWindow* window = AsQtWindow(parent);
  return horalux::RunDialog(window ? window->Widget() : nullptr, dialog, procedure);
}

std::optional<std::string> QtPlatform::OpenFileDialog(Window* owner, const std::string& pattern) {
  const QtWindow* window = AsQtWindow(owner);
  return RunOpenFileDialog(window ? window->Widget() : nullptr, pattern, WantsTopmost(owner));
}

bool QtPlatform::OpenDocument(const std::string& path) { return OpenDocumentWithDesktop(path); }

CursorShape QtPlatform::SetCursor(CursorShape shape) { return cursor_.Set(shape); }

void QtPlatform::Beep() { beep_.Beep(); }

}  // namespace horalux
