// Loading clock designs into the main window, and following the clock queue.

#include <filesystem>

#include "design/ClockDesign.h"
#include "design/Palette.h"
#include "resources/StringTable.h"
#include "shell/ClockFileStream.h"
#include "shell/ClockWindow.h"
#include "shell/WorkingDirectory.h"

namespace horalux {

void ClockWindow::LoadClock(const std::string& name) {
  const CursorShape previous = BeginWait();
  design_.reset();

  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::path(name), ec)) {
    StopIdleWatch();
    if (changeTimerOn_) window_->KillTimer(kChangeTimer);
    platform_.MessageBox(window_, LoadString(IDS_MISSING_CLOCK_FILE, kMessageLimit),
                         LoadString(IDS_CAPTION_ERROR, kMessageLimit), MessageBoxStyle::IconStop);
    EndWait(previous);
    return;
  }

  window_->SetCaption(Title(IDS_TITLE_CLOCK) + " - " + name);
  design_ = ReadDesignFile(name);
  if (design_) {
    SetDesignBackground();
  } else {
    // The stream has said what is wrong; the window shows its old
    // background without a clock.
    design_.reset();
    window_->InvalidateRect(std::nullopt, true);
  }
  EndWait(previous);
}

std::unique_ptr<ClockDesign> ClockWindow::ReadDesignFile(const std::string& name) {
  ClockFileStream stream(platform_, name, IDS_INVALID_CLOCK_FILE, IDS_CAPTION_ERROR);
  std::unique_ptr<ClockDesign> design = stream.ReadDesign();
  // A design read only in part is of no use.
  if (stream.Status() != 0) design.reset();
  return design;
}

void ClockWindow::SetDesignBackground() {
  // The loader refuses indices outside the Palette, so there is a colour.
  window_->SetBackgroundColor(PaletteColor(design_->BackgroundIndex()).value_or(Palette()[0]));
}

bool ClockWindow::ChangeClockIfItLoads(const std::string& name) {
  const CursorShape previous = BeginWait();
  std::unique_ptr<ClockDesign> design;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::path(name), ec)) {
    platform_.MessageBox(window_, LoadString(IDS_MISSING_CLOCK_FILE, kMessageLimit),
                         LoadString(IDS_CAPTION_ERROR, kMessageLimit), MessageBoxStyle::IconStop);
  } else {
    design = ReadDesignFile(name);
  }
  if (!design) {
    // The stream or the message above has told the user; the clock on show
    // stays, with its caption and background.
    EndWait(previous);
    return false;
  }
  design_ = std::move(design);
  window_->SetCaption(Title(IDS_TITLE_CLOCK) + " - " + name);
  SetDesignBackground();
  design_->SetupHands(*window_, platform_);
  design_->Resize(*window_);
  window_->InvalidateRect(std::nullopt, true);
  RefreshIcon();
  EndWait(previous);
  return true;
}

void ClockWindow::ChangeClock(const std::string& name) {
  const CursorShape previous = BeginWait();
  LoadClock(name);
  if (design_) {
    design_->SetupHands(*window_, platform_);
    design_->Resize(*window_);
    window_->InvalidateRect(std::nullopt, true);
    RefreshIcon();
  }
  EndWait(previous);
}

void ClockWindow::StopIdleWatch() {
  platform_.RemoveIdleWatch();
  if (idleTimerOn_) window_->KillTimer(kIdleTimer);
}

void ClockWindow::LoadQueue() {
  const auto usable = WorkingFolderUsable();
  if (!usable) {
    // The clock still runs, with its defaults, an empty queue and no
    // settings to save at the end; the user should know why.
    platform_.MessageBox(nullptr,
                         "The clock cannot use its folder: " + usable.error() +
                             ". horal.dat and horalux.que cannot be read or written.",
                         LoadString(IDS_CAPTION_ERROR, kMessageLimit),
                         MessageBoxStyle::IconExclamation);
    queue_ = ClockQueue{};
  } else {
    // A queue file that cannot be made reads as empty, and screen-saver mode
    // keeps the design on show: nothing to interrupt it with.
    // By name in the working folder, not by a path of it, which may be too
    // long to open.
    static_cast<void>(CreateQueueFile({}));
    const auto directory = CurrentDirectory();
    const std::filesystem::path shown =
        directory ? *directory / kQueueFileName : std::filesystem::path(kQueueFileName);
    if (auto loaded = queue_.Load(kQueueFileName, shown); !loaded) {
      platform_.MessageBox(nullptr, "The clock queue cannot be used: " + loaded.error() + ".",
                           LoadString(IDS_CAPTION_WARNING, kMessageLimit),
                           MessageBoxStyle::IconExclamation);
    }
  }
  queueEmpty_ = queue_.Empty();
  settings_.QueuePosition = queue_.CheckedPosition(settings_.QueuePosition);
}

void ClockWindow::NextQueueClock() {
  const std::int16_t position = queue_.CheckedPosition(settings_.QueuePosition);
  ChangeClock(queue_.NameAt(position) + ".clk");
  settings_.QueuePosition = queue_.Next(position);
}

}  // namespace horalux
