// A current directory that is removed under the program.

#include "shell/WorkingDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "resources/MainMenu.h"
#include "tests/support/ClockWindowFixture.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;

// Runs the clock in a directory that is removed before it starts, as when
// the folder it was started from is deleted in another shell.
class VanishedDirectoryTest : public ClockWindowTest {
 protected:
  void SetUp() override {
    ClockWindowTest::SetUp();
    gone_ = dir_ / "gone";
    fs::create_directory(gone_);
    fs::current_path(gone_);
    fs::remove(gone_);
  }
  void TearDown() override {
    fs::current_path(dir_);
    ClockWindowTest::TearDown();
  }
  bool SomeMessageHas(const std::string& words) const {
    for (const std::string& text : MessageTexts()) {
      if (text.find(words) != std::string::npos) return true;
    }
    return false;
  }
  fs::path gone_;
};

TEST_F(VanishedDirectoryTest, CurrentDirectoryIsAnErrorNotAnException) {
  const auto directory = CurrentDirectory();
  ASSERT_FALSE(directory);
  EXPECT_NE(directory.error().find("the current directory cannot be read"), std::string::npos);
}

TEST_F(VanishedDirectoryTest, TheClockStartsSaysWhyAndEnds) {
  Start();
  EXPECT_TRUE(SomeMessageHas("the current directory cannot be read")) << MessageTexts().size();
  EXPECT_TRUE(window_->QueueEmpty());
  EXPECT_TRUE(Main().IsVisible());
  Exit();
  EXPECT_EQ(Main().DestroyedCalls(), 1);
  EXPECT_TRUE(SomeMessageHas("could not be saved"));
}

TEST_F(VanishedDirectoryTest, AnOverlongArgumentIsRefusedWithoutARelativeName) {
  const std::string overlong = "/" + std::string(90, 'x') + ".clk";
  Start({overlong});
  EXPECT_TRUE(SomeMessageHas("longer than the 78 characters"));
  EXPECT_EQ(window_->CurrentSettings().ClockFileName(), "default.clk");
  Exit();
}

}  // namespace
}  // namespace horalux
