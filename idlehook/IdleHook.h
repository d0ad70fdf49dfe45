#pragma once

// IDLEHOOK: a small shared library that tells the clock when the user last
// touched the keyboard or the mouse anywhere on the desktop. The program
// links it at load time; the platform layer calls its exports, which are
// the only symbols the library exports (IdleHook.map).
//
// Times are in milliseconds of the program's tick count (TickCount.h).
// INSTALLHOOK chooses where the idle time comes from, once:
// - in a Wayland session, the compositor itself on a Wayland connection of
//   the library's own: ext-idle-notify-v1 where it offers it, else
//   org_kde_kwin_idle (wlroots compositors such as Sway, KWin);
// - else, in a Wayland session, the compositor's idle monitor on the
//   session bus (org.gnome.Mutter.IdleMonitor, else
//   org.freedesktop.ScreenSaver). The clock then runs through XWayland,
//   whose X server sees only the input that goes to X windows: its idle
//   time would start the screen saver while the user types into another
//   program;
// - in an X11 session, the X server's IDLETIME counter (synchronisation
//   extension), which counts the time since the last input on any device;
// - with none of them, no source: the last input is always "now", so that
//   the screen saver never starts by mistake.
// No source ever makes its caller wait: the Wayland and X11 sources are
// told of the user's idle and active transitions and GETLASTEVENTTIME reads
// what has come in; the session-bus monitors are asked ahead, and each call
// takes the latest answer (a second old) and sends the next question. A
// silent or stopped compositor or server costs the caller nothing.

#include <cstdint>

#if defined(__GNUC__)
#define IDLEHOOK_EXPORT __attribute__((visibility("default")))
#else
#define IDLEHOOK_EXPORT
#endif

extern "C" {
// Time of the last input event: the later of the moment of INSTALLHOOK and
// the moment the source last saw input. With no source, the current tick
// count. Before INSTALLHOOK, and after REMOVEHOOK, the last time reported
// (0 before any).
IDLEHOOK_EXPORT std::uint32_t GETLASTEVENTTIME();
// Starts watching input: chooses the source, and the last event time
// becomes the time of the call.
IDLEHOOK_EXPORT void INSTALLHOOK();
// Stops watching input and lets the source go; harmless when repeated or
// without INSTALLHOOK.
IDLEHOOK_EXPORT void REMOVEHOOK();
// The library's exit procedure: stops watching input; always 1.
IDLEHOOK_EXPORT std::int16_t WEP(std::int16_t exitCode);
}
