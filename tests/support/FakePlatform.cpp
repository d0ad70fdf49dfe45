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
  return Hex8(static_cast<unsigned>(style));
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
    replacedWindows_.push_back(std::move(window_));
  }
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

FakeWindow& FakePlatform::MainWindow() {
  if (!window_) {
    ADD_FAILURE() << "the program has not created its main window";
    throw std::logic_error("no main window");
  }
  return *window_;
}

int FakePlatform::RunMessageLoop() {
  Record("RunMessageLoop");
  std::uint64_t budget = loopBudget_;
  while (window_ && !window_->IsDestroyed()) {
    DispatchPosted();
    if (window_->IsDestroyed()) break;
    if (!loopSteps_.empty()) {
      const LoopStep step = std::move(loopSteps_.front());
      loopSteps_.pop_front();
      step(*this);
      continue;
    }
    if (budget == 0) break;
    // Time passes up to the next timer at a time, so that the loop stops as
    // soon as a timer's handler destroys the window.
    std::uint64_t span = budget;
    const std::uint64_t now = clock_.Elapsed();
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
  const std::uint64_t target = clock_.Elapsed() + milliseconds;
  DispatchPosted();
  while (window_ && !window_->IsDestroyed()) {
    const std::optional<int> id = window_->NextDueTimer(target);
    if (!id) break;
    const std::uint64_t due = window_->timers_.at(*id).due;
    if (due > clock_.Elapsed()) clock_.Move(due - clock_.Elapsed());
    window_->FireDueTimer(*id);
    DispatchPosted();
  }
  // A handler may have let time pass beyond the target already.
  if (clock_.Elapsed() < target) clock_.Move(target - clock_.Elapsed());
}

std::uint32_t FakePlatform::TickCount() {
  const std::uint32_t ticks = clock_.TickCount();
  if (tickStep_ != 0) clock_.Move(tickStep_);
  return ticks;
}

SetTimeResult FakePlatform::SetTimeOfDay(std::uint16_t hour, std::uint16_t minute,
                                         std::uint16_t second, std::uint16_t hundredths) {
  const SetTimeResult result = clock_.SetTimeOfDay(hour, minute, second, hundredths);
  char text[48];
  std::snprintf(text, sizeof text, "SetTimeOfDay %02u:%02u:%02u.%02u", unsigned{hour},
                unsigned{minute}, unsigned{second}, unsigned{hundredths});
  Record(std::string(text) + (result.ok ? "" : " refused: " + result.reason));
  timeSetRequests_.push_back(TimeSetRequest{hour, minute, second, hundredths, result});
  return result;
}

std::string FakePlatform::OwnerName(const Window* owner) const {
  if (owner == nullptr) return "none";
  if (owner == window_.get()) return "main";
  return "window";
}

int FakePlatform::ShowMessageBox(const std::string& owner, const std::string& text,
                                 const std::string& caption, MessageBoxStyle style,
                                 std::vector<MessageBoxRecord>* alsoInto) {
  int answer = IDOK;
  if (!messageBoxAnswers_.empty()) {
    answer = messageBoxAnswers_.front();
    messageBoxAnswers_.pop_front();
  }
  Record("MessageBox owner=" + owner + " text=" + text + " caption=" + caption +
         " style=" + StyleName(style));
  const MessageBoxRecord record{owner, text, caption, style, clock_.TickCount(), answer};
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
    script = std::move(dialogScripts_.front());
    dialogScripts_.pop_front();
  }
  dialogs_.push_back(std::make_unique<FakeDialog>(*this, parent, dialog, procedure));
  FakeDialog& run = *dialogs_.back();
  run.RunSetup();
  if (script && !run.IsEnded()) (*script)(run, procedure);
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
  dialogRuns_.push_back(DialogRun{dialog.name, parent != nullptr, run.Result()});
  Record("RunDialog " + dialog.name + " returns " + std::to_string(run.Result()));
  return run.Result();
}

std::optional<std::string> FakePlatform::OpenFileDialog(Window* owner, const std::string& pattern) {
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
  return std::exchange(cursor_, shape);
}

void FakePlatform::Beep() {
  Record("Beep");
  beeps_.push_back(clock_.TickCount());
}

void FakePlatform::InstallIdleWatch() {
  Record("InstallIdleWatch");
  idleWatchInstalled_ = true;
  ++idleWatchInstalls_;
  idleWatchStart_ = clock_.TickCount();
  lastInputAnswer_ = idleWatchStart_;
}

std::uint32_t FakePlatform::LastInputTick() {
  if (idleWatchInstalled_) {
    lastInputAnswer_ = idleWatchStart_;
    // The later of the two, measured back from now across the 2^32 wrap.
    const std::uint32_t now = clock_.TickCount();
    if (lastInput_ && now - *lastInput_ < now - idleWatchStart_) lastInputAnswer_ = *lastInput_;
  }
  Record("LastInputTick gives " + std::to_string(lastInputAnswer_));
  return lastInputAnswer_;
}

void FakePlatform::RemoveIdleWatch() {
  Record(idleWatchInstalled_ ? "RemoveIdleWatch" : "RemoveIdleWatch, none installed");
  idleWatchInstalled_ = false;
}

void FakePlatform::UserInput() {
  Record("user: input at " + std::to_string(clock_.TickCount()));
  lastInput_ = clock_.TickCount();
}

std::vector<std::string> FakePlatform::LogStartingWith(std::string_view prefix) const {
  std::vector<std::string> lines;
  for (const std::string& line : log_) {
    if (line.starts_with(prefix)) lines.push_back(line);
  }
  return lines;
}

bool FakePlatform::Logged(std::string_view line) const {
  return std::find(log_.begin(), log_.end(), line) != log_.end();
}

}  // namespace horalux
