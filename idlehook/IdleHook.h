#pragma once

// IDLEHOOK: a small shared library that tells the clock when the user last
// touched the keyboard or the mouse anywhere on the desktop. The program
// links it at load time and calls its three exports.

#include <cstdint>

#if defined(__GNUC__)
#define IDLEHOOK_EXPORT __attribute__((visibility("default")))
#else
#define IDLEHOOK_EXPORT
#endif

extern "C" {
// Time of the last input event, in milliseconds of the program's tick count.
IDLEHOOK_EXPORT std::uint32_t GETLASTEVENTTIME();
// Starts watching input; the last event time becomes the time of the call.
IDLEHOOK_EXPORT void INSTALLHOOK();
// Stops watching input; harmless when repeated or without INSTALLHOOK.
IDLEHOOK_EXPORT void REMOVEHOOK();
}
