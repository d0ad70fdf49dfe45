#include "shell/ClockWindow.h"

#include <filesystem>

#include "design/ClockDesign.h"
#include "design/ObjectStream.h"
#include "framework/DateCalc.h"
#include "resources/MainMenu.h"
#include "resources/StringTable.h"
#include "shell/WindowPlacement.h"
#include "shell/WorkingDirectory.h"

namespace horalux {

ClockWindow::ClockWindow(Platform& platform, ClockWindowOptions options)
    : platform_(platform), options_(std::move(options)) {
  for (int i = 0; i < kTitleCount; ++i) titles_[i] = LoadString(IDS_TITLE + i, kTitleLimit);
  attributes_.className = Title(IDS_TITLE);
  attributes_.caption = Title(IDS_TITLE);

  const auto stored = LoadSettings();
  settings_ = stored ? stored->value_or(Settings{}) : Settings{};
  lastWritten_ = lastTried_ = EncodeSettings(settings_);
  // The saved place is held to the screens there are now, and told to the
  // platform before anything is shown, so that the messages below open
  // where the clock will.
  const Rect place = PlaceOnScreens(
      Rect{settings_.WindowX, settings_.WindowY, settings_.WindowX + settings_.WindowWidth,
           settings_.WindowY + settings_.WindowHeight},
      platform_.ScreenRects());
  platform_.AnnounceMainWindow(place);
  if (!stored) {
    // A damaged horal.dat is replaced by the defaults at the next exit; say
    // so now rather than lose the user's settings without a word.
    platform_.MessageBox(nullptr,
                         "The settings in " + stored.error().path + " could not be used (" +
                             stored.error().reason + "); the clock starts with its defaults.",
                         LoadString(IDS_CAPTION_WARNING, kMessageLimit),
                         MessageBoxStyle::IconExclamation);
  } else if (!*stored) {
    // Without a current directory there is no queue to make; LoadQueue says
    // so below.
    if (WorkingFolderUsable()) {
      if (auto made = CreateQueueFile({}); !made) {
        platform_.MessageBox(
            nullptr, "The clock queue file could not be made: " + made.error() + ".",
            LoadString(IDS_CAPTION_ERROR, kMessageLimit), MessageBoxStyle::IconExclamation);
      }
    }
  }

  attributes_.x = place.left;
  attributes_.y = place.top;
  attributes_.width = place.Width();
  attributes_.height = place.Height();
  // Without its title bar the window is taller than with it (see
  // HideTitleBar), and so is the size saved from it. It is made with its
  // title bar, shorter by as much, so that hiding the title bar in the set-up
  // step gives back the saved size instead of growing it at every start.
  if (!settings_.TitleBar && !settings_.WasMinimized) attributes_.height -= kTitleBarToggleGrowth;
  attributes_.style = WS_OVERLAPPEDWINDOW;
  attributes_.menu = MainMenu().name;
  // Created topmost whatever AlwaysOnTop says; the set-up step takes the
  // window out of the band when the setting is off.
  attributes_.exStyle |= WS_EX_TOPMOST;
  idleTimerOn_ = false;
  changeTimerOn_ = false;
  saverActive_ = false;
  savedRect_ = {};
  LoadQueue();
}

ClockWindow::~ClockWindow() = default;

void ClockWindow::SetupWindow(Window& window) {
  window_ = &window;
  const CursorShape previous = BeginWait();

  ApplyStartupCorrection();
  // The three stream types of design files (object list, string list,
  // design) are registered once, the first time this is asked for.
  DesignStreamTypes();

  LoadStartupClock();
  if (design_) design_->SetupHands(window, platform_);
  FollowDesignFile();

  TakeClockLook();
  AlarmSettingsChanged();
  savedMenu_ = window.LoadMenu(MainMenu().name);
  ArmTickTimer();

  window.CheckMenuItem(IDM_SECOND_HAND, settings_.SecondHand);
  window.CheckMenuItem(IDM_TITLE_BAR, true);
  window.CheckMenuItem(IDM_ALWAYS_ON_TOP, settings_.AlwaysOnTop);
  if (!settings_.AlwaysOnTop) window.PostMessage(MsgNotTopmost);
  window.CheckMenuItem(IDM_US_DATE, settings_.UsDate);
  window.CheckMenuItem(IDM_24_HOUR, settings_.Use24Hour);

  if (settings_.SaverDelay > 0) idleTimerOn_ = window.SetTimer(kIdleTimer, 1000);
  if (idleTimerOn_) platform_.InstallIdleWatch();

  if (settings_.WasMinimized) {
    // Made at the saved rectangle, the window is restored to it later.
    window.PostMessage(MsgMinimize);
  } else if (!settings_.TitleBar) {
    HideTitleBar();
  }
  EndWait(previous);
}

void ClockWindow::LoadStartupClock() {
  if (!options_.arguments.empty()) {
    if (const std::optional<std::string> name = ClockFileNameFor(options_.arguments.front())) {
      if (std::unique_ptr<ClockDesign> design = ReadCommandLineDesign(*name)) {
        design_ = std::move(design);
        window_->SetCaption(Title(IDS_TITLE_CLOCK) + " - " + *name);
        SetDesignBackground();
        StoreClockFile(*name);
        return;
      }
    }
  }
  LoadClock(settings_.ClockFileName());
}

std::unique_ptr<ClockDesign> ClockWindow::ReadCommandLineDesign(const std::string& name) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::path(name), ec)) {
    platform_.MessageBox(window_, LoadString(IDS_MISSING_CLOCK_FILE, kMessageLimit) + "\n\n" + name,
                         LoadString(IDS_CAPTION_ERROR, kMessageLimit), MessageBoxStyle::IconStop);
    return nullptr;
  }
  // Read as the clock's own stream reads it, the parts the clock never uses
  // dropped; the failure is told here, with the file's name.
  LoadedDesign loaded = LoadDesignFile(name, UnusedParts::Drop);
  if (!loaded) {
    const StreamError& error = loaded.error();
    const std::string where =
        error.offset ? name + ", offset " + std::to_string(*error.offset) : name;
    platform_.MessageBox(
        window_,
        LoadString(IDS_INVALID_CLOCK_FILE, kMessageLimit) + "\n\n" + where + ": " + error.what,
        LoadString(IDS_CAPTION_ERROR, kMessageLimit), MessageBoxStyle::IconExclamation);
    return nullptr;
  }
  return std::move(*loaded);
}

