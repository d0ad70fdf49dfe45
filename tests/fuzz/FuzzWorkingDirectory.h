#pragma once

// The fuzz targets that start the clock run it in a working directory of
// their own, made at start-up and removed when the target ends, so that the
// files it reads and writes are its own.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace horalux::fuzz {

// Makes the directory, enters it and returns it. The path is never
// destroyed, so that it is still there for the removal at exit.
inline const std::filesystem::path& EnterWorkingDirectory(const std::string& tag) {
  static const std::filesystem::path* directory = [&] {
    auto* made = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                           ("hx-fuzz-" + tag + "-" + std::to_string(getpid())));
    std::filesystem::create_directories(*made);
    std::filesystem::current_path(*made);
    return made;
  }();
  static const bool removedAtExit = std::atexit([] {
                                      std::error_code ec;
                                      std::filesystem::remove_all(*directory, ec);
                                    }) == 0;
  (void)removedAtExit;
  return *directory;
}

}  // namespace horalux::fuzz
