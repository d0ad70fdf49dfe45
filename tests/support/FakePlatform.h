#pragma once

// The recording double of the platform, through which the tests drive the
// whole program without a display. It answers every call of Platform and
// SystemClock, writes each into one ordered call log of readable lines, and
// keeps typed state for the tests to query. Its main window is a FakeWindow
// and its dialogs FakeDialogs.
//
// The call log holds what the program asked for ("SetTimer 100 1000",
// "MessageBox owner=main text=... caption=ERROR style=IconStop") and, marked
// with "> ", what the platform handed to the program ("> WM_TIMER 100",
// "> WM_SIZE SIZE_RESTORED 342x298", "> Paint 0 0 342 298").
//
// Time stands still until a test moves it with Advance, which moves the tick
// count and the wall clock together and, on its way, delivers posted
// messages, paints, and fires the window timers in the order they fall due,
// as an idle message loop would. The time service of the double never
// touches the machine's clock: a step it makes moves the fake wall clock.
// Its answers, like the real service's, come later: they are delivered
// whenever posted messages are (the message loop ran), after a dialog's
// script has played (the dialog's own loop ran), or when a test calls
// AnswerTimeService.
//
// The idle watch is played by the test: UserInput is the user touching the
// keyboard or the mouse anywhere on the desktop now (the main window's
// input helpers call it as well), and LastInputTick answers as the idle
// library does: the later of the install time and the last input, and,
// with no watch installed, the last answer it gave (0 before any).
// ModalOpen is true while a dialog or a message box is up (while its script
// or watch runs); ScreenSaverHold answers what the test set.
//
// Notifications: Notify records "Notify summary=... body=..." and is
// answered, like the time service, when posted messages are delivered:
// shown unless SetNotificationServiceAvailable(false). ChooseNotificationAction
// plays the user pressing an action's button on the last note shown that
// offers it.
//
// Documents: OpenDocument records "OpenDocument PATH" and is answered the
// same way, opened unless SetOpenDocumentResult(false).
//
// TimeChanged plays the platform learning that the wall clock moved (it
// was set, the machine woke, the zone changed): WM_TIMECHANGE reaches the
// main window at once.
//
// Modal parts answer from scripts the test queues up beforehand: each
// RunDialog takes the next dialog script, each message box the next answer,
// each open-file dialog the next path. Without a script a dialog is closed
// as with its Cancel command, a message box is answered with OK and an
// open-file dialog is cancelled.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Platform.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeDialog.h"
#include "tests/support/FakeWindow.h"

namespace horalux {

using DialogScript = std::function<void(FakeDialog&, DialogProcedure&)>;
using LoopStep = std::function<void(FakePlatform&)>;

struct DialogRun {
  std::string name;
  bool hadParent = false;
  int result = IDCANCEL;
};

// One step of the clock that the program asked the time service for.
struct TimeStepRequest {
  std::int64_t microseconds = 0;
  bool interactive = false;  // the service may ask the user for an authorisation
  bool answered = false;
  std::optional<TimeServiceError> refusal;  // none: made, once answered
};

class FakePlatform final : public Platform {
 public:
  FakePlatform() = default;
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;
  ~FakePlatform() override;

  // Platform.
  Window& CreateMainWindow(const WindowAttributes& attributes, WindowProcedure& procedure) override;
  void ShowMainWindow(ShowCommand command) override;
  // One screen of FakeWindow's size unless a test sets others.
  std::vector<Rect> ScreenRects() override { return screens_; }
  void AnnounceMainWindow(const Rect& outer) override;
  // Delivers posted messages, runs the queued loop steps one by one, then
  // lets up to the loop budget of time pass; it returns 0 once the main
  // window is destroyed or nothing is left to do.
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
  void InstallIdleWatch() override;
  std::uint32_t LastInputTick() override;
  void RemoveIdleWatch() override;
  // True while a dialog runs (its script plays) or a message box shows
  // (its watch runs).
  bool ModalOpen() override { return modalDepth_ > 0; }
  // What SetScreenSaverHold set; None at first.
  SaverHold ScreenSaverHold() override;

  // SystemClock.
  DateTime Now() override;
  std::int64_t TimeOfDayMicroseconds() override;
  std::int64_t UtcMicroseconds() override;
  std::int64_t RunningMicroseconds() override;
  void StepTime(std::int64_t microseconds, bool interactive,
                std::function<void(TimeStepResult)> done) override;
  void QueryNetworkTime(std::function<void(NetworkTimeResult)> done) override;
  // Moves the clock on by the tick step after reading it (see SetTickStep).
  std::uint32_t TickCount() override;

