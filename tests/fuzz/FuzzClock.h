#pragma once

// The clock as the fuzz targets that start it run it: the fuzzer's input
// written over one of the clock's files, then the main window started on
// the platform double in the target's working directory, as the program
// starts: constructed, created, shown, its posted messages handled.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "shell/ClockWindow.h"
#include "tests/support/FakePlatform.h"

namespace horalux::fuzz {

inline void WriteInput(const std::filesystem::path& file, const std::uint8_t* data,
                       std::size_t size) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

class StartedClock {
 public:
  explicit StartedClock(const std::filesystem::path& directory)
      : window_(Dated(platform_), ClockWindowOptions{{}, directory / "docs"}) {
    platform_.CreateMainWindow(window_.Attributes(), window_);
    platform_.ShowMainWindow(ShowCommand::Normal);
    platform_.DispatchPosted();
  }

  FakePlatform& Platform() { return platform_; }
  ClockWindow& Window() { return window_; }

 private:
  // The clock reads the time as it is constructed.
  static FakePlatform& Dated(FakePlatform& platform) {
    platform.SetNow({2026, 12, 22, 10, 8, 30, 0});
    return platform;
  }

  FakePlatform platform_;
  ClockWindow window_;
};

}  // namespace horalux::fuzz
