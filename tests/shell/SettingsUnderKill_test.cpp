// The settings save killed at random points: a child process saves horal.dat
// over and over, alternating two records, and is killed with SIGKILL after a
// random time, hundreds of times. After every kill horal.dat holds one of
// the two records whole, and at most the one temporary file that the killed
// save was writing is left; the next save clears it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "shell/ReplaceFile.h"
#include "shell/Settings.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Temporaries(const fs::path& dir) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (IsTemporaryNameOf(entry.path().filename().string(), kSettingsFileName)) ++count;
  }
  return count;
}

TEST(SettingsUnderKill, EveryKillLeavesTheOldOrTheNewRecordAndNoPileOfTemporaries) {
  const fs::path dir = fs::temp_directory_path() / ("horalux-kill-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  Settings first;
  first.WindowX = 111;
  Settings second;
  second.WindowX = 222;
  ASSERT_TRUE(SaveSettings(first, dir));
  const auto image = [](const Settings& s) {
    const SettingsImage bytes = EncodeSettings(s);
    return std::string(bytes.begin(), bytes.end());
  };
  const std::string a = image(first);
  const std::string b = image(second);

  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> delay(0, 3000);  // microseconds
  constexpr int kKills = 320;
  int killedWhileSaving = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) static_cast<void>(SaveSettings(i % 2 == 0 ? second : first, dir));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::string record = ReadBytes(dir / kSettingsFileName);
    ASSERT_TRUE(record == a || record == b) << "kill " << kill << ": " << record.size() << " bytes";
    const int left = Temporaries(dir);
    ASSERT_LE(left, 1) << "kill " << kill;
    killedWhileSaving += left;
  }
  // Some kills must have hit a save half done, or the test proves nothing.
  EXPECT_GT(killedWhileSaving, 0);
  ASSERT_TRUE(SaveSettings(first, dir));
  EXPECT_EQ(Temporaries(dir), 0);
  EXPECT_EQ(ReadBytes(dir / kSettingsFileName), a);
  std::cout << kKills << " kills, " << killedWhileSaving << " of them during a save\n";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace horalux
