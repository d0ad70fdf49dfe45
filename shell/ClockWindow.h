#pragma once

// The main window of the clock: it owns the design on show, the settings
// record of the run, the clock queue and the window's timers, and answers
// the window's messages and menu commands. Start-up and shutdown follow a
// fixed order: the constructor reads the settings and the queue, the set-up
// step loads the design and starts the timers, and the destruction of the
// window stops the timers and writes horal.dat.
//
// The behaviour is spread over a few files by concern: ClockWindow.cpp holds
// start-up, the message table, painting and shutdown; ClockLoading.cpp
// loading designs and following the queue; WindowModes.cpp the window modes
// and menu commands; TimeSetting.cpp the Set Time and Set Alarm commands
// and the start-up drift correction; ScreenSaver.cpp the screen-saver mode;
// SessionEnd.cpp the desktop session that may end.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/Platform.h"
#include "framework/Window.h"
#include "hands/AlarmRinger.h"
#include "hands/AlarmSchedule.h"
#include "resources/StringTable.h"
#include "shell/ClockQueue.h"
#include "shell/Settings.h"
#include "timekeeping/TimeService.h"

namespace horalux {

class SetTimeDialog;

class ClockDesign;

// The timers of the main window.
inline constexpr int kTickTimer = 100;
inline constexpr int kIdleTimer = 200;
inline constexpr int kChangeTimer = 300;
// Writes horal.dat soon after the settings change (see SettingsSaving.cpp).
inline constexpr int kSaveTimer = 500;
// One shot at the moment the alarm falls due, for a minimised clock, whose
// tick comes once a minute.
inline constexpr int kAlarmTimer = 600;

// Window styles with and without the title bar.
inline constexpr std::uint32_t kStyleWithTitleBar = WS_VISIBLE | WS_OVERLAPPEDWINDOW;  // 0x10CF0000
inline constexpr std::uint32_t kStyleWithoutTitleBar = WS_VISIBLE | WS_BORDER | WS_THICKFRAME;
static_assert(kStyleWithTitleBar == 0x10CF0000 && kStyleWithoutTitleBar == 0x10840000);
// The pixels the window grows when its title bar is hidden: the move that
// makes it lay itself out anew without caption and menu makes it this much
// taller, and showing the title bar again takes them back. A window made
// for a saved size without title bar is made this much shorter.
inline constexpr int kTitleBarToggleGrowth = 1;
// The pixels a maximised window stays short of the height the system gives.
inline constexpr int kMaximisedHeightShortfall = 1;

struct ClockWindowOptions {
  // The command-line arguments after the program name; the first one names
  // a design file that replaces the saved clock.
  std::vector<std::string> arguments;
  // Where the help documents lie.
  std::filesystem::path documentsDirectory;
};

class ClockWindow final : public WindowProcedure {
 public:
  ClockWindow(Platform& platform, ClockWindowOptions options);
  ~ClockWindow() override;
  ClockWindow(const ClockWindow&) = delete;
  ClockWindow& operator=(const ClockWindow&) = delete;

  // What the window is created with: position, outer size, menu, topmost.
  const WindowAttributes& Attributes() const { return attributes_; }

  // WindowProcedure.
  void SetupWindow(Window& window) override;
  std::optional<std::intptr_t> HandleMessage(const Message& message) override;
  void Paint(DrawingSurface& dc, const Rect& paintRect) override;
  void Destroyed() override;

  // State, for the platform layer and the tests.
  const Settings& CurrentSettings() const { return settings_; }
  Settings& MutableSettings() { return settings_; }
  const ClockDesign* Design() const { return design_.get(); }
  const ClockQueue& Queue() const { return queue_; }
  bool QueueEmpty() const { return queueEmpty_; }
  bool SaverActive() const { return saverActive_; }
  const AlarmRinger& Ringer() const { return ringer_; }
  const AlarmSchedule& Schedule() const { return alarm_; }

  // Clock loading and the queue.
  void LoadClock(const std::string& name);
  void ChangeClock(const std::string& name);
  void StopIdleWatch();
  void LoadQueue();
  void NextQueueClock();

  // Writes horal.dat now, holding what an exit would write now; false
  // after the user has been told why it could not be written. Settings
  // that change are written by themselves soon after; this is for a change
  // that must be on the disk before the next step (a move of the system
  // clock, say).
  bool SaveSettingsNow();

