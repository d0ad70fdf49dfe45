#pragma once

// The platform on Qt 6 Widgets: the application object, the main window
// and its message loop, message boxes, dialogs, the file dialog, the
// desktop's document viewer, the cursor, the system clock, the beep and the
// watch on the user's input.
//
// The end of the session (SIGTERM, SIGINT, SIGHUP, the desktop session's
// end) destroys the main window in order, as the program's Exit does, and
// the program then ends with exit code 0. It does so whatever box or dialog
// is open: each is closed as with its Cancel, nothing more is shown (what a
// message box would say goes to standard error), and the window goes as
// soon as the code that ran the boxes has returned to the message loop, or
// at once when the loop is still to start. The session manager's request
// to save (a checkpoint, or a logout that may yet be cancelled) only has
// the program save its settings (WM_QUERYENDSESSION); the clock runs on.
//
// A box with no owner shown, a box before the main window exists say,
// opens in the middle of the screen of the main window or of the place
// announced for it.

#include <QApplication>
#include <QObject>
#include <QRect>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/Platform.h"
#include "platform/qt/QtBeep.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtFileWatch.h"
#include "platform/qt/QtFontWarmUp.h"
#include "platform/qt/QtNotifications.h"
#include "platform/qt/QtSaverGuard.h"
#include "platform/qt/QtSession.h"
#include "platform/qt/QtSystemClock.h"
#include "platform/qt/QtTimeChange.h"
#include "platform/qt/QtWindow.h"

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
  std::vector<Rect> ScreenRects() override;
  void AnnounceMainWindow(const Rect& outer) override;
  int RunMessageLoop() override;
  int MessageBox(Window* owner, const std::string& text, const std::string& caption,
                 MessageBoxStyle style) override;
  int RunDialog(Window* parent, const DialogTemplate& dialog, DialogProcedure& procedure) override;
  std::optional<std::string> OpenFileDialog(Window* owner, const std::string& pattern) override;
  void OpenDocument(const std::string& path, std::function<void(bool opened)> done) override;
  CursorShape SetCursor(CursorShape shape) override;
  void Beep() override;
  void Notify(const DesktopNotification& note, std::function<void(bool shown)> shown,
              std::function<void(const std::string& key)> action) override;
  bool WatchFile(const std::string& path) override;
  // Through IDLEHOOK (QtIdleWatch.cpp).
  void InstallIdleWatch() override;
  std::uint32_t LastInputTick() override;
  void RemoveIdleWatch() override;
  bool ModalOpen() override { return modalDepth_ > 0; }
  // QtSaverGuard.
  SaverHold ScreenSaverHold() override;

  // SystemClock.
  DateTime Now() override { return clock_.Now(); }
  std::int64_t TimeOfDayMicroseconds() override { return clock_.TimeOfDayMicroseconds(); }
  std::int64_t UtcMicroseconds() override { return clock_.UtcMicroseconds(); }
  std::int64_t RunningMicroseconds() override { return clock_.RunningMicroseconds(); }
  void StepTime(std::int64_t microseconds, bool interactive,
                std::function<void(TimeStepResult)> done) override {
    clock_.StepTime(microseconds, interactive, std::move(done));
  }
  void QueryNetworkTime(std::function<void(NetworkTimeResult)> done) override {
    clock_.QueryNetworkTime(std::move(done));
  }
  std::uint32_t TickCount() override { return clock_.TickCount(); }

  // The main window; null before CreateMainWindow.
  QtWindow* MainWindow() const { return mainWindow_.get(); }
  // The end of the session (see above).
  void EndSession();
  bool IsEnding() const { return ending_; }
  // The session manager's request to save (see above).
  void SaveForSession();
  QtSession& Session() { return *session_; }

 private:
  static QtWindow* AsQtWindow(Window* window);
  bool WantsTopmost(Window* owner) const;
  // Where a box of owner opens: in the middle of this area, or where Qt
  // puts it beside its owner.
  std::optional<QRect> BoxArea(Window* owner) const;
  // Runs what opens a modal loop, keeping count of the loops.
  template <typename Run>
  auto Modal(Run run);
  void FinishEnding();
  void OnMainWindowDestroyed();
  // Starts the idle watch that InstallIdleWatch held back until the loop ran.
  void InstallWaitingIdleWatch();

  std::unique_ptr<QApplication> application_;
  // After the application, so that its threads end before it.
  QtFontWarmUp fontWarmUp_;
  QtSystemClock clock_;
  QtCursor cursor_;
  std::unique_ptr<QtWindow> mainWindow_;
  std::unique_ptr<QtSession> session_;
  bool loopRunning_ = false;
  std::optional<QRect> announced_;
  bool ending_ = false;
  int modalDepth_ = 0;
  bool idleWatchWaiting_ = false;
  // The receiver of the end that waits for the message loop.
  QObject context_;
  QtNotifications notifications_;
  // Made at the first question, once the application's connections exist.
  std::unique_ptr<QtSaverGuard> saverGuard_;
  // Goes before the main window, whose messages it posts.
  QtFileWatch fileWatch_{[this] {
    if (mainWindow_) mainWindow_->PostMessage(WM_FILECHANGE);
  }};
  // Made with the main window, to which it sends WM_TIMECHANGE.
  std::unique_ptr<QtTimeChange> timeChange_;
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
