// The command lines of the real program and of the tools, run as programs
// where there is no display at all: --help and --version answer on standard
// output and end with 0, a wrong command line ends with the usage on
// standard error and 2, and none of them touches the current directory
// (once, --help was taken for a design and written into horal.dat).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/WithoutVariable.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;

const fs::path kBuild = HORALUX_BINARY_DIR;
const std::string kVersion = HORALUX_VERSION;

struct CommandLineCase {
  const char* name;
  fs::path program;
  std::vector<std::string> arguments;
  int status;
  // Each must be in what the program writes on standard output (for status
  // 0) or on standard error (otherwise); the other stream stays empty.
  std::vector<std::string> says;
};

TEST(CommandLine, AnsweredOrRefusedWithoutADisplay) {
  const fs::path horalux = kBuild / "platform" / "horalux";
  const fs::path clkc = kBuild / "tools" / "clkc" / "horalux-clkc";
  const fs::path render = kBuild / "tools" / "render" / "horalux-render";
  const fs::path gallery = kBuild / "tools" / "gallery" / "horalux-gallery";
  const std::vector<CommandLineCase> cases = {
      {"--help", horalux, {"--help"}, 0, {"Usage: ", "[DESIGN.clk]", "--version"}},
      {"-h", horalux, {"-h"}, 0, {"Usage: "}},
      {"--help among other words", horalux, {"station.clk", "--help"}, 0, {"Usage: "}},
      {"--version", horalux, {"--version"}, 0, {"horalux " + kVersion + "\n"}},
      {"-v", horalux, {"-v"}, 0, {"horalux " + kVersion + "\n"}},
      {"an unknown option", horalux, {"--frobnicate"}, 2, {"frobnicate", "Usage: "}},
      {"an unknown option after a design", horalux, {"station.clk", "-x"}, 2, {"'x'", "Usage: "}},
      {"a Qt option without its value", horalux, {"-platform"}, 2, {"platform", "Usage: "}},
      {"two designs", horalux, {"a.clk", "b.clk"}, 2, {"one clock design file", "Usage: "}},
      {"clkc --version", clkc, {"--version"}, 0, {"horalux-clkc " + kVersion + "\n"}},
      {"render --version", render, {"--version"}, 0, {"horalux-render " + kVersion + "\n"}},
      {"gallery --version", gallery, {"--version"}, 0, {"horalux-gallery " + kVersion + "\n"}},
      {"clkc --help", clkc, {"--help"}, 0, {"--version", "--watch"}},
      {"render --help", render, {"--help"}, 0, {"--version"}},
      {"gallery --help", gallery, {"--help"}, 0, {"--version"}},
  };
  const WithoutVariable display("DISPLAY");
  const WithoutVariable wayland("WAYLAND_DISPLAY");
  const WithoutVariable platform("QT_QPA_PLATFORM");
  const fs::path dir =
      fs::temp_directory_path() / ("horalux-command-line-" + std::to_string(::getpid()));
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fixture::ProgramRun run = fixture::RunProgram(c.program, c.arguments, dir);
    EXPECT_EQ(run.status, c.status) << run.err;
    const std::string& said = c.status == 0 ? run.out : run.err;
    const std::string& quiet = c.status == 0 ? run.err : run.out;
    for (const std::string& part : c.says) EXPECT_NE(said.find(part), std::string::npos) << said;
    EXPECT_EQ(quiet, "");
    // Only the files RunProgram writes the output into.
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "out.txt" || name == "err.txt") << name;
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace horalux