  // Window modes.
  void HideTitleBar();
  void ShowTitleBar();
  void UpdateTickRate();
  std::string IconDateText();
  // The bookkeeping of the window fields of the settings (WM_MOVE, WM_SIZE):
  // the window rectangle, except while the window is an icon, whose fields
  // stay those of the rectangle it is restored to, so that a clock ended
  // minimised comes back at the size the user gave it.
  void RecordWindowPlace();
  void RecordWindowSize();
  // The main menu as a popup (right button, Shift+F10, Menu key), in every
  // mode but the screen saver's: the input that ends that mode does only
  // that. NoteInputBeforeMenu runs for the button or key before the mode
  // may end.
  void NoteInputBeforeMenu();
  void OnContextMenu(std::intptr_t lParam);

 private:
  std::optional<std::intptr_t> OnCommand(int id);
  // A button, key or mouse move in the window.
  void OnInput(MessageId id);
  // WM_NCHITTEST: the default answer; the flashing caption stops.
  std::intptr_t OnHitTest(const Message& message);
  void OnTimer(int id);
  void OnSize();
  void OnTick();
  // The alarm fell due: it rings, and a desktop note says so (AlarmRinging.cpp).
  void RingAlarm();
  // The note's Stop: the beeps end and the caption stops flashing.
  void StopAlarm();
  // Following the design file as it is recompiled (DesignFollowing.cpp):
  // watching ClockFile, and loading it anew when it changed.
  void FollowDesignFile();
  void OnDesignFileChanged();
  void ArmTickTimer();
  void OnTimeChange(TimeChange change);

  // Following moves of the wall clock (TimeChange.cpp).
  // The hands, the minimised caption and the icon as the clock reads now,
  // and the tick timer set afresh to the clock's seconds.
  void ShowTimeNow();
  // Whether the wall clock moved other than the tick count since the last
  // look: a step or a sleep that no message told of. Takes the new look.
  bool WallClockJumped();
  void TakeClockLook();
  // Rings what fell due, reports what was skipped too long ago; after a
  // move of the clock (cause) works out the next due time afresh.
  void CatchUpAlarm(std::optional<TimeChange> cause);
  void Ring(int times);
  // The alarm settings changed: the next due time from now.
  void AlarmSettingsChanged();
  // Minimised, an alarm due before the next tick gets a timer on the
  // second of its own, which rings it in its second.
  void ArmAlarmTimer();
  void ReportMissedAlarm(std::int64_t local, bool asleep);
  // The minimised caption, made again when its date is no longer today's.
  void UpdateIconCaption();
  std::int64_t NowSeconds();
  void Shutdown();
  std::intptr_t OnQueryEndSession();

  // Menu commands.
  void NewClock();
  void ToggleSecondHand();
  void ToggleAlwaysOnTop();
  void ToggleUsDate();
  void Toggle24Hour();
  void OpenHelpDocument(const char* name);
  void ReportHelpNotShown(const std::filesystem::path& document);
  void About();
  // The Set Time, Set Alarm and Screen Saver dialogs.
  void SetTime();
  void SetAlarm();
  void ScreenSaverSettings();

  // Setting the clock: the start-up drift correction, and horal.dat written
  // as soon as the clock has moved.
  void ApplyStartupCorrection();
  // Writes horal.dat at once; false after telling the user it failed.
  bool SaveAfterClockMoved();
  // The wall clock moved (WM_TIMECHANGE): the drift correction learns
  // whether it was its own step or someone else's.
  void TimeChanged(std::uintptr_t change);
  // Someone else moved the clock, or a step of its own landed with
  // nothing learned from it.
  void ClockMovedUnlearned();
  // Tells the user of the start-up correction once: a desktop
  // notification where one can be shown, else a box.
  void TellOfCorrection(const std::string& text);
  // The open Set Time dialog's fields follow the clock.
  void FollowOpenSetTime();

  // Settings that change reach horal.dat within two seconds, so that a
  // crash, a kill or a lost display costs at most that much. After every
  // message the record an exit would write is compared with the last one
  // written; one that differs arms a single timer, and its expiry writes
  // it. Nothing wakes while nothing changes.
  Settings RecordToKeep() const;
  void SaveSoonIfChanged();
  void OnSaveTimer();
  // Runs SaveSoonIfChanged when a message has been handled.
  struct SaveWhenChanged {
    ClockWindow& window;
    ~SaveWhenChanged() { window.SaveSoonIfChanged(); }
  };

