// Screen-saver mode of the main window. After SaverDelay minutes without
// input anywhere on the desktop, the window covers its screen without its
// title bar and shows the clocks of the queue one after another, every
// SaverChangeTime seconds, until the next key press, click, or mouse move
// more than two seconds after the start. Then it is put back as it was,
// with the user's own clock.
//
// All times are tick counts in milliseconds; differences are taken in
// 32-bit arithmetic and compared as signed values, so that the 2^32 wrap
// of the count changes nothing.

#include "resources/DialogTemplates.h"
#include "resources/StringTable.h"
#include "shell/ClockWindow.h"
#include "timekeeping/SaverDialog.h"

namespace horalux {

namespace {

// Input the idle source saw this long after the mode began ends it, as a
// mouse move on the window does: the source cannot tell a key from a
// jolted mouse, nor the window's own changes at the start from input.
constexpr std::int32_t kSaverGraceMs = 2000;

}  // namespace

void ClockWindow::NoteWindowInput() { windowInputTick_ = platform_.TickCount(); }

void ClockWindow::CheckIdle() {
  if (queueEmpty_) {
    // Idle watching stops with the warning, so it comes once per run.
    StopIdleWatch();
    platform_.MessageBox(window_, LoadString(IDS_EMPTY_QUEUE, kMessageLimit),
                         LoadString(IDS_CAPTION_WARNING, kMessageLimit),
                         MessageBoxStyle::IconExclamation);
    return;
  }
  if (settings_.SaverDelay <= 0) return;
  const std::uint32_t now = platform_.TickCount();
  const std::uint32_t sourceInput = platform_.LastInputTick();
  if (saverActive_) {
    // Input that went to another window, or to a box of ours, reaches the
    // idle source but not this window: it ends the mode all the same. Both
    // times are taken as distances back from now, so that a last input
    // weeks old is never mistaken for one after the start.
    const std::uint32_t sinceInput = now - sourceInput;
    const std::uint32_t sinceStart = now - saverStartTick_;
    if (sinceStart > static_cast<std::uint32_t>(kSaverGraceMs) &&
        sinceInput < sinceStart - static_cast<std::uint32_t>(kSaverGraceMs)) {
      LeaveSaverMode();
    }
    return;
  }
  // The later of the source's last input and the window's, taken on the
  // distance back from now so that it holds across the 2^32 wrap. A source
  // that says the user has been idle all along (a monitor stuck at its
  // largest value) then cannot bring the mode back right after the input
  // that ended it.
  std::uint32_t lastInput = sourceInput;
  if (windowInputTick_ && now - *windowInputTick_ < now - sourceInput)
    lastInput = *windowInputTick_;
  const auto idle = static_cast<std::int32_t>(now - lastInput);
  // The mode begins only when the idle time is past the delay.
  if (idle <= settings_.SaverDelayMs()) return;
  // Never over a box of ours: its input would be taken by the box, and the
  // mode could not be left.
  if (platform_.ModalOpen()) return;
  // Nor while another program keeps the screen awake or is full screen;
  // until the desktop has answered, the next check asks again.
  if (platform_.ScreenSaverHold() != SaverHold::None) return;
  EnterSaverMode();
}

void ClockWindow::EnterSaverMode() {
  saverActive_ = true;
  savedRect_ = Rect{settings_.WindowX, settings_.WindowY, settings_.WindowX + settings_.WindowWidth,
                    settings_.WindowY + settings_.WindowHeight};
  settings_.WasMinimized = window_->IsIconic();
  // A maximised window leaves the desktop's panels showing; the full-screen
  // state covers the window's screen. Its WM_MOVE and WM_SIZE make the
  // window fields of the settings follow it.
  window_->Show(ShowCommand::FullScreen);
  // TitleBar keeps the user's choice, for the way back.
  HideTitleBar();
  NextQueueClock();
  // The whole change time, up to the 99 seconds the dialog accepts.
  changeTimerOn_ = window_->SetTimer(kChangeTimer, settings_.SaverChangePeriodMs());
  saverStartTick_ = platform_.TickCount();
}

void ClockWindow::LeaveSaverMode() {
  if (!saverActive_) return;
  saverActive_ = false;
  if (changeTimerOn_) window_->KillTimer(kChangeTimer);
  if (settings_.TitleBar) ShowTitleBar();
  // Out of the full-screen state first: moved while in it, the window would
  // stay full screen, or keep a maximised state it did not have before.
  if (window_->IsZoomed()) window_->Show(ShowCommand::Restore);
  window_->MoveWindow(savedRect_.left, savedRect_.top, savedRect_.Width(), savedRect_.Height(),
                      true);
  if (settings_.WasMinimized) {
    settings_.WasMinimized = false;
    // Back to an icon, which is restored later to the rectangle it had.
    window_->PostMessage(MsgMinimize);
  }
  ChangeClock(settings_.ClockFileName());
}

void ClockWindow::KeepSettingsFromBeforeSaverMode() {
  // The next start opens the user's own window, not one the size of the
  // screen; WasMinimized still says what it was when the mode began.
  settings_.WindowX = static_cast<std::int16_t>(savedRect_.left);
  settings_.WindowY = static_cast<std::int16_t>(savedRect_.top);
  settings_.WindowWidth = static_cast<std::int16_t>(savedRect_.Width());
  settings_.WindowHeight = static_cast<std::int16_t>(savedRect_.Height());
}

void ClockWindow::ScreenSaverSettings() {
  SaverDialog dialog(settings_);
  platform_.RunDialog(nullptr, ScreenSaverBox(), dialog);
}

}  // namespace horalux
