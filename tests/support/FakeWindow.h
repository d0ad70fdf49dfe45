#pragma once

// The main window of the platform double. It keeps every piece of state a
// real window has and the program can observe (caption, style, menu and its
// check marks, geometry, timers, the invalid area), writes every call into
// the platform's call log, and delivers the messages a real window system
// would send, synchronously, through the window's procedure.
//
// Geometry. The screen is 1024 x 768. The outer rectangle is in screen
// coordinates; the client area lies inside a frame of kFrame pixels on every
// side, below a caption band of kCaptionBand pixels when the style has the
// whole of WS_CAPTION, and below a menu band of kMenuBand pixels while a menu
// is attached. A minimised window is an icon of kIconSize x kIconSize at the
// bottom left of the screen whose client area is the whole icon. A maximised
// window covers the maximum size and position that WM_GETMINMAXINFO leaves,
// by default the whole screen. A full-screen window covers the whole screen
// without frame or caption band (a menu band only while a menu is
// attached), is raised, counts as maximised, and stays where it is when the
// program moves it, as the window manager holds it, until it is restored.
//
// The input helpers (clicks, mouse moves, keys) are input the idle watch
// sees too: each tells the platform's UserInput first.
//
// Messages the window sends by itself, as a real one does:
// - WM_MOVE (lParam: client origin x | y << 16) when the client origin moves,
//   then WM_SIZE (wParam: SizeKind, lParam: client w | h << 16) when the
//   client size or the size kind changes: after MoveWindow, Show, SetMenu and
//   the user's moving and sizing. SetStyle alone sends neither; the next move
//   reports the new frame. The first Show of a window sends both.
// - WM_GETMINMAXINFO before it is maximised and while the user sizes it.
// - WM_NCHITTEST before every mouse message of the helpers below; the mouse
//   message follows only when the hit-test result is the client area.
// A change of the client size invalidates the whole client area with erase
// (the program's window class redraws on every size change) unless a
// MoveWindow asked for no repaint. Becoming visible invalidates it too.
//
// Painting. Invalid areas are kept as their union rectangle, clipped to the
// client area. The paint step (UpdateWindow, PaintNow, and the platform when
// its queue runs dry) runs only for a visible window: it takes the invalid
// area, marks it valid, erases it with the background colour if any
// invalidation asked for erasing, and hands a recording surface to the
// procedure's Paint.
//
// Timers are scheduled on the platform's clock: a timer of period P set at
// time t fires at t + P, t + 2P, ...; setting it again starts it again.
// Periods below 10 ms are taken as 10 ms, the desktop's own lower limit.
// A timer on the second (SetSecondTimer) fires at each whole second (or
// whole minute) of the double's wall clock, exactly on it: the double's
// expiries are never early, and the next one is found from the wall clock
// after each, so a clock set in between is followed from then on.
//
// Destroy calls the procedure's Destroyed once; during that call the window
// still answers as before. Afterwards it delivers nothing, its timers and
// queued messages are gone, and its state stays readable for the tests.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/Window.h"

namespace horalux {

class FakePlatform;

// The hit-test codes the double's default processing returns.
constexpr std::intptr_t HTNOWHERE = 0;
constexpr std::intptr_t HTCLIENT = 1;
constexpr std::intptr_t HTCAPTION = 2;
constexpr std::intptr_t HTMENU = 5;
constexpr std::intptr_t HTBORDER = 18;

// Packs two 16-bit values as the lParam of a message.
constexpr std::intptr_t MakeLParam(int low, int high) {
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(low) & 0xFFFFu) |
                                    ((static_cast<std::uint32_t>(high) & 0xFFFFu) << 16));
}

// One run of the paint step.
struct PaintRecord {
  Rect paintRect;
  bool erased = false;
  std::vector<std::string> lines;  // in the form of RecordingSurface
};

class FakeWindow final : public Window {
 public:
  static constexpr int kScreenWidth = 1024;
  static constexpr int kScreenHeight = 768;
  static constexpr int kFrame = 4;
  static constexpr int kCaptionBand = 20;
  static constexpr int kMenuBand = 20;
  static constexpr int kIconSize = 36;
  static constexpr Rect kIconRect{0, kScreenHeight - kIconSize, kIconSize, kScreenHeight};
  static constexpr unsigned kMinimumTimerPeriod = 10;
  // What the window system fills in before it sends WM_GETMINMAXINFO.
  static constexpr MinMaxInfo kDefaultMinMax{
      {kScreenWidth, kScreenHeight},
      {0, 0},
      {112, 27},
      {kScreenWidth + 2 * kFrame, kScreenHeight + 2 * kFrame}};

  // Applies the attributes (loading the named menu) and records them; the
  // platform then runs the procedure's SetupWindow.
  FakeWindow(FakePlatform& platform, const WindowAttributes& attributes,
             WindowProcedure& procedure);

