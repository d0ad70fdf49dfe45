#pragma once

// Runs a program as a child process for the tests that must see how it
// ends: its exit status, what it wrote, whether it had to be killed after a
// time limit, and the peak resident memory it reached (getrusage's
// ru_maxrss of the child alone).

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace horalux::fixture {

struct ProgramRun {
  // The exit status; -1 when the child did not exit normally.
  int status = -1;
  bool timedOut = false;  // killed at the time limit
  std::string out;
  std::string err;
  long peakKilobytes = 0;
  std::chrono::milliseconds elapsed{0};
};

// Runs program with arguments in directory (whose files out.txt and
// err.txt receive the output), with stdin closed to /dev/null, and kills it
// when it runs longer than limit.
ProgramRun RunProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments,
                      const std::filesystem::path& directory,
                      std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace horalux::fixture
