/*
 * Passes the window member to the platform both for its attributes and as the object behind the
 * main window.
 */
#include "shell/ClockApp.h"

namespace horalux {

ClockApp::ClockApp(Platform& platform, ClockWindowOptions options)
    : platform_(platform), window_(platform, std::move(options)) {}

int ClockApp::Run(ShowCommand show) {
  platform_.CreateMainWindow(window_.Attributes(), window_);
  platform_.ShowMainWindow(show);
  return platform_.RunMessageLoop();
}

}  // namespace horalux
