// Loading clock designs into the main window, and following the clock queue.

#include <filesystem>

#include "design/ClockDesign.h"
#include "design/Palette.h"
#include "resources/StringTable.h"
#include "shell/ClockFileStream.h"
#include "shell/ClockWindow.h"

namespace horalux {

void ClockWindow::LoadClock(const std::string& name) {
  const CursorShape previous = BeginWait();
  design_.reset();

  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::path(name), ec)) {
    StopIdleWatch();
    if (changeTimerOn_) window_->KillTimer(kChangeTimer);
    platform_.MessageBox(window_, LoadString(IDS_MISSING_CLOCK_FILE, 140),
                         LoadString(IDS_CAPTION_ERROR, 140), MessageBoxStyle::IconStop);
    EndWait(previous);
    return;
  }

  window_->SetCaption(titles_[1] + " - " + name);
  ClockFileStream stream(platform_, name, IDS_INVALID_CLOCK_FILE, IDS_CAPTION_ERROR);
  design_ = stream.ReadDesign();
  if (stream.Status() == 0 && design_) {
    // The loader refuses indices outside the Palette, so there is a colour.
    window_->SetBackgroundColor(PaletteColor(design_->BackgroundIndex()).value_or(Palette()[0]));
  } else {
    // The stream has said what is wrong; the window shows its old
    // background without a clock.
    design_.reset();
    window_->InvalidateRect(std::nullopt, true);
  }
  EndWait(previous);
}

void ClockWindow::ChangeClock(const std::string& name) {
  const CursorShape previous = BeginWait();
  LoadClock(name);
  if (design_) {
    design_->SetupHands(*window_, platform_);
    design_->Resize(*window_);
    window_->InvalidateRect(std::nullopt, true);
  }
  EndWait(previous);
}

void ClockWindow::StopIdleWatch() {
  platform_.RemoveIdleWatch();
  if (idleTimerOn_) window_->KillTimer(kIdleTimer);
}

void ClockWindow::LoadQueue() {
  const std::filesystem::path directory = std::filesystem::current_path();
  // A queue file that cannot be made reads as empty, and screen-saver mode
  // keeps the design on show: nothing to interrupt it with.
  static_cast<void>(CreateQueueFile(directory));
  queue_.Load(directory / kQueueFileName);
  queueEmpty_ = queue_.Empty();
  settings_.QueuePosition = queue_.CheckedPosition(settings_.QueuePosition);
}

void ClockWindow::NextQueueClock() {
  const std::int16_t position = queue_.CheckedPosition(settings_.QueuePosition);
  ChangeClock(queue_.NameAt(position) + ".clk");
  settings_.QueuePosition = queue_.Next(position);
}

}  // namespace horalux
