#pragma once

// The messages and commands that reach the program's windows, by number.
// The platform layer translates what its toolkit reports into these.

#include <cstdint>

#include "framework/Rect.h"

namespace horalux {

using MessageId = std::uint32_t;

constexpr MessageId WM_MOVE = 0x0003;  // the window moved
constexpr MessageId WM_SIZE = 0x0005;  // wParam: SizeKind; lParam: client w | h << 16
// The desktop session may be about to end (a logout that may yet be
// cancelled, or a checkpoint): what must survive is saved now, and the
// window stays. The result 1 says the session may end.
constexpr MessageId WM_QUERYENDSESSION = 0x0011;
// The wall clock moved in a way no tick sees coming: someone set it, the
// machine woke from sleep, or the local time zone changed (wParam: a
// TimeChange). The platform sends it as soon as it learns of it; watching
// for it costs no wake-up while nothing happens.
constexpr MessageId WM_TIMECHANGE = 0x001E;
// The user asks for the window's menu where it is: the right mouse button
// (after its WM_RBUTTONDOWN), Shift+F10 or the Menu key (after their key
// message). lParam: the point on the screen, or -1 from the keyboard.
constexpr MessageId WM_CONTEXTMENU = 0x007B;
constexpr MessageId WM_GETMINMAXINFO = 0x0024;  // Message::minMax points at the limits
constexpr MessageId WM_NCHITTEST = 0x0084;      // the mouse is over the window
constexpr MessageId WM_KEYDOWN = 0x0100;
constexpr MessageId WM_SYSKEYDOWN = 0x0104;
constexpr MessageId WM_COMMAND = 0x0111;  // wParam: menu command id
constexpr MessageId WM_TIMER = 0x0113;    // wParam: timer id
constexpr MessageId WM_MOUSEMOVE = 0x0200;
constexpr MessageId WM_LBUTTONDOWN = 0x0201;
constexpr MessageId WM_RBUTTONDOWN = 0x0204;
constexpr MessageId WM_MBUTTONDOWN = 0x0207;

// The file that Platform::WatchFile watches was made, replaced, written or
// removed; a burst of changes comes as one message, after it has settled.
// Posted to the main window with no parameters. The number lies in the
// platform's own range, above the system's messages.
constexpr MessageId WM_FILECHANGE = 0x0401;

// The program's own messages, posted to the main window with no parameters.
// Both numbers lie below the range the platform uses for its own messages.
constexpr MessageId MsgNotTopmost = 100;
constexpr MessageId MsgMinimize = 101;

// wParam of WM_SIZE.
enum SizeKind : std::uintptr_t { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };

// wParam of WM_TIMECHANGE.
enum TimeChange : std::uintptr_t { TIME_SET = 0, TIME_RESUMED = 1, TIME_ZONE_CHANGED = 2 };

// The limits that WM_GETMINMAXINFO lets the window change.
struct MinMaxInfo {
  Point maxSize;
  Point maxPosition;
  Point minTrackSize;
  Point maxTrackSize;
};

struct Message {
  MessageId id = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  MinMaxInfo* minMax = nullptr;
};

}  // namespace horalux
