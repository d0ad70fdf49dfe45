// New Clock with a file that does not load (the same file named on the
// command line: CommandLineDesign_test.cpp).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "design/ClockDesign.h"
#include "resources/MainMenu.h"
#include "tests/support/ClockWindowFixture.h"
#include "tests/support/DesignFileWriter.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;

// Checks that picking an unloadable file through the New Clock command costs the user nothing. The
// first test runs each row of a table of broken files against a fresh clock, compares design,
// caption and background before and after the pick, then exits to read the saved settings. The
// second starts another clock on the same directory to see what a failed pick leaves for the next
// start.
constexpr const char* kMissingClockFile =
    "Missing clock file. See the 'Clock Files' section in the Help file.";
constexpr const char* kInvalidClockFile = "Not a valid clock file - please try again.";

// make is a plain function pointer, so the lambdas in the table cannot capture and work only from
// the path they are given.
struct BrokenFile {
  const char* name;
  // Writes the file the user picks, or removes it, in the directory.
  void (*make)(const fs::path& file);
  const char* message;
};

const BrokenFile kBrokenFiles[] = {
    {"unknown stream type",
     [](const fs::path& file) {
       fixture::DesignFile design;
       // The only departure from a default design, so a refusal can come from nothing else.
       design.reservedObject = {77, 0};
       fixture::WriteFile(file, design.Build());
     },
     kInvalidClockFile},
    {"cut short in the hand block",
     [](const fs::path& file) {
       fixture::Bytes bytes = fixture::DesignFile{}.Build();
       // The cut must fall short of the built length, because resize would otherwise pad the file
       // with zeros instead of truncating it.
       bytes.resize(fixture::DesignFileOffsets::kMinimalHandBlock + 100);
       fixture::WriteFile(file, bytes);
     },
     kInvalidClockFile},
    {"gone after it was picked", [](const fs::path& file) { fs::remove(file); }, kMissingClockFile},
};

class NewClockTest : public ClockWindowTest {};

TEST_F(NewClockTest, AFileThatDoesNotLoadKeepsTheClockOnShowAndTheSavedName) {
  WriteDesign("default.clk");
  for (const BrokenFile& broken : kBrokenFiles) {
    SCOPED_TRACE(broken.name);
    Settings s;
    s.SecondHand = true;  // a paint at every tick
    WriteSettings(s);
    FakePlatform platform;
    platform.SetNow({2026, 12, 22, 10, 8, 30, 0});
    ClockWindow clock(platform, ClockWindowOptions{});
    platform.CreateMainWindow(clock.Attributes(), clock);
    platform.ShowMainWindow(ShowCommand::Normal);
    platform.DispatchPosted();
    FakeWindow& main = platform.MainWindow();
    const ClockDesign* design = clock.Design();
    ASSERT_NE(design, nullptr);
    const std::string caption = main.Caption();
    const ColorRef background = main.BackgroundColor();

    const fs::path file = dir_ / "picked.clk";
    // A good file comes first, so that the removal case has something to remove; the other two
    // overwrite it.
    WriteDesign("picked.clk");
    broken.make(file);
    platform.ScriptOpenFile(file.string());
    main.Command(IDM_NEW_CLOCK);

    // Fatal on failure, since the next line indexes the first box.
    ASSERT_EQ(platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform.MessageBoxes()[0].text, broken.message);
    // Compares addresses, so an equal design loaded anew would fail too.
    EXPECT_EQ(clock.Design(), design);
    EXPECT_EQ(main.Caption(), caption);
    EXPECT_EQ(main.BackgroundColor(), background);
    EXPECT_EQ(clock.CurrentSettings().ClockFileName(), "default.clk");
    // The clock goes on ticking: the hands move at the next second.
    main.ClearPaints();
    platform.Advance(1100);  // past the next whole second
    EXPECT_FALSE(main.Paints().empty());
    main.Command(IDM_EXIT);
    EXPECT_EQ(SavedSettings().ClockFileName(), "default.clk");
  }
}

TEST_F(NewClockTest, TheNextStartAfterAFailedPickShowsTheOldClock) {
  WriteDesign("default.clk");
  fixture::DesignFile unknown;
  unknown.reservedObject = {77, 0};
  WriteDesign("bad.clk", unknown);
  Start();
  platform_.ScriptOpenFile((dir_ / "bad.clk").string());
  Main().Command(IDM_NEW_CLOCK);
  Exit();
  // The first clock is gone before the second starts, as between two runs of the program.
  window_.reset();

  FakePlatform second;
  second.SetNow({2026, 12, 22, 10, 9, 0, 0});
  ClockWindow again(second, ClockWindowOptions{});
  second.CreateMainWindow(again.Attributes(), again);
  second.ShowMainWindow(ShowCommand::Normal);
  EXPECT_TRUE(second.MessageBoxes().empty());
  EXPECT_NE(again.Design(), nullptr);
  // The caption tells which file was loaded; a design that is not null could be either.
  EXPECT_EQ(second.MainWindow().Caption(), "HORALUX   Clock - default.clk");
  second.MainWindow().Command(IDM_EXIT);
}

}  // namespace
}  // namespace horalux
