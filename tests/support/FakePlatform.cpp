/*
 * Stands in for the operating system: it records the program's calls in a log, answers them from
 * queues filled beforehand, and moves simulated time. Requests to the time and notification
 * services are not answered inside the call; their callbacks wait in timeAnswers_ until the
 * message loop, Advance or a running dialog delivers them. Advance drives the timers by moving the
 * clock to each due time before firing, and RunMessageLoop builds on it, alternating scripted
 * steps with stretches of time. Dialogs and message boxes run to their end within the call, and
 * modalDepth_ counts how many are open.
 */
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "platform/recording/RecordingSurface.h"

namespace horalux {

namespace {

std::string StyleName(MessageBoxStyle style) {
  switch (style) {
    case MessageBoxStyle::Ok:
      return "Ok";
    case MessageBoxStyle::IconStop:
      return "IconStop";
    case MessageBoxStyle::IconExclamation:
      return "IconExclamation";
    case MessageBoxStyle::IconInformation:
      return "IconInformation";
  }
  // Reached for a value outside the named styles, which is then logged as a number.
  return Hex8(static_cast<unsigned>(style));
}

std::string RefusalName(const TimeServiceError& error) {
  switch (error.cause) {
    case TimeServiceError::Cause::NoTimeService:
      return "no time service";
    case TimeServiceError::Cause::NetworkTime:
      return "network time";
    case TimeServiceError::Cause::NoAnswer:
      return "no answer";
    case TimeServiceError::Cause::Refused:
      break;
  }
  // A plain refusal carries its own text; the other causes have fixed names.
  return error.reason;
}

}  // namespace

FakePlatform::~FakePlatform() = default;

Window& FakePlatform::CreateMainWindow(const WindowAttributes& attributes,
                                       WindowProcedure& procedure) {
  Record("CreateMainWindow class=" + attributes.className + " caption=" + attributes.caption +
         " style=" + Hex8(attributes.style) + " exStyle=" + Hex8(attributes.exStyle) + ' ' +
         std::to_string(attributes.x) + ' ' + std::to_string(attributes.y) + ' ' +
         std::to_string(attributes.width) + ' ' + std::to_string(attributes.height) +
         " menu=" + attributes.menu + " background=" + FormatRrggbb(attributes.background));
  if (window_) {
    ADD_FAILURE() << "CreateMainWindow called a second time";
    // The earlier window is kept alive, because the program may still hold the reference it got
    // from the first call.
    replacedWindows_.push_back(std::move(window_));
  }
  // Stored before SetupWindow runs, so that code called from there already finds the main window
  // through the platform.
  window_ = std::make_unique<FakeWindow>(*this, attributes, procedure);
  Record("> SetupWindow");
  procedure.SetupWindow(*window_);
  return *window_;
}

void FakePlatform::ShowMainWindow(ShowCommand command) {
  Record("ShowMainWindow " + ShowName(command));
  if (!window_) {
    ADD_FAILURE() << "ShowMainWindow without a main window";
    return;
  }
  window_->ShowMain(command);
}

void FakePlatform::AnnounceMainWindow(const Rect& outer) {
  Record("AnnounceMainWindow " + std::to_string(outer.left) + ' ' + std::to_string(outer.top) +
         ' ' + std::to_string(outer.Width()) + ' ' + std::to_string(outer.Height()));
  announced_ = outer;
}

FakeWindow& FakePlatform::MainWindow() {
  if (!window_) {
    ADD_FAILURE() << "the program has not created its main window";
    // There is no window to return a reference to, so reporting the failure is not enough and the
    // call has to be left.
    throw std::logic_error("no main window");
  }
  return *window_;
}

// Each round delivers what is waiting, then runs one scripted step or, when none is left, lets
// time pass. The loop ends when the window is destroyed or the time budget is used up.
int FakePlatform::RunMessageLoop() {
  Record("RunMessageLoop");
  // Limits the time this loop lets pass by itself. Scripted steps are not charged to it, even if
  // they advance the clock, and they still run once it is spent.
  std::uint64_t budget = loopBudget_;
  while (window_ && !window_->IsDestroyed()) {
    DispatchPosted();
    // A delivered message may have destroyed the window, and the next scripted step must not run
    // after that.
    if (window_->IsDestroyed()) break;
    if (!loopSteps_.empty()) {
      const LoopStep step = std::move(loopSteps_.front());
      // Taken out of the queue before it runs, so a step can add further steps or enter the loop
      // again without being repeated.
      loopSteps_.pop_front();
      step(*this);
      continue;
    }
    if (budget == 0) break;
    // Time passes up to the next timer at a time, so that the loop stops as
    // soon as a timer's handler destroys the window.
    std::uint64_t span = budget;
    const std::uint64_t now = clock_.Elapsed();
    // With a budget of 1000 and a timer due in 300 ms, 300 pass and 700 remain. An overdue timer
    // gives a span of 0, and Advance(0) still fires it.
    if (const auto next = window_->NextDueTime())
      span = std::min(budget, *next > now ? *next - now : 0);
    Advance(span);
    budget -= span;
  }
  Record(std::string("RunMessageLoop returns 0") +
         (LoopEnded() ? "" : ", with nothing left to do"));
  return 0;
}

int FakePlatform::DispatchPosted() {
  // Service answers come before window messages, so a message posted by a callback is already
  // there for the delivery below. They are delivered even without a window, and the returned count
  // leaves them out.
  AnswerTimeService();
  if (!window_) return 0;
  const int delivered = window_->DispatchPosted();
  window_->PaintStep();
  return delivered;
}

bool FakePlatform::FireTimer(int id) { return MainWindow().FireTimer(id); }

void FakePlatform::FailTimer(int id, bool fail) {
  if (fail) {
    failingTimers_.insert(id);
  } else {
    failingTimers_.erase(id);
  }
}

void FakePlatform::Advance(std::uint64_t milliseconds) {
  Record("test: Advance " + std::to_string(milliseconds));
  // Fixed at the start: time that a handler lets pass counts towards this call instead of
  // extending it.
  const std::uint64_t target = clock_.Elapsed() + milliseconds;
  DispatchPosted();
  while (window_ && !window_->IsDestroyed()) {
    const std::optional<int> id = window_->NextDueTimer(target);
    if (!id) break;
    // With a target 1000 ms away and a timer due after 300, the clock moves 300, the handler runs
    // and sees that time, and the remaining 700 follow. If the timer is already overdue, the clock
    // stays where it is.
    const std::uint64_t due = window_->timers_.at(*id).due;
    if (due > clock_.Elapsed()) clock_.Move(due - clock_.Elapsed());
    window_->FireDueTimer(*id);
    DispatchPosted();
  }
  // A handler may have let time pass beyond the target already.
  if (clock_.Elapsed() < target) clock_.Move(target - clock_.Elapsed());
}

// Returns the count from before the step. With a step of 10, successive reads give 100000, 100010
// and so on, so a program that waits by polling makes progress. The step moves the clock without
// firing timers.
std::uint32_t FakePlatform::TickCount() {
  const std::uint32_t ticks = clock_.TickCount();
  if (tickStep_ != 0) clock_.Move(tickStep_);
  return ticks;
}

DateTime FakePlatform::Now() { return routedClock_ ? routedClock_->Now() : clock_.Now(); }

std::int64_t FakePlatform::UtcMicroseconds() {
  return routedClock_ ? routedClock_->UtcMicroseconds() : clock_.WallMicroseconds();
}

std::int64_t FakePlatform::TimeOfDayMicroseconds() {
  return routedClock_ ? routedClock_->TimeOfDayMicroseconds() : clock_.TimeOfDayMicroseconds();
}

// Built on the elapsed time, so a step of the wall clock does not show in it.
std::int64_t FakePlatform::RunningMicroseconds() {
  return routedClock_ ? routedClock_->RunningMicroseconds()
                      : static_cast<std::int64_t>(clock_.Elapsed()) * 1000;
}

void FakePlatform::StepTime(std::int64_t microseconds, bool interactive,
                            std::function<void(TimeStepResult)> done) {
  char text[80];
  std::snprintf(text, sizeof text, "StepTime %+.6f s%s", static_cast<double>(microseconds) / 1e6,
                interactive ? " interactive" : "");
  Record(text);
  // The callbacks find their request by its index, since further requests may be appended before
  // this one is answered.
  const std::size_t index = timeSteps_.size();
  timeSteps_.push_back(TimeStepRequest{microseconds, interactive, false, std::nullopt});
  if (routedClock_) {
    // A routed clock decides by itself: the switches, scripted refusals and holding below do not
    // apply. The callback is wrapped so that the outcome is still noted in the request.
    routedClock_->StepTime(microseconds, interactive,
                           [this, index, done = std::move(done)](TimeStepResult r) {
                             timeSteps_[index].answered = true;
                             if (!r) timeSteps_[index].refusal = r.error();
                             done(std::move(r));
                           });
    return;
  }
  // The outcome is settled now, not when the answer is delivered. A scripted refusal is used up
  // only if the service is available and network time is off.
  std::optional<TimeServiceError> refusal;
  if (!timeServiceAvailable_) {
    refusal = TimeServiceError{TimeServiceError::Cause::NoTimeService, {}};
  } else if (networkTime_) {
    refusal = TimeServiceError{TimeServiceError::Cause::NetworkTime, {}};
  } else if (!stepRefusals_.empty()) {
    refusal = TimeServiceError{TimeServiceError::Cause::Refused, stepRefusals_.front()};
    stepRefusals_.pop_front();
  }
  (holdSteps_ ? heldSteps_ : timeAnswers_)
      .push_back([this, index, refusal, done = std::move(done)] {
        TimeStepRequest& request = timeSteps_[index];
        request.answered = true;
        request.refusal = refusal;
        if (refusal) {
          Record("> StepTime refused: " + RefusalName(*refusal));
          done(Fail(*refusal));
        } else {
          // The clock moves before the callback runs, so the program reads the new time from
          // within it.
          clock_.Step(request.microseconds);
          Record("> StepTime done");
          done(TimeStepResult());
        }
      });
}

void FakePlatform::QueryNetworkTime(std::function<void(NetworkTimeResult)> done) {
  Record("QueryNetworkTime");
  ++networkTimeQueries_;
  if (routedClock_) {
    routedClock_->QueryNetworkTime(std::move(done));
    return;
  }
  // Both switches are read at the time of the question; changing them before the answer is
  // delivered does not alter it.
  const bool available = timeServiceAvailable_;
  const bool active = networkTime_;
  timeAnswers_.push_back([this, available, active, done = std::move(done)] {
    if (!available) {
      Record("> QueryNetworkTime: no time service");
      done(Fail(TimeServiceError{TimeServiceError::Cause::NoTimeService, {}}));
    } else {
      Record(std::string("> QueryNetworkTime: ") + (active ? "on" : "off"));
      done(active);
    }
  });
}

int FakePlatform::AnswerTimeService() {
  int delivered = 0;
  while (!timeAnswers_.empty()) {
    // Removed from the queue before it is called, because an answer may open a dialog, which
    // delivers answers itself. The loop also covers answers that are queued along the way.
    const std::function<void()> answer = std::move(timeAnswers_.front());
    timeAnswers_.pop_front();
    answer();
    ++delivered;
  }
  return delivered;
}

int FakePlatform::ReleaseTimeSteps() {
  Record("test: the time service answers the steps it held");
  // Cleared first, so a step requested by one of these callbacks is answered in the same run
  // instead of being held.
  holdSteps_ = false;
  while (!heldSteps_.empty()) {
    timeAnswers_.push_back(std::move(heldSteps_.front()));
    heldSteps_.pop_front();
  }
  return AnswerTimeService();
}

std::string FakePlatform::OwnerName(const Window* owner) const {
  if (owner == nullptr) return "none";
  if (owner == window_.get()) return "main";
  // Covers a window other than the current main one, such as one that has been replaced.
  return "window";
}

int FakePlatform::ShowMessageBox(const std::string& owner, const std::string& text,
                                 const std::string& caption, MessageBoxStyle style,
                                 std::vector<MessageBoxRecord>* alsoInto) {
  // OK is the answer when none was queued.
  int answer = IDOK;
  if (!messageBoxAnswers_.empty()) {
    answer = messageBoxAnswers_.front();
    messageBoxAnswers_.pop_front();
  }
  Record("MessageBox owner=" + owner + " text=" + text + " caption=" + caption +
         " style=" + StyleName(style));
  // The tick is taken before the watch runs, which may let time pass.
  const MessageBoxRecord record{owner, text, caption, style, clock_.TickCount(), answer};
  ++modalDepth_;
  // Runs while the box counts as open. A box shown from within it enters the list before this one,
  // although the log has them in the order they appeared.
  if (messageBoxWatch_) messageBoxWatch_(record);
  --modalDepth_;
  messageBoxes_.push_back(record);
  if (alsoInto != nullptr) alsoInto->push_back(record);
  return answer;
}

int FakePlatform::MessageBox(Window* owner, const std::string& text, const std::string& caption,
                             MessageBoxStyle style) {
  return ShowMessageBox(OwnerName(owner), text, caption, style, nullptr);
}

int FakePlatform::RunDialog(Window* parent, const DialogTemplate& dialog,
                            DialogProcedure& procedure) {
  Record("RunDialog " + dialog.name);
  std::optional<DialogScript> script;
  if (!dialogScripts_.empty()) {
    // Taken before the dialog starts, so a dialog opened from within this one gets the next script
    // in the queue.
    script = std::move(dialogScripts_.front());
    dialogScripts_.pop_front();
  }
  // Finished dialogs stay in the list, so their state can be examined after the call returns. Each
  // has its own allocation, which keeps the reference below valid when a nested dialog is added.
  dialogs_.push_back(std::make_unique<FakeDialog>(*this, parent, dialog, procedure));
  FakeDialog& run = *dialogs_.back();
  ++modalDepth_;
  run.RunSetup();
  // Skipped when Setup has already ended the dialog; the script has been used up all the same.
  if (script && !run.IsEnded()) (*script)(run, procedure);
  // The dialog's own loop delivers the time service's answers.
  if (!run.IsEnded()) AnswerTimeService();
  if (!run.IsEnded()) {
    // The user would have to close it somehow; the Cancel command is how
    // every dialog can be closed.
    Record(dialog.name + ": closed with Cancel, the script did not end it");
    run.PressEscape();
    if (!run.IsEnded()) {
      Record(dialog.name + ": the Cancel command did not end it; taken as cancelled");
      run.ended_ = true;
      run.result_ = IDCANCEL;
    }
  }
  --modalDepth_;
  // Added at the end of the run, so a nested dialog is listed before the one that opened it.
  dialogRuns_.push_back(DialogRun{dialog.name, parent != nullptr, run.Result()});
  Record("RunDialog " + dialog.name + " returns " + std::to_string(run.Result()));
  return run.Result();
}

std::optional<std::string> FakePlatform::OpenFileDialog(Window* owner, const std::string& pattern) {
  // Stays empty, which means cancelled, when no answer was queued.
  std::optional<std::string> answer;
  if (!openFileAnswers_.empty()) {
    answer = std::move(openFileAnswers_.front());
    openFileAnswers_.pop_front();
  }
  fileDialogPatterns_.push_back(pattern);
  Record("OpenFileDialog owner=" + OwnerName(owner) + " pattern=" + pattern + " gives " +
         (answer ? *answer : std::string("nothing, cancelled")));
  return answer;
}

bool FakePlatform::OpenDocument(const std::string& path) {
  Record("OpenDocument " + path);
  documents_.push_back(path);
  return openDocumentResult_;
}

CursorShape FakePlatform::SetCursor(CursorShape shape) {
  Record(std::string("SetCursor ") + (shape == CursorShape::Wait ? "Wait" : "Arrow"));
  // Hands back the previous shape, so the caller can restore it later.
  return std::exchange(cursor_, shape);
}

void FakePlatform::Beep() {
  Record("Beep");
  beeps_.push_back(clock_.TickCount());
}

void FakePlatform::Notify(const DesktopNotification& note, std::function<void(bool shown)> shown,
                          std::function<void(const std::string& key)> action) {
  Record("Notify summary=" + note.summary + " body=" + note.body);
  notifications_.push_back(note);
  const bool available = notificationsAvailable_;
  // Shares the queue of the time service, so its answers arrive in the order in which all the
  // requests were made.
  timeAnswers_.push_back(
      [this, available, note, shown = std::move(shown), action = std::move(action)]() mutable {
        if (!available) {
          Record("> Notify: no notification service");
          shown(false);
          return;
        }
        Record("> Notify: shown");
        // Stored before the callback, so an action can be chosen as soon as the program learns
        // that the note is shown.
        shownNotes_.emplace_back(note, std::move(action));
        shown(true);
      });
}

bool FakePlatform::WatchFile(const std::string& path) {
  Record("WatchFile " + path);
  // One file is watched at a time; a second call replaces the first.
  watchedFile_ = path;
  return true;
}

void FakePlatform::FileChanged() {
  Record("> file changed: " + watchedFile_);
  // Posted, not sent: the window receives it at the next dispatch.
  if (!watchedFile_.empty() && window_) window_->PostMessage(WM_FILECHANGE);
}

bool FakePlatform::ChooseNotificationAction(const std::string& key) {
  // Searches from the newest note, so when several offer the same key the latest one responds.
  // Notes without a handler are passed over.
  for (auto it = shownNotes_.rbegin(); it != shownNotes_.rend(); ++it) {
    for (const NotificationAction& a : it->first.actions) {
      if (a.key != key || !it->second) continue;
      Record("user: notification action " + key);
      // Copied before the call, because the handler may show or drop notes and so change the list
      // being searched.
      const std::function<void(const std::string&)> action = it->second;
      action(key);
      return true;
    }
  }
  return false;
}

void FakePlatform::TimeChanged(TimeChange change) {
  static const char* const kNames[] = {"TIME_SET", "TIME_RESUMED", "TIME_ZONE_CHANGED"};
  Record(std::string("platform: time changed ") + kNames[change]);
  if (window_ && !window_->IsDestroyed()) {
    // Sent straight to the window, so its handler has run by the time this returns.
    window_->Send(Message{WM_TIMECHANGE, static_cast<std::uintptr_t>(change), 0, nullptr});
  }
}

void FakePlatform::InstallIdleWatch() {
  Record("InstallIdleWatch");
  idleWatchInstalled_ = true;
  ++idleWatchInstalls_;
  // Until some input is seen, the idle time is measured from the installation. Installing again
  // restarts it.
  idleWatchStart_ = clock_.TickCount();
  lastInputAnswer_ = idleWatchStart_;
}

std::uint32_t FakePlatform::LastInputTick() {
  if (idleWatchInstalled_) {
    lastInputAnswer_ = idleWatchStart_;
    // The later of the two, measured back from now across the 2^32 wrap.
    const std::uint32_t now = clock_.TickCount();
    // Compares ages instead of tick values. With now at 5, an input at 2^32 - 16 is 21 ms old and
    // a start at 2^32 - 256 is 261 ms old, so the input is the later one although its number is
    // larger than now.
    if (lastInput_ && now - *lastInput_ < now - idleWatchStart_) lastInputAnswer_ = *lastInput_;
  }
  Record("LastInputTick gives " + std::to_string(lastInputAnswer_));
  // Once the watch has been removed, the last answer is repeated.
  return lastInputAnswer_;
}

void FakePlatform::RemoveIdleWatch() {
  Record(idleWatchInstalled_ ? "RemoveIdleWatch" : "RemoveIdleWatch, none installed");
  idleWatchInstalled_ = false;
}

void FakePlatform::UserInput() {
  Record("user: input at " + std::to_string(clock_.TickCount()));
  // An input the idle source does not see is logged but leaves the idle time running.
  if (idleSourceSeesInput_) lastInput_ = clock_.TickCount();
}

SaverHold FakePlatform::ScreenSaverHold() {
  static const char* const kNames[] = {"Unknown", "None", "Inhibited", "FullScreenWindow"};
  // The names are indexed by the enumeration's value, so their order has to match it.
  Record(std::string("ScreenSaverHold gives ") + kNames[static_cast<int>(saverHold_)]);
  return saverHold_;
}

std::vector<std::string> FakePlatform::LogStartingWith(std::string_view prefix) const {
  std::vector<std::string> lines;
  for (const std::string& line : log_) {
    if (line.starts_with(prefix)) lines.push_back(line);
  }
  return lines;
}

bool FakePlatform::Logged(std::string_view line) const {
  // Matches a whole line exactly; for the beginning of a line there is LogStartingWith.
  return std::find(log_.begin(), log_.end(), line) != log_.end();
}

std::size_t FakePlatform::CountLogged(std::string_view line) const {
  return static_cast<std::size_t>(std::count(log_.begin(), log_.end(), line));
}

}  // namespace horalux
