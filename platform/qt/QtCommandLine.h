#pragma once

// The program's command line, read before anything opens the display, so
// that --help and --version answer on any terminal and a wrong option ends
// the program before a window shows. Qt's own options (-platform, -display,
// -style and the others QApplication takes) are let through for Qt.

#include <string>
#include <vector>

namespace horalux {

struct CommandLine {
  enum class Outcome {
    Run,     // start the clock with `designs`
    Answer,  // write `text` on standard output and end with status 0
    Wrong,   // write `text` on standard error and end with status 2
  };
  Outcome outcome = Outcome::Run;
  std::string text;
  // At most one: the clock design file the user named.
  std::vector<std::string> designs;
};

// Reads argv (argv[0] is the program's name in the usage).
CommandLine ReadCommandLine(int argc, char** argv);

// The status the program ends with for an outcome other than Run.
inline constexpr int kCommandLineAnswered = 0;
inline constexpr int kCommandLineWrong = 2;

}  // namespace horalux
