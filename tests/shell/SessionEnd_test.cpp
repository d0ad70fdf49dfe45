// The session manager's request to save, for a checkpoint or a logout that
// may yet be cancelled.

#include <gtest/gtest.h>

#include <filesystem>

#include "resources/MainMenu.h"
#include "tests/support/ClockWindowFixture.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;

TEST_F(ClockWindowTest, ACheckpointSavesTheSettingsAndTheClockRunsOn) {
  WriteDesign("default.clk");
  Start();
  Main().UserMove(130, 70);
  window_->MutableSettings().SecondHand = true;  // a paint at every tick
  ASSERT_FALSE(fs::exists(dir_ / "horal.dat"));

  EXPECT_EQ(Main().Send(Message{WM_QUERYENDSESSION}), 1);
  ASSERT_TRUE(fs::exists(dir_ / "horal.dat"));
  EXPECT_EQ(SavedSettings().WindowX, 130);
  EXPECT_EQ(SavedSettings().WindowY, 70);
  EXPECT_FALSE(SavedSettings().WasMinimized);
  // Nothing has ended: the window, its design and its tick are there.
  EXPECT_EQ(Main().DestroyedCalls(), 0);
  EXPECT_NE(window_->Design(), nullptr);
  EXPECT_TRUE(Main().TimerPeriod(kTickTimer).has_value());
  Main().ClearPaints();
  platform_.Advance(1100);  // past the next whole second
  EXPECT_FALSE(Main().Paints().empty());

  // Minimised at the checkpoint, the saved record says so; the next start
  // would show the window minimised, as after an exit.
  Main().Show(ShowCommand::Minimize);
  Main().Send(Message{WM_QUERYENDSESSION});
  EXPECT_TRUE(SavedSettings().WasMinimized);
  EXPECT_FALSE(window_->CurrentSettings().WasMinimized);
  EXPECT_TRUE(platform_.MessageBoxes().empty());
  Exit();
  EXPECT_TRUE(SavedSettings().WasMinimized);
}

TEST_F(ClockWindowTest, ACheckpointThatCannotSaveSaysSo) {
  WriteDesign("default.clk");
  Start();
  fs::create_directory(dir_ / "horal.dat");
  Main().Send(Message{WM_QUERYENDSESSION});
  ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
  EXPECT_NE(platform_.MessageBoxes()[0].text.find("could not be saved"), std::string::npos);
  EXPECT_EQ(Main().DestroyedCalls(), 0);
}

}  // namespace
}  // namespace horalux
