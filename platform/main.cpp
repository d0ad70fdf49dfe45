// HORALUX: the clock on the desktop, on Qt.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/qt/QtCommandLine.h"
#include "platform/qt/QtPlatform.h"
#include "shell/ClockApp.h"

namespace {

namespace fs = std::filesystem;

// The help documents: installed beside the program's data, or, for a
// program run from its build tree, the documents of the source tree.
fs::path DocumentsDirectory(const char* argv0) {
  std::error_code ec;
  fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) program = fs::absolute(argv0, ec);
  const fs::path installed = program.parent_path().parent_path() / "share" / "doc" / "horalux";
  if (fs::is_regular_file(installed / "help.html", ec)) return installed;
  return fs::path(HORALUX_SOURCE_DOCS);
}

int Run(int argc, char** argv) {
  // Read before the display is opened: --help, --version and a wrong option
  // are answered on the terminal, with or without a desktop.
  horalux::CommandLine line = horalux::ReadCommandLine(argc, argv);
  if (line.outcome == horalux::CommandLine::Outcome::Answer) {
    std::fputs(line.text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? horalux::kCommandLineAnswered : 1;
  }
  if (line.outcome == horalux::CommandLine::Outcome::Wrong) {
    std::fputs(line.text.c_str(), stderr);
    return horalux::kCommandLineWrong;
  }
  horalux::QtPlatform platform(argc, argv);
  horalux::ClockWindowOptions options;
  options.arguments = std::move(line.designs);
  options.documentsDirectory = DocumentsDirectory(argv[0]);
  horalux::ClockApp app(platform, std::move(options));
  return app.Run();
}

}  // namespace

int main(int argc, char** argv) {
  // What the standard library throws (memory running out, a file system
  // error) ends the clock with a message and status 1, never with an abort.
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "horalux: %s\n", error.what());
  } catch (...) {
    std::fputs("horalux: an unexpected failure\n", stderr);
  }
  return 1;
}
