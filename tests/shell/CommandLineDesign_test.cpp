// The design named on the command line: shown and saved as ClockFile when it
// loads; otherwise a box that names the file, the last good design on show,
// and ClockFile as it was, so that the next start without an argument shows
// that design again without a word.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "design/ClockDesign.h"
#include "resources/MainMenu.h"
#include "shell/Settings.h"
#include "tests/support/ClockWindowFixture.h"
#include "tests/support/DesignFileWriter.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMissingClockFile =
    "Missing clock file. See the 'Clock Files' section in the Help file.";
constexpr const char* kInvalidClockFile = "Not a valid clock file - please try again.";

struct CommandLineCase {
  const char* name;
  const char* argument;
  // Writes the file the argument names, if any, in the directory.
  void (*make)(const fs::path& directory);
  // The start of the box's text, with the file's name after it; none when the
  // design loads.
  const char* message;
  // What the box says after the name; empty when there is no box.
  const char* reason;
};

const CommandLineCase kCases[] = {
    {"a design that loads", "other.clk",
     [](const fs::path& directory) {
       fixture::WriteFile(directory / "other.clk", fixture::DesignFile{}.Build());
     },
     nullptr, ""},
    {"a mistyped name", "nosuch.clk", [](const fs::path&) {}, kMissingClockFile, ""},
    {"an option-like word that names no file", "--frobnicate", [](const fs::path&) {},
     kMissingClockFile, ""},
    {"an unknown stream type", "bad.clk",
     [](const fs::path& directory) {
       fixture::DesignFile design;
       design.reservedObject = {77, 0};
       fixture::WriteFile(directory / "bad.clk", design.Build());
     },
     kInvalidClockFile, "unknown stream object type 77"},
    {"cut short in the hand block", "short.clk",
     [](const fs::path& directory) {
       fixture::Bytes bytes = fixture::DesignFile{}.Build();
       bytes.resize(fixture::DesignFileOffsets::kMinimalHandBlock + 100);
       fixture::WriteFile(directory / "short.clk", bytes);
     },
     kInvalidClockFile, "short.clk, offset"},
    {"a folder", "folder.clk",
     [](const fs::path& directory) { fs::create_directory(directory / "folder.clk"); },
     kInvalidClockFile, "folder.clk"},
};

class CommandLineDesignTest : public ClockWindowTest {};

TEST_F(CommandLineDesignTest, OnlyADesignThatLoadsBecomesTheSavedClock) {
  for (const CommandLineCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case in a folder of its own, the clock's current directory.
    const fs::path folder = dir_ / c.argument;
    fs::create_directories(folder / "run");
    fs::current_path(folder / "run");
    fixture::WriteFile("default.clk", fixture::DesignFile{}.Build());
    fixture::DesignFile station;
    station.backgroundIndex = 3;
    fixture::WriteFile("station.clk", station.Build());
    Settings saved;
    ASSERT_TRUE(saved.SetClockFile("station.clk"));
    ASSERT_TRUE(SaveSettings(saved, folder / "run"));
    c.make(folder / "run");

    FakePlatform platform;
    platform.SetNow({2026, 12, 25, 21, 40, 0, 0});
    ClockWindow clock(platform, ClockWindowOptions{{c.argument}, folder / "docs"});
    platform.CreateMainWindow(clock.Attributes(), clock);
    platform.ShowMainWindow(ShowCommand::Normal);
    platform.DispatchPosted();
    FakeWindow& main = platform.MainWindow();

    ASSERT_NE(clock.Design(), nullptr);
    const std::string shown = c.message ? "station.clk" : c.argument;
    EXPECT_EQ(main.Caption(), "HORALUX   Clock - " + shown);
    EXPECT_EQ(clock.CurrentSettings().ClockFileName(), shown);
    if (c.message) {
      EXPECT_EQ(clock.Design()->BackgroundIndex(), 3);
      ASSERT_EQ(platform.MessageBoxes().size(), 1u);
      const std::string text = platform.MessageBoxes()[0].text;
      EXPECT_EQ(text.rfind(std::string(c.message) + "\n\n" + c.argument, 0), 0u) << text;
      EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    } else {
      EXPECT_TRUE(platform.MessageBoxes().empty());
    }
    main.Command(IDM_EXIT);
    const auto stored = LoadSettings(folder / "run");
    ASSERT_TRUE(stored && *stored);
    EXPECT_EQ((*stored)->ClockFileName(), shown);

    // The next start without an argument shows the saved design, no box.
    FakePlatform next;
    next.SetNow({2026, 12, 25, 21, 41, 0, 0});
    ClockWindow again(next, ClockWindowOptions{{}, folder / "docs"});
    next.CreateMainWindow(again.Attributes(), again);
    next.ShowMainWindow(ShowCommand::Normal);
    EXPECT_TRUE(next.MessageBoxes().empty());
    EXPECT_NE(again.Design(), nullptr);
    EXPECT_EQ(next.MainWindow().Caption(), "HORALUX   Clock - " + shown);
    next.MainWindow().Command(IDM_EXIT);
  }
}

}  // namespace
}  // namespace horalux
