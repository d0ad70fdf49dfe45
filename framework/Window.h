#pragma once

// A window of the platform, as the program drives it, and the procedure
// through which the platform hands the program each of its messages.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/DrawingSurface.h"
#include "framework/Messages.h"
#include "framework/Rect.h"

namespace horalux {

// Window style bits.
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t WS_CAPTION = 0x00C00000;
constexpr std::uint32_t WS_BORDER = 0x00800000;
constexpr std::uint32_t WS_SYSMENU = 0x00080000;
constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
constexpr std::uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;

// FullScreen puts the window into the desktop's full-screen state on the
// screen it is on: it covers that whole screen, panels included, without a
// frame, raised and with the keyboard focus. IsZoomed is true while it is
// full screen, as for a maximised window, and WM_SIZE says SIZE_MAXIMIZED;
// Restore, or Normal, brings it back to its normal rectangle.
enum class ShowCommand { Normal, Minimize, ShowMaximized, Restore, FullScreen };
enum class CursorShape { Arrow, Wait };

// A menu loaded from a resource; 0 stands for no menu.
using MenuHandle = int;

// How often a timer on the wall clock's seconds fires (Window::SetSecondTimer).
enum class SecondTimerPace { EverySecond, EveryMinute };

// What a window is created with.
struct WindowAttributes {
  std::string className;
  std::string caption;
  std::uint32_t style = WS_OVERLAPPEDWINDOW;
  std::uint32_t exStyle = 0;
  int x = 0;
  int y = 0;
  int width = 0;  // outer size
  int height = 0;
  std::string menu;  // resource name, empty for none
  ColorRef background = 0xFFFFFF;
};

class Window {
 public:
  virtual ~Window() = default;

  virtual void SetCaption(const std::string& text) = 0;
  virtual std::string Caption() const = 0;
  virtual void SetStyle(std::uint32_t style) = 0;
  virtual std::uint32_t Style() const = 0;

  virtual MenuHandle LoadMenu(std::string_view resourceName) = 0;
  virtual void SetMenu(MenuHandle menu) = 0;
  virtual void DrawMenuBar() = 0;
  virtual void CheckMenuItem(int commandId, bool checked) = 0;
  // Opens a menu as a popup at a point on the screen; its commands arrive as
  // WM_COMMAND, posted, as those of the menu bar do. It does not wait.
  virtual void TrackPopupMenu(MenuHandle menu, Point screen) = 0;

  // The client rectangle always has left and top 0.
  virtual Rect ClientRect() const = 0;
  // The outer rectangle in screen coordinates.
  virtual Rect WindowRect() const = 0;
  virtual void MoveWindow(int x, int y, int width, int height, bool repaint) = 0;

  virtual void Show(ShowCommand command) = 0;
  virtual bool IsIconic() const = 0;
  virtual bool IsZoomed() const = 0;
  // Puts the window into the topmost band or takes it out, without moving,
  // sizing or redrawing it, and shows it.
  virtual void SetTopmost(bool topmost) = 0;
  // Whether the desktop keeps a window above the others when asked to
  // (SetTopmost); some compositors offer no way to.
  virtual bool CanStayOnTop() const = 0;
  // Flips the caption between its normal and its inverted look (or puts it
  // back to normal when invert is false), and tells the desktop that the
  // window wants attention. Returns true when the caption had its normal
  // look before the call, so that a caller who flips it once more when the
  // result is true always leaves it normal.
  virtual bool FlashWindow(bool invert) = 0;
  // Brings the icon that the desktop shows for the window up to date, from
  // the window's own paint step as for the minimised window (no second
  // hand): a minimised clock shows the time. The desktop is given a new
  // icon only when its picture has changed.
  virtual void UpdateIcon() = 0;
  // The colour with which every invalidated area is erased before a paint.
  virtual void SetBackgroundColor(ColorRef color) = 0;

  // No area means the whole client area.
  virtual void InvalidateRect(std::optional<Rect> area, bool erase) = 0;
  // Paints the invalidated area now, if there is one.
  virtual void UpdateWindow() = 0;
  virtual void ValidateRect(std::optional<Rect> area) = 0;
  // A surface on the client area for drawing outside the paint step; it is
  // released when the pointer goes.
  virtual std::unique_ptr<DrawingSurface> GetDC() = 0;

  // A window timer; false when the platform could not create it. Setting a
  // timer that runs replaces its period.
  virtual bool SetTimer(int id, unsigned milliseconds) = 0;
  // A window timer on the wall clock's seconds: it fires just after each
  // whole second (with EveryMinute, each whole minute) of the wall clock,
  // its first expiry at the next one, so that its handler reads the second
  // it fires for. The platform keeps it there, also when the wall clock is
  // set; an expiry that comes late is not made up. Setting the id again, by
  // either call, replaces the timer; KillTimer ends it. False when the
  // platform could not create it.
  virtual bool SetSecondTimer(int id, SecondTimerPace pace) = 0;
  virtual void KillTimer(int id) = 0;
  virtual void PostMessage(MessageId id) = 0;
  // The platform's own handling of a message, for the handlers that ask.
  virtual std::intptr_t DefaultProcessing(const Message& message) = 0;
  // Destroys the window; for the main window this ends the message loop.
  virtual void Destroy() = 0;
};

class WindowProcedure {
 public:
  virtual ~WindowProcedure() = default;

  // Runs once the window exists and before it is first shown.
  virtual void SetupWindow(Window& window) = 0;
  // The result of a handled message, or none to let the platform handle it.
  virtual std::optional<std::intptr_t> HandleMessage(const Message& message) = 0;
  // Paints inside the paint step; the invalidated area has been erased.
  virtual void Paint(DrawingSurface& dc, const Rect& paintRect) = 0;
  // Runs once when the window is destroyed, however that happens.
  virtual void Destroyed() = 0;
};

}  // namespace horalux
