// Feeds arbitrary bytes to the clock as its horalux.que: the queue is read at
// start-up, then followed once round with NextQueueClock.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "resources/MainMenu.h"
#include "shell/ClockQueue.h"
#include "shell/ClockWindow.h"
#include "tests/fuzz/FuzzClock.h"
#include "tests/fuzz/FuzzWorkingDirectory.h"
#include "tests/support/DesignFileWriter.h"
#include "tests/support/FakePlatform.h"

namespace fs = std::filesystem;

namespace {
fs::path g_directory;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_directory = horalux::fuzz::EnterWorkingDirectory("queue");
  // Two designs the queue may name; every other name is a missing file.
  for (const char* name : {"a.clk", "default.clk"}) {
    horalux::fixture::WriteFile(g_directory / name, horalux::fixture::DesignFile().Build());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace horalux;
  fuzz::WriteInput(g_directory / kQueueFileName, data, size);
  fuzz::StartedClock clock(g_directory);
  FakePlatform& platform = clock.Platform();
  ClockWindow& window = clock.Window();

  window.LoadQueue();
  const ClockQueue& queue = window.Queue();
  if (queue.Size() > ClockQueue::kCapacity) std::abort();
  // Every name takes at least its terminator, so one round is at most this
  // many steps; a position that never comes back to the start is a fault.
  const std::int16_t start = window.CurrentSettings().QueuePosition;
  int steps = 0;
  do {
    window.NextQueueClock();
    platform.ClearLog();
    if (++steps > static_cast<int>(ClockQueue::kCapacity)) std::abort();
  } while (window.CurrentSettings().QueuePosition != start && !queue.Empty());
  platform.MainWindow().Command(IDM_EXIT);
  return 0;
}
