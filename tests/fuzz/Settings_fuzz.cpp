// Feeds arbitrary bytes to the clock as its horal.dat and starts it through
// the platform double: window placement, the timers, a few ticks with the
// alarm check, the queue position, and the save at exit.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "resources/MainMenu.h"
#include "shell/ClockWindow.h"
#include "shell/Settings.h"
#include "tests/fuzz/FuzzClock.h"
#include "tests/fuzz/FuzzWorkingDirectory.h"
#include "tests/support/DesignFileWriter.h"
#include "tests/support/FakePlatform.h"

namespace fs = std::filesystem;

namespace {
fs::path g_directory;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The clock runs in its working directory: one of its own, with a design
  // and a queue, so that the names a record holds find something.
  g_directory = horalux::fuzz::EnterWorkingDirectory("settings");
  horalux::fixture::WriteFile(g_directory / "default.clk", horalux::fixture::DesignFile().Build());
  std::ofstream(g_directory / "horalux.que", std::ios::binary)
      << "default\r\nmissing\r\ndefault\r\n";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace horalux;
  fuzz::WriteInput(g_directory / kSettingsFileName, data, size);
  fuzz::StartedClock clock(g_directory);
  FakePlatform& platform = clock.Platform();
  platform.Advance(2500);
  platform.MainWindow().Command(IDM_EXIT);
  return 0;
}
