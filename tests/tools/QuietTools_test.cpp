// The tools write to standard error only when something is wrong: a good
// run leaves it empty, also where the desktop's runtime directory is not set
// (horalux-render --png once passed on a warning of the GUI platform).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/WithoutVariable.h"

#ifndef HORALUX_RENDER_TOOL
#define HORALUX_RENDER_TOOL HORALUX_BINARY_DIR "/tools/render/horalux-render"
#endif

namespace horalux {
namespace {

namespace fs = std::filesystem;

TEST(QuietTools, GoodRunsWriteNothingToStandardError) {
  const fs::path dir = fs::temp_directory_path() / ("horalux-quiet-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const WithoutVariable runtime("XDG_RUNTIME_DIR");
  const WithoutVariable platform("QT_QPA_PLATFORM");
  const WithoutVariable display("DISPLAY");
  const fs::path clkc = fs::path(HORALUX_BINARY_DIR) / "tools" / "clkc" / "horalux-clkc";
  const std::string design = (fs::path(HORALUX_BINARY_DIR) / "clocks" / "station.clk").string();
  const std::string source = (fs::path(HORALUX_SOURCE_DIR) / "clocks" / "station.clock").string();
  const struct {
    const char* name;
    fs::path program;
    std::vector<std::string> arguments;
    bool writesOut;
  } cases[] = {
      {"render --check", HORALUX_RENDER_TOOL, {design, "--check"}, false},
      {"render --dump", HORALUX_RENDER_TOOL, {design, "--dump", "--time", "10:08:30"}, true},
      {"render --png",
       HORALUX_RENDER_TOOL,
       {design, "--png", (dir / "station.png").string()},
       false},
      {"clkc", clkc, {source, "-o", (dir / "station.clk").string()}, true},
      {"clkc --decompile", clkc, {"--decompile", design}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fixture::ProgramRun run = fixture::RunProgram(c.program, c.arguments, dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.empty(), !c.writesOut) << run.out;
  }
  EXPECT_TRUE(fs::is_regular_file(dir / "station.png"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace horalux
