#pragma once

// The application: it makes the main window, shows it and runs the message
// loop until the window is destroyed.

#include "framework/Platform.h"
#include "shell/ClockWindow.h"

namespace horalux {

class ClockApp {
 public:
  ClockApp(Platform& platform, ClockWindowOptions options);

  // Creates and shows the main window and runs the message loop; the exit
  // code.
  int Run(ShowCommand show = ShowCommand::Normal);

  ClockWindow& MainWindow() { return window_; }

 private:
  Platform& platform_;
  ClockWindow window_;
};

}  // namespace horalux