std::optional<std::intptr_t> ClockWindow::HandleMessage(const Message& message) {
  if (window_ == nullptr || destroyed_) return std::nullopt;
  const SaveWhenChanged saveWhenChanged{*this};
  Window& window = *window_;
  switch (message.id) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_MOUSEMOVE:
      NoteWindowInput();
      OnInput(message.id);
      return 0;
    case WM_CONTEXTMENU:
      OnContextMenu(message.lParam);
      return 0;
    case WM_GETMINMAXINFO:
      if (message.minMax != nullptr) {
        message.minMax->minTrackSize = {80, 80};
        message.minMax->maxSize.y -= kMaximisedHeightShortfall;
      }
      return 0;
    case WM_MOVE:
      RecordWindowPlace();
      return 0;
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_NCHITTEST:
      return OnHitTest(message);
    case WM_TIMER:
      OnTimer(static_cast<int>(message.wParam));
      return 0;
    case WM_COMMAND:
      return OnCommand(static_cast<int>(message.wParam));
    case WM_TIMECHANGE:
      OnTimeChange(static_cast<TimeChange>(message.wParam));
      return 0;
    case WM_QUERYENDSESSION:
      return OnQueryEndSession();
    case WM_FILECHANGE:
      OnDesignFileChanged();
      return 0;
    case MsgNotTopmost:
      window.SetTopmost(false);
      return 0;
    case MsgMinimize:
      window.Show(ShowCommand::Minimize);
      return 0;
    default:
      return std::nullopt;
  }
}

void ClockWindow::OnInput(MessageId id) {
  switch (id) {
    case WM_LBUTTONDOWN:
      if (saverActive_) {
        LeaveSaverMode();
      } else if (!settings_.TitleBar) {
        ShowTitleBar();
      }
      break;
    case WM_MOUSEMOVE:
      if (static_cast<std::int32_t>(platform_.TickCount() - (saverStartTick_ + 2000)) > 0) {
        LeaveSaverMode();
      }
      break;
    default:
      NoteInputBeforeMenu();
      LeaveSaverMode();
      break;
  }
}

std::intptr_t ClockWindow::OnHitTest(const Message& message) {
  const std::intptr_t result = window_->DefaultProcessing(message);
  if (settings_.AlarmFlashing) {
    settings_.AlarmFlashing = false;
    // Flashing leaves the caption in either state; a second flip puts it
    // back to normal when the first one inverted it.
    if (window_->FlashWindow(true)) window_->FlashWindow(true);
  }
  return result;
}

std::optional<std::intptr_t> ClockWindow::OnCommand(int id) {
  switch (id) {
    case IDM_NEW_CLOCK:
      NewClock();
      break;
    case IDM_EXIT:
      window_->Destroy();
      break;
    case IDM_SET_TIME:
      SetTime();
      break;
    case IDM_SET_ALARM:
      SetAlarm();
      break;
    case IDM_SECOND_HAND:
      ToggleSecondHand();
      break;
    case IDM_TITLE_BAR:
      if (settings_.TitleBar) {
        settings_.TitleBar = false;
        HideTitleBar();
      }
      break;
    case IDM_ALWAYS_ON_TOP:
      ToggleAlwaysOnTop();
      break;
    case IDM_US_DATE:
      ToggleUsDate();
      break;
    case IDM_24_HOUR:
      Toggle24Hour();
      break;
    case IDM_SCREEN_SAVER:
      ScreenSaverSettings();
      break;
    case IDM_HINTS:
      OpenHelpDocument("help.html");
      break;
    case IDM_CLOCK_DESCRIPTIONS:
      OpenHelpDocument("clocks.html");
      break;
    case IDM_RENDER_TOOL:
      OpenHelpDocument("horalux-render.html");
      break;
    case IDM_DESIGN_COMPILER:
      OpenHelpDocument("horalux-clkc.html");
      break;
    case IDM_ABOUT:
      About();
      break;
    default:
      return std::nullopt;
  }
  return 0;
}

