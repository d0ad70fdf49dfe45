#pragma once

// The fixture of the main window's tests: the clock's main window on the
// platform double, in a fresh working directory of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "resources/MainMenu.h"
#include "shell/ClockWindow.h"
#include "shell/Settings.h"
#include "tests/support/DesignFileWriter.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TemporaryDirectory.h"

namespace horalux {

// Rectangles in failure messages as left, top, right and bottom.
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

// Runs the clock's main window on the platform double in a fresh working
// directory of its own, as the program runs in the directory it is started
// in.
class ClockWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousDir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    platform_.SetNow({2026, 12, 22, 10, 8, 30, 0});
  }

  void TearDown() override {
    window_.reset();
    std::filesystem::current_path(previousDir_);
  }

  void WriteDesign(const std::string& name, fixture::DesignFile design = {}) {
    fixture::WriteFile(dir_ / name, design.Build());
  }
  void WriteText(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  void WriteSettings(const Settings& settings) { ASSERT_TRUE(SaveSettings(settings, dir_)); }
  Settings SavedSettings() {
    const auto loaded = LoadSettings(dir_);
    EXPECT_TRUE(loaded && *loaded) << (loaded ? "no horal.dat" : loaded.error().Message());
    return loaded && *loaded ? **loaded : Settings{};
  }

  // The start-up of the program: construct, create (set-up step), show.
  ClockWindow& Start(std::vector<std::string> arguments = {}) {
    window_ = std::make_unique<ClockWindow>(
        platform_, ClockWindowOptions{std::move(arguments), dir_ / "docs"});
    platform_.CreateMainWindow(window_->Attributes(), *window_);
    platform_.ShowMainWindow(ShowCommand::Normal);
    platform_.DispatchPosted();
    return *window_;
  }
  FakeWindow& Main() { return platform_.MainWindow(); }
  void Exit() { Main().Command(IDM_EXIT); }

  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const MessageBoxRecord& m : platform_.MessageBoxes()) texts.push_back(m.text);
    return texts;
  }

  // A short name, so that the paths of the designs in it fit ClockFile.
  fixture::TemporaryDirectory temporary_{"hxw"};
  std::filesystem::path dir_ = temporary_.path();
  std::filesystem::path previousDir_;
  FakePlatform platform_;
  std::unique_ptr<ClockWindow> window_;
};

}  // namespace horalux
