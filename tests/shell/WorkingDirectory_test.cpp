// A current directory that is removed under the program.

#include "shell/WorkingDirectory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// A working folder deeper than the longest path the system opens in one
// name (4,096 bytes): the clock goes there by steps, as a shell does, and
// must find its queue, its settings and its designs there all the same.
class DeepFolderTest : public ClockWindowTest {
 protected:
  static constexpr int kLevels = 18;  // 18 names of 250 letters: 4,518 characters
  void SetUp() override {
    ClockWindowTest::SetUp();
    const std::string name(250, 'd');
    for (int level = 0; level < kLevels; ++level) {
      ASSERT_EQ(::mkdir(name.c_str(), 0755), 0);
      ASSERT_EQ(::chdir(name.c_str()), 0);
    }
    deep_ = fs::current_path();
    ASSERT_GT(deep_.string().size(), 4542u - 100) << "not deep enough to matter";
  }
  void TearDown() override {
    // Taken down by steps as well; no path of it can be opened in one name.
    window_.reset();
    for (const auto& entry : fs::directory_iterator(".")) fs::remove(entry.path().filename());
    const std::string name(250, 'd');
    for (int level = 0; level < kLevels; ++level) {
      ASSERT_EQ(::chdir(".."), 0);
      ASSERT_EQ(::rmdir(name.c_str()), 0);
    }
    ClockWindowTest::TearDown();
  }
  void WriteHere(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  fs::path deep_;
};

TEST_F(DeepFolderTest, QueueSettingsAndDesignsAreFoundThere) {
  WriteHere("default.clk", fixture::DesignFile{}.Build());
  WriteHere("other.clk", fixture::DesignFile{}.Build());
  std::ofstream("horalux.que", std::ios::binary) << "other\r\ndefault\r\n";
  Settings s;
  s.SecondHand = true;
  s.QueuePosition = 6;
  const SettingsImage image = EncodeSettings(s);
  WriteHere("horal.dat", std::vector<std::uint8_t>(image.begin(), image.end()));

  Start();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  EXPECT_TRUE(window_->CurrentSettings().SecondHand) << "horal.dat was not read";
  EXPECT_FALSE(window_->QueueEmpty()) << "horalux.que was not read";
  EXPECT_EQ(window_->Queue().NameAt(6), "default");
  EXPECT_EQ(window_->CurrentSettings().QueuePosition, 6);
  EXPECT_NE(window_->Design(), nullptr) << "default.clk was not loaded";
  Main().Command(IDM_US_DATE);
  Exit();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  const auto saved = LoadSettings();
  ASSERT_TRUE(saved && *saved) << (saved ? "no horal.dat" : saved.error().Message());
  EXPECT_TRUE((*saved)->UsDate);
}

TEST_F(DeepFolderTest, AMissingQueueIsMadeThere) {
  WriteHere("default.clk", fixture::DesignFile{}.Build());
  Start();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  std::ifstream queue("horalux.que", std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(queue), {});
  EXPECT_EQ(text, "default\r\n");
  EXPECT_FALSE(window_->QueueEmpty());
  Exit();
}

}  // namespace
}  // namespace horalux
