#pragma once

// The platform on Qt 6 Widgets: the application object, the main window
// and its message loop, message boxes, dialogs, the file dialog, the
// desktop's document viewer, the cursor, the system clock, the beep and the
// watch on the user's input.
// The session (signals, the end of the desktop session) destroys the main
// window in order, as the program's Exit does, and the program then ends
// with exit code 0.

#include <QApplication>
#include <memory>
#include <optional>
#include <string>

#include "platform/qt/QtBeep.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtSession.h"
#include "platform/qt/QtSystemClock.h"
#include "platform/qt/QtWindow.h"
#include "shell/framework/Platform.h"

namespace horalux {

class QtPlatform final : public Platform {
 public:
  // Creates the application object from the command line, unless the
  // process has one already; argc and argv must outlive the platform.
  QtPlatform(int& argc, char** argv);
  ~QtPlatform() override;
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  // Platform.
  Window& CreateMainWindow(const WindowAttributes& attributes, WindowProcedure& procedure) override;
  void ShowMainWindow(ShowCommand command) override;
  int RunMessageLoop() override;
  int MessageBox(Window* owner, const std::string& text, const std::string& caption,
                 MessageBoxStyle style) override;
  int RunDialog(Window* parent, const DialogTemplate& dialog, DialogProcedure& procedure) override;
  std::optional<std::string> OpenFileDialog(Window* owner, const std::string& pattern) override;
  bool OpenDocument(const std::string& path) override;
  CursorShape SetCursor(CursorShape shape) override;
  void Beep() override;
  // Through IDLEHOOK (QtIdleWatch.cpp).
  void InstallIdleWatch() override;
  std::uint32_t LastInputTick() override;
  void RemoveIdleWatch() override;

  // SystemClock.
  DateTime Now() override { return clock_.Now(); }
  std::int64_t TimeOfDayMicroseconds() override { return clock_.TimeOfDayMicroseconds(); }
  void StepTime(std::int64_t microseconds, std::function<void(TimeStepResult)> done) override {
    clock_.StepTime(microseconds, std::move(done));
  }
  void QueryNetworkTime(std::function<void(NetworkTimeResult)> done) override {
    clock_.QueryNetworkTime(std::move(done));
  }
  std::uint32_t TickCount() override { return clock_.TickCount(); }

  // The main window; null before CreateMainWindow.
  QtWindow* MainWindow() const { return mainWindow_.get(); }
  // The end of the session: the main window is destroyed, which ends the
  // message loop.
  void EndSession();

 private:
  static QtWindow* AsQtWindow(Window* window);
  bool WantsTopmost(Window* owner) const;
  void OnMainWindowDestroyed();

  std::unique_ptr<QApplication> application_;
  QtSystemClock clock_;
  QtCursor cursor_;
  std::unique_ptr<QtWindow> mainWindow_;
  std::unique_ptr<QtSession> session_;
  bool loopRunning_ = false;
  // Last, so that it goes first, while the application still exists.
  QtBeep beep_;
};

// The Qt platform plugin the program must ask for, given the environment:
// on a Wayland desktop that also offers an X display, "xcb", since keeping
// the window on top and minimising it need X11.
// None when Qt's own choice stands.
std::optional<std::string> ChooseQtPlatform(const char* qtQpaPlatform, const char* waylandDisplay,
                                            const char* display);

}  // namespace horalux
