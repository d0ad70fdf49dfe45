// The clock follows its design file as an author recompiles it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "design/ClockDesign.h"
#include "design/Palette.h"
#include "shell/ClockWindow.h"
#include "tests/support/ClockWindowFixture.h"
#include "tests/support/DesignFileWriter.h"
#include "tests/support/FakePlatform.h"

namespace horalux {
namespace {

// Drives a running clock through changes of the design file it watches. The fixture writes
// default.clk and starts the clock; a test then rewrites the file, raises the fake platform's
// change notice and dispatches what was posted, and afterwards looks at the design, the caption,
// the message boxes or stderr. The background index marks the version of the design, so a test can
// tell which one is on show.
fixture::DesignFile WithBackground(std::int16_t index) {
  fixture::DesignFile design;
  design.backgroundIndex = index;
  return design;
}

class DesignFollowingTest : public ClockWindowTest {
 protected:
  void SetUp() override {
    ClockWindowTest::SetUp();
    // The file is written before the start, so that the clock has a design to load; 7 is the index
    // a broken save must leave on show.
    WriteDesign("default.clk", WithBackground(7));
    Start();
  }
  // The author saves: the file changes and the platform tells the window.
  void Save(const fixture::DesignFile& design) {
    WriteDesign("default.clk", design);
    Changed();
  }
  void SaveText(const std::string& text) {
    WriteText("default.clk", text);
    Changed();
  }
  void Changed() {
    // The notice is followed by a dispatch, so that work the window posts in answer to it is done
    // before the test looks.
    platform_.FileChanged();
    platform_.DispatchPosted();
  }
  // The palette's answer is dereferenced unchecked, so the index must be one the palette has.
  ColorRef Background(int index) { return *PaletteColor(index); }
  const std::string normalCaption_ = "HORALUX   Clock - default.clk";
};

TEST_F(DesignFollowingTest, WatchesTheClockFileFromTheStart) {
  EXPECT_EQ(platform_.WatchedFile(), "default.clk");
}

TEST_F(DesignFollowingTest, ARecompiledDesignIsShown) {
  const ClockDesign* before = window_->Design();
  Save(WithBackground(12));
  ASSERT_NE(window_->Design(), nullptr);
  EXPECT_NE(window_->Design(), before);
  EXPECT_EQ(window_->Design()->BackgroundIndex(), 12);
  EXPECT_EQ(Main().BackgroundColor(), Background(12));
  EXPECT_EQ(Main().Caption(), normalCaption_);
  EXPECT_TRUE(platform_.MessageBoxes().empty());
}

TEST_F(DesignFollowingTest, ABrokenFileKeepsTheLastGoodDesignAndIsToldOnce) {
  const ClockDesign* before = window_->Design();
  testing::internal::CaptureStderr();
  SaveText("not a design");
  SaveText("not a design");  // saved again with the same fault
  const std::string told = testing::internal::GetCapturedStderr();
  // The same pointer as before: the old design object itself stays, not a fresh copy.
  EXPECT_EQ(window_->Design(), before);
  EXPECT_EQ(Main().BackgroundColor(), Background(7));
  EXPECT_TRUE(platform_.MessageBoxes().empty());  // no box in the author's way
  EXPECT_NE(told.find("The design default.clk could not be read"), std::string::npos) << told;
  // The first newline is also the last character, so exactly one line was written. An empty text
  // would pass too, both sides being npos, which is why the message is looked for first.
  EXPECT_EQ(told.find('\n'), told.size() - 1) << "told more than once: " << told;
  EXPECT_NE(Main().Caption(), normalCaption_);
  EXPECT_EQ(Main().Caption().rfind(normalCaption_ + " - ", 0), 0u) << Main().Caption();

  // Mended: shown, and the caption is the normal one again.
  Save(WithBackground(3));
  EXPECT_EQ(window_->Design()->BackgroundIndex(), 3);
  EXPECT_EQ(Main().Caption(), normalCaption_);
}

TEST_F(DesignFollowingTest, TheSameFaultAfterAGoodSaveIsToldAgain) {
  testing::internal::CaptureStderr();
  SaveText("broken");
  Save(WithBackground(3));
  SaveText("broken");
  const std::string told = testing::internal::GetCapturedStderr();
  // One line for each broken save: the good save between them makes the same fault news again.
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 2) << told;
}

TEST_F(DesignFollowingTest, NewClockFollowsTheChosenFile) {
  WriteDesign("other.clk", WithBackground(5));
  platform_.ScriptOpenFile("other.clk");
  Main().Command(IDM_NEW_CLOCK);
  platform_.DispatchPosted();
  EXPECT_EQ(platform_.WatchedFile(), "other.clk");
  WriteDesign("other.clk", WithBackground(9));
  Changed();
  EXPECT_EQ(window_->Design()->BackgroundIndex(), 9);
}

}  // namespace
}  // namespace horalux