  // Window.
  void SetCaption(const std::string& text) override;
  std::string Caption() const override { return caption_; }
  void SetStyle(std::uint32_t style) override;
  std::uint32_t Style() const override;
  MenuHandle LoadMenu(std::string_view resourceName) override;
  void SetMenu(MenuHandle menu) override;
  void DrawMenuBar() override;
  void CheckMenuItem(int commandId, bool checked) override;
  void TrackPopupMenu(MenuHandle menu, Point screen) override;
  bool CanStayOnTop() const override { return canStayOnTop_; }
  // Plays a desktop that offers no way to keep a window on top.
  void SetCanStayOnTop(bool can) { canStayOnTop_ = can; }
  Rect ClientRect() const override;
  Rect WindowRect() const override { return windowRect_; }
  void MoveWindow(int x, int y, int width, int height, bool repaint) override;
  void Show(ShowCommand command) override;
  bool IsIconic() const override { return iconic_; }
  bool IsZoomed() const override { return zoomed_; }
  void SetTopmost(bool topmost) override;
  bool FlashWindow(bool invert) override;
  void UpdateIcon() override;
  void SetBackgroundColor(ColorRef color) override;
  void InvalidateRect(std::optional<Rect> area, bool erase) override;
  void UpdateWindow() override;
  void ValidateRect(std::optional<Rect> area) override;
  std::unique_ptr<DrawingSurface> GetDC() override;
  bool SetTimer(int id, unsigned milliseconds) override;
  bool SetSecondTimer(int id, SecondTimerPace pace) override;
  void KillTimer(int id) override;
  void PostMessage(MessageId id) override;
  std::intptr_t DefaultProcessing(const Message& message) override;
  void Destroy() override;

  // Driving the window as its user and its window system would.
  // Hands the message to the procedure; an unhandled one gets the default
  // processing, whose result is returned.
  std::intptr_t Send(const Message& message);
  std::intptr_t Command(int commandId);
  // Mouse helpers take client coordinates; without them, the centre of the
  // client area. Each sends WM_NCHITTEST first.
  void LeftClick();
  void LeftClick(Point client);
  // The right button also asks for the menu (WM_CONTEXTMENU), as a desktop's
  // window does.
  void RightClick();
  void MiddleClick();
  void MouseMove();
  void MouseMove(Point client);
  // WM_NCHITTEST at a point in screen coordinates (the centre of the client
  // area without one); the result the procedure returned.
  std::intptr_t HitTest();
  std::intptr_t HitTest(Point screen);
  void KeyDown(unsigned virtualKey = 'A');
  void SysKeyDown(unsigned virtualKey = 'A');
  // The Menu key, or Shift+F10 with shift: the key message, then
  // WM_CONTEXTMENU from the keyboard.
  void MenuKey(bool shiftF10 = false);
  // Sends WM_GETMINMAXINFO with kDefaultMinMax; what the procedure left.
  MinMaxInfo GetMinMaxInfo();
  // The user drags the frame to this outer size, held within the tracking
  // limits of WM_GETMINMAXINFO. Ignored without WS_THICKFRAME or while
  // minimised or maximised, as the window system does.
  void UserResize(int width, int height);
  // The user drags the window to this outer position (not while maximised).
  void UserMove(int x, int y);
  // Close from the system menu: the window is destroyed.
  void Close();
  // Runs the paint step now if part of the window is invalid; whether it ran.
  bool PaintNow();
  // Delivers WM_TIMER for a running timer at once, leaving its schedule;
  // false (and nothing delivered) when the timer does not run.
  bool FireTimer(int id);