  // Time.
  void SetNow(const DateTime& now) { clock_.SetNow(now); }
  void SetTickCount(std::uint32_t ticks) { clock_.SetTickCount(ticks); }
  // Lets this much time pass (see above).
  void Advance(std::uint64_t milliseconds);
  // Every TickCount() call moves the clock this much, without firing
  // timers, so that a loop which waits by reading the tick count ends.
  // 0, the default, keeps the clock still.
  void SetTickStep(std::uint32_t milliseconds) { tickStep_ = milliseconds; }
  FakeClock& Clock() { return clock_; }

  // The screens.
  void SetScreens(std::vector<Rect> screens) { screens_ = std::move(screens); }
  // What the program announced before it created its main window.
  std::optional<Rect> AnnouncedMainWindow() const { return announced_; }

  // The main window.
  bool HasMainWindow() const { return window_ != nullptr; }
  // Fails the test and aborts it when there is no main window yet.
  FakeWindow& MainWindow();
  // Delivers the main window's posted messages in order, the ones posted
  // meanwhile too, then paints what is invalid, as a queue that runs dry
  // does. How many messages were delivered.
  int DispatchPosted();
  bool FireTimer(int id);
  // Makes SetTimer fail for this id from now on, or succeed again.
  void FailTimer(int id, bool fail = true);
  bool TimerFails(int id) const { return failingTimers_.contains(id); }

  // The user's input, as the idle watch sees it (see above).
  void UserInput();
  bool IdleWatchInstalled() const { return idleWatchInstalled_; }
  int IdleWatchInstalls() const { return idleWatchInstalls_; }
  // With false, the idle watch no longer sees the user's input, as a
  // desktop monitor stuck at its largest idle time: LastInputTick keeps
  // the last input it saw (or the install time).
  void SetIdleSourceSeesInput(bool sees) { idleSourceSeesInput_ = sees; }
  // What the desktop says keeps the screen saver off (an inhibitor, a
  // full-screen window), from now on.
  void SetScreenSaverHold(SaverHold hold) { saverHold_ = hold; }

  // The time service.
  // No time service at all: every question is answered NoTimeService.
  void SetTimeServiceAvailable(bool available) { timeServiceAvailable_ = available; }
  // Network time synchronisation keeps the clock: the service answers so,
  // and refuses steps.
  void SetNetworkTimeActive(bool active) { networkTime_ = active; }
  // The next step is refused with this reason, as without an authorisation.
  void RefuseNextTimeStep(std::string reason) { stepRefusals_.push_back(std::move(reason)); }
  // Delivers the answers due, in the order of the questions, those asked
  // meanwhile too; how many were delivered.
  int AnswerTimeService();
  // Holds the answers to steps back, as a service waiting on the user's
  // authorisation does, until ReleaseTimeSteps (which answers them, in
  // order, with whatever else is due).
  void HoldTimeSteps() { holdSteps_ = true; }
  int ReleaseTimeSteps();
  std::size_t PendingTimeServiceAnswers() const { return timeAnswers_.size(); }
  // For tests against a real time service: the clock readings and the time
  // service go to clock instead (none puts the double's own back). The tick
  // count and the timers stay the double's.
  void RouteTimeServiceTo(SystemClock* clock) { routedClock_ = clock; }

  // The file watch: WatchFile records "WatchFile PATH" and keeps the path;
  // FileChanged plays the watched file changing on disk, and posts
  // WM_FILECHANGE to the main window, as the platform does, when a file is
  // watched.
  const std::string& WatchedFile() const { return watchedFile_; }
  void FileChanged();

  // Notifications (see above).
  void SetNotificationServiceAvailable(bool available) { notificationsAvailable_ = available; }
  const std::vector<DesktopNotification>& Notifications() const { return notifications_; }
  // False when no shown note offers the action.
  bool ChooseNotificationAction(const std::string& key);

  // The wall clock moved (see above).
  void TimeChanged(TimeChange change);

  // The message loop.
  void QueueLoopStep(LoopStep step) { loopSteps_.push_back(std::move(step)); }
  // How much time RunMessageLoop lets pass once the steps are used up; 0,
  // the default, lets none pass.
  void SetLoopBudget(std::uint64_t milliseconds) { loopBudget_ = milliseconds; }
  // The main window has been destroyed, which ends the message loop.
  bool LoopEnded() const { return window_ != nullptr && window_->IsDestroyed(); }

