#pragma once

// The making of the application object, which opens the display. Without a
// display the program cannot run; it says so in one line, naming the two
// variables that tell a program where the desktop's display is, and ends
// with status 1.

#include <QApplication>
#include <memory>
#include <string>

namespace horalux {

// The line the program writes when it finds no display, given the values
// of DISPLAY and WAYLAND_DISPLAY (null when unset).
std::string NoDisplayMessage(const char* display, const char* waylandDisplay);

// The application object, or the end of the program when no display can be
// opened. Qt's own complaints about the display are not passed on.
std::unique_ptr<QApplication> StartApplication(int& argc, char** argv);

}  // namespace horalux