  // State.
  const WindowAttributes& Attributes() const { return attributes_; }
  std::uint32_t ExStyle() const { return exStyle_; }
  bool IsTopmost() const { return (exStyle_ & WS_EX_TOPMOST) != 0; }
  bool IsVisible() const { return visible_; }
  bool IsFullScreen() const { return fullScreen_; }
  // Raised to the top by becoming full screen.
  bool WasRaised() const { return raised_; }
  bool IsCaptionInverted() const { return captionInverted_; }
  int IconUpdates() const { return iconUpdates_; }
  ColorRef BackgroundColor() const { return background_; }
  // The attached menu, 0 for none, and the resource it was loaded from.
  MenuHandle Menu() const { return menu_; }
  std::string MenuName(MenuHandle menu) const;
  int DrawMenuBarCount() const { return drawMenuBarCount_; }
  // The menus opened as popups, with the point each opened at.
  struct Popup {
    MenuHandle menu;
    Point at;
  };
  const std::vector<Popup>& Popups() const { return popups_; }
  // The check mark of a command in the attached menu (or in the given one);
  // none when the program never set it.
  std::optional<bool> MenuChecked(int commandId) const;
  std::optional<bool> MenuChecked(MenuHandle menu, int commandId) const;
  // The outer rectangle the window returns to when restored.
  Rect NormalRect() const { return normalRect_; }
  // Running timers with their periods as the program asked for them (a
  // timer on the second: 1000 or 60000).
  std::map<int, unsigned> Timers() const;
  std::optional<unsigned> TimerPeriod(int id) const;
  // The pace of a running timer on the second; none for other timers.
  std::optional<SecondTimerPace> TimerPace(int id) const;
  // The invalid area, empty when all is valid, and whether it will be erased.
  Rect InvalidArea() const { return invalid_; }
  bool EraseRequested() const { return erase_; }
  const std::vector<PaintRecord>& Paints() const { return paints_; }
  void ClearPaints() { paints_.clear(); }
  // The lines drawn on surfaces from GetDC, appended as each is released.
  const std::vector<std::string>& DcLines() const { return dcLines_; }
  int OpenDcCount() const { return openDcs_; }
  const std::deque<MessageId>& PostedMessages() const { return posted_; }
  // The messages that got the default processing, in order.
  const std::vector<MessageId>& DefaultProcessed() const { return defaultProcessed_; }
  // The last MINMAXINFO the procedure handed back.
  std::optional<MinMaxInfo> LastMinMaxInfo() const { return lastMinMax_; }
  bool IsDestroyed() const { return destroyed_; }
  int DestroyedCalls() const { return destroyedCalls_; }

 private:
  friend class FakePlatform;
  struct Timer {
    unsigned requested = 0;
    unsigned period = 0;
    std::uint64_t started = 0;  // on the platform clock's Elapsed()
    std::uint64_t due = 0;
    std::uint64_t order = 0;  // ties fire in the order the timers were set
    std::optional<SecondTimerPace> pace;
  };
  // Milliseconds from now to the next whole second or minute of the wall
  // clock, a whole period when it stands on one.
  std::uint64_t UntilWholeSpan(SecondTimerPace pace) const;
  class DcSurface;

  // For the platform: the first WM_MOVE and WM_SIZE when first shown.
  void ShowMain(ShowCommand command);
  // The earliest timer due at or before the given time, if any.
  std::optional<int> NextDueTimer(std::uint64_t until) const;
  std::optional<std::uint64_t> NextDueTime() const;
  // Fires a timer that is due now and schedules its next expiry.
  void FireDueTimer(int id);
  // Delivers the queued posted messages in order; how many.
  int DispatchPosted();
  bool PaintStep();

  void Log(const std::string& line) const;
  std::intptr_t Deliver(const Message& message, const std::string& description);
  void ApplyShow(ShowCommand command);
  void Maximize();
  void BecomeVisible();
  // Sends WM_MOVE and WM_SIZE for what changed since they were last sent.
  void ReportGeometry(bool repaint);
  Point ClientOrigin() const;
  SizeKind CurrentSizeKind() const;
  std::intptr_t MouseMessage(MessageId id, Point client);

  FakePlatform& platform_;
  WindowProcedure& procedure_;
  WindowAttributes attributes_;
  std::string caption_;
  std::uint32_t style_ = 0;
  std::uint32_t exStyle_ = 0;
  bool visible_ = false;
  bool iconic_ = false;
  bool zoomed_ = false;
  bool restoreMaximized_ = false;
  bool fullScreen_ = false;
  bool raised_ = false;
  bool captionInverted_ = false;
  ColorRef background_ = 0;
  int iconUpdates_ = 0;
  Rect windowRect_;
  Rect normalRect_;
  MenuHandle menu_ = 0;
  MenuHandle nextMenu_ = 1;
  std::map<MenuHandle, std::string> menuNames_;
  std::map<MenuHandle, std::map<int, bool>> menuChecks_;
  std::vector<Popup> popups_;
  bool canStayOnTop_ = true;
  int drawMenuBarCount_ = 0;
  std::optional<Point> reportedOrigin_;
  std::optional<Point> reportedSize_;
  SizeKind reportedKind_ = SIZE_RESTORED;
  Rect invalid_;
  bool erase_ = false;
  bool painting_ = false;
  std::vector<PaintRecord> paints_;
  std::vector<std::string> dcLines_;
  int openDcs_ = 0;
  std::map<int, Timer> timers_;
  std::uint64_t timerOrder_ = 0;
  std::deque<MessageId> posted_;
  std::vector<MessageId> defaultProcessed_;
  std::optional<MinMaxInfo> lastMinMax_;
  bool destroying_ = false;
  bool destroyed_ = false;
  int destroyedCalls_ = 0;
};

// A readable name of a message for the call log: the WM_ name of the
// messages the program knows, the number otherwise.
std::string MessageName(MessageId id);
// How the log names a show command: "Minimize".
std::string ShowName(ShowCommand command);
// A 32-bit value as the log writes it: "0x10CF0000".
std::string Hex8(std::uint32_t value);

}  // namespace horalux