  // Scripts for the modal parts.
  void ScriptDialog(DialogScript script) { dialogScripts_.push_back(std::move(script)); }
  void ScriptMessageBoxAnswer(int answer) { messageBoxAnswers_.push_back(answer); }
  void ScriptOpenFile(std::optional<std::string> path) {
    openFileAnswers_.push_back(std::move(path));
  }
  void SetOpenDocumentResult(bool result) { openDocumentResult_ = result; }
  // Runs as each message box shows, before it is answered: a test can look
  // at the world as the user sees it then.
  void WhenMessageBoxShows(std::function<void(const MessageBoxRecord&)> watch) {
    messageBoxWatch_ = std::move(watch);
  }

  // What happened.
  const std::vector<std::string>& Log() const { return log_; }
  // The log lines that start with prefix.
  std::vector<std::string> LogStartingWith(std::string_view prefix) const;
  bool Logged(std::string_view line) const;
  // How many times the call log holds exactly this line.
  std::size_t CountLogged(std::string_view line) const;
  void ClearLog() { log_.clear(); }
  void Record(std::string line) { log_.push_back(std::move(line)); }

  // Every message box, also those owned by dialogs.
  const std::vector<MessageBoxRecord>& MessageBoxes() const { return messageBoxes_; }
  const std::vector<DialogRun>& DialogRuns() const { return dialogRuns_; }
  // The dialogs run so far, kept with their final state.
  const std::vector<std::unique_ptr<FakeDialog>>& Dialogs() const { return dialogs_; }
  const std::vector<std::string>& FileDialogPatterns() const { return fileDialogPatterns_; }
  const std::vector<std::string>& DocumentsOpened() const { return documents_; }
  CursorShape Cursor() const { return cursor_; }
  // The tick count at each beep.
  const std::vector<std::uint32_t>& Beeps() const { return beeps_; }
  const std::vector<TimeStepRequest>& TimeSteps() const { return timeSteps_; }
  int NetworkTimeQueries() const { return networkTimeQueries_; }

  // For the window and the dialogs.
  // "none", "main", or "window" for a window that is not the main one.
  std::string OwnerName(const Window* owner) const;
  int ShowMessageBox(const std::string& owner, const std::string& text, const std::string& caption,
                     MessageBoxStyle style, std::vector<MessageBoxRecord>* alsoInto);

 private:
  FakeClock clock_;
  std::uint32_t tickStep_ = 0;
  std::vector<Rect> screens_{Rect{0, 0, FakeWindow::kScreenWidth, FakeWindow::kScreenHeight}};
  std::optional<Rect> announced_;
  std::unique_ptr<FakeWindow> window_;
  std::vector<std::unique_ptr<FakeWindow>> replacedWindows_;
  std::set<int> failingTimers_;
  std::deque<LoopStep> loopSteps_;
  std::uint64_t loopBudget_ = 0;
  std::deque<DialogScript> dialogScripts_;
  std::deque<int> messageBoxAnswers_;
  std::deque<std::optional<std::string>> openFileAnswers_;
  bool openDocumentResult_ = true;
  std::vector<std::string> log_;
  std::vector<MessageBoxRecord> messageBoxes_;
  std::function<void(const MessageBoxRecord&)> messageBoxWatch_;
  std::vector<DialogRun> dialogRuns_;
  std::vector<std::unique_ptr<FakeDialog>> dialogs_;
  std::vector<std::string> fileDialogPatterns_;
  std::vector<std::string> documents_;
  CursorShape cursor_ = CursorShape::Arrow;
  std::vector<std::uint32_t> beeps_;
  std::vector<TimeStepRequest> timeSteps_;
  int networkTimeQueries_ = 0;
  bool timeServiceAvailable_ = true;
  bool networkTime_ = false;
  std::deque<std::string> stepRefusals_;
  std::deque<std::function<void()>> timeAnswers_;
  bool holdSteps_ = false;
  std::deque<std::function<void()>> heldSteps_;
  SystemClock* routedClock_ = nullptr;
  bool notificationsAvailable_ = true;
  std::vector<DesktopNotification> notifications_;
  std::string watchedFile_;
  // The action callbacks of the notes shown, in the order shown.
  std::vector<std::pair<DesktopNotification, std::function<void(const std::string&)>>> shownNotes_;
  bool idleWatchInstalled_ = false;
  int idleWatchInstalls_ = 0;
  std::uint32_t idleWatchStart_ = 0;
  std::optional<std::uint32_t> lastInput_;
  std::uint32_t lastInputAnswer_ = 0;
  bool idleSourceSeesInput_ = true;
  SaverHold saverHold_ = SaverHold::None;
  int modalDepth_ = 0;
};

}  // namespace horalux