void ClockWindow::OnTimer(int id) {
  switch (id) {
    case kTickTimer:
      OnTick();
      FollowOpenSetTime();
      break;
    case kIdleTimer:
      CheckIdle();
      break;
    case kChangeTimer:
      NextQueueClock();
      break;
    case kAlarmTimer:
      // Every second until the alarm's, which it rings; it ends once no
      // alarm is due before the next tick.
      CatchUpAlarm(std::nullopt);
      ArmAlarmTimer();
      break;
    case kSaveTimer:
      OnSaveTimer();
      break;
    case AlarmRinger::kTimerId:
      ringer_.OnTimer(*window_, platform_);
      break;
    default:
      break;
  }
}

void ClockWindow::OnTick() {
  const bool jumped = WallClockJumped();
  if (design_) {
    // The hands and the flashing only: the alarm is the schedule's, which
    // knows moments.
    const TickSettings tick{settings_.SecondHand, settings_.AlarmFlashing};
    design_->Tick(*window_, tick, platform_.Now());
  }
  if (window_->IsIconic()) UpdateIconCaption();
  // The icon shows no second hand: its picture can change only when the
  // minute does (the hour hand moves with the minutes).
  const DateTime now = platform_.Now();
  const int minute = now.hour * 60 + now.minute;
  // The window makes the first icon itself when it is first shown.
  if (window_->IsIconic() || (iconMinute_ >= 0 && minute != iconMinute_)) RefreshIcon();
  iconMinute_ = minute;
  // A step that no message told of (a platform that cannot watch for it)
  // is followed as one that was.
  CatchUpAlarm(jumped ? std::optional<TimeChange>(TIME_SET) : std::nullopt);
  ArmTickTimer();
}

void ClockWindow::RefreshIcon() {
  // In screen-saver mode the icon is on show nowhere, and the clocks of the
  // queue are not the user's design.
  if (!saverActive_) window_->UpdateIcon();
}

// The wall clock moved, the machine woke, or the zone changed: the clock
// shows the new time at once and the alarm follows it.
void ClockWindow::OnTimeChange(TimeChange change) {
  TimeChanged(change);
  TakeClockLook();
  ShowTimeNow();
  RefreshIcon();
  CatchUpAlarm(change);
}

// The tick comes just after each whole second of the wall clock (each whole
// minute while minimised): the platform keeps the timer on the second, and
// a late tick is followed by the next second's, so that the second hand
// neither skips nor repeats a second. The timer is set only when its pace
// changes.
void ClockWindow::ArmTickTimer() {
  const SecondTimerPace pace =
      window_->IsIconic() ? SecondTimerPace::EveryMinute : SecondTimerPace::EverySecond;
  if (!tickTimerOn_ || pace != tickPace_) {
    tickTimerOn_ = window_->SetSecondTimer(kTickTimer, pace);
    tickPace_ = pace;
  }
  ArmAlarmTimer();
}

void ClockWindow::OnSize() {
  const CursorShape previous = BeginWait();
  if (design_) design_->Resize(*window_);
  UpdateTickRate();
  RecordWindowSize();
  EndWait(previous);
}

void ClockWindow::Paint(DrawingSurface& dc, const Rect& paintRect) {
  if (window_ == nullptr) return;
  const Rect client = window_->ClientRect();
  if (window_->IsIconic()) {
    const int w = client.Width();
    const int h = client.Height();
    dc.MoveTo(0, 0);
    dc.LineTo(w - 1, 0);
    dc.LineTo(w - 1, h - 1);
    dc.LineTo(0, h - 1);
    dc.LineTo(0, 0);
  }
  if (design_) design_->Paint(*window_, dc, paintRect, settings_.SecondHand);
  window_->ValidateRect(client);
}

void ClockWindow::Destroyed() { Shutdown(); }

void ClockWindow::Shutdown() {
  if (destroyed_ || window_ == nullptr) return;
  destroyed_ = true;
  Window& window = *window_;
  if (tickTimerOn_) window.KillTimer(kTickTimer);
  if (alarmTimerOn_) window.KillTimer(kAlarmTimer);
  ringer_.Stop(window);
  design_.reset();
  if (saverActive_) {
    KeepSettingsFromBeforeSaverMode();
  } else {
    settings_.WasMinimized = window.IsIconic();
  }
  SaveSettingsNow();
  if (idleTimerOn_) {
    platform_.RemoveIdleWatch();
    window.KillTimer(kIdleTimer);
  }
}

CursorShape ClockWindow::BeginWait() { return platform_.SetCursor(CursorShape::Wait); }

void ClockWindow::EndWait(CursorShape previous) { platform_.SetCursor(previous); }

}  // namespace horalux