  // Screen-saver mode.
  void CheckIdle();
  void EnterSaverMode();
  void LeaveSaverMode();
  // For a window closed during the mode: the window fields and WasMinimized
  // as they were before it, not those of the full screen.
  void KeepSettingsFromBeforeSaverMode();
  // Input that reached the window: it counts as input even where the idle
  // source does not see it (a source stuck at a huge idle time).
  void NoteWindowInput();

  // The set-up step's design: the one named on the command line when it
  // loads, which then becomes ClockFile; otherwise, after a box that names
  // the file, the saved one, so that a mistyped name does not break every
  // later start.
  void LoadStartupClock();
  // The design in the file named on the command line, or none after a box
  // naming the file and what is wrong with it.
  std::unique_ptr<ClockDesign> ReadCommandLineDesign(const std::string& name);

  // Stores a design file name as ClockFile: as given when it fits, else
  // relative to the current directory when that fits. Tells the user and
  // returns false when neither fits.
  bool StoreClockFile(const std::string& path);
  // The name StoreClockFile would store, or none after telling the user.
  std::optional<std::string> ClockFileNameFor(const std::string& path);
  // Reads a design file; none after the stream has told the user what is
  // wrong with it.
  std::unique_ptr<ClockDesign> ReadDesignFile(const std::string& name);
  void SetDesignBackground();
  // ChangeClock for a design the user picked: when the file is missing or
  // does not load, the user is told and the clock on show stays as it was.
  // Whether the new design is on show.
  bool ChangeClockIfItLoads(const std::string& name);
  std::string NormalCaption() const;
  // Brings the window's icon up to date, except in screen-saver mode.
  void RefreshIcon();
  CursorShape BeginWait();
  void EndWait(CursorShape previous);

  Platform& platform_;
  ClockWindowOptions options_;
  WindowAttributes attributes_;
  Window* window_ = nullptr;

  // The window's state. The members are made in this order and destroyed in
  // the reverse: steps_ takes platform_, made before it, and lifetime_, the
  // last, goes first, so that an answer that comes while the rest goes finds
  // the window gone.
  std::unique_ptr<ClockDesign> design_;
  MenuHandle savedMenu_ = 0;
  bool saverActive_ = false;
  // The minute of the day the icon was last brought up to date at.
  int iconMinute_ = -1;
  bool queueEmpty_ = false;
  std::uint32_t saverStartTick_ = 0;
  // The tick of the window's last key, click or mouse move, if any.
  std::optional<std::uint32_t> windowInputTick_;
  ClockQueue queue_;
  Rect savedRect_{};  // x, y, width, height kept as left, top, right, bottom

  Settings settings_;
  bool tickTimerOn_ = false;
  SecondTimerPace tickPace_ = SecondTimerPace::EverySecond;
  bool idleTimerOn_ = false;
  bool changeTimerOn_ = false;
  bool destroyed_ = false;
  // The last button or key came while the screen saver was off.
  bool menuMayOpen_ = true;
  // The user was told that this desktop keeps no window on top.
  bool toldNotOnTop_ = false;
  bool saveTimerOn_ = false;
  // The last record written, and the last one tried (the same unless that
  // write failed, which is then not tried again until the record changes);
  // at start the record as read.
  SettingsImage lastWritten_{};
  SettingsImage lastTried_{};
  // The last failure the user was told of, so that one cause gives one box.
  std::string lastSaveFailure_;
  AlarmRinger ringer_;
  // The design file followed, and the last fault told about it.
  std::string followedFile_;
  std::string designReport_;
  // What the alarm note's Stop button reports.
  static constexpr const char* kStopAlarmAction = "stop";
  // Lives as long as the window procedure: callbacks that may come after it
  // check it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  AlarmSchedule alarm_;
  bool alarmTimerOn_ = false;
  // The wall clock (ms since 1970 UTC) and the tick count at the last look,
  // to tell a step of the clock from time passing.
  std::int64_t lookWallMs_ = 0;
  std::uint32_t lookTick_ = 0;
  std::string iconCaption_;
  // Title string id (IDS_TITLE .. IDS_TITLE_SPARE2), as loaded at start.
  const std::string& Title(int id) const { return titles_[id - IDS_TITLE]; }
  std::string titles_[kTitleCount];
  // Every move of the system clock goes through here, one at a time.
  ClockSteps steps_{platform_};
  SetTimeDialog* openSetTime_ = nullptr;
  // Answers that come from the platform's loop after the window went find
  // this gone.
  std::shared_ptr<char> lifetime_ = std::make_shared<char>();
};

}  // namespace horalux
