// Saves of the same horal.dat from several processes at once, as when two
// clocks run in one folder and the desktop session ends. Each save clears
// the temporary files of saves killed earlier, but must not take another
// save's new temporary file for one: that save would then fail with "cannot
// replace horal.dat with .horal.dat.Ab3dE5fG.tmp: No such file or
// directory".

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/ReplaceFile.h"
#include "shell/Settings.h"
#include "tests/support/TemporaryDirectory.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;

constexpr int kProcesses = 4;
constexpr int kSavesEach = 200;

Settings SaveOf(std::int32_t process, std::int32_t n) {
  Settings settings;
  settings.Correction = process;
  settings.LastSetMinutes = n;
  return settings;
}

TEST(SavesAtOnce, NoSaveRemovesTheTemporaryFileOfAnotherThatIsUnderWay) {
  const fixture::TemporaryDirectory dir("hx-atonce");
  std::vector<pid_t> children;
  for (std::int32_t process = 0; process < kProcesses; ++process) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << "cannot start a child";
    if (pid == 0) {
      int failed = 0;
      for (std::int32_t n = 0; n < kSavesEach; ++n) {
        if (auto saved = SaveSettings(SaveOf(process, n), dir.path()); !saved) {
          if (failed++ == 0) std::fprintf(stderr, "%s\n", saved.error().Message().c_str());
        }
      }
      ::_exit(failed == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  int failedProcesses = 0;
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    failedProcesses += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(failedProcesses, 0) << "processes with a failed save (the first failure of each above)";

  // The last save to end is the one that stays: the last of one process.
  const auto loaded = LoadSettings(dir.path());
  ASSERT_TRUE(loaded && *loaded);
  EXPECT_EQ((*loaded)->LastSetMinutes, kSavesEach - 1);
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    entries.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(entries, std::vector<std::string>{kSettingsFileName});
}

}  // namespace
}  // namespace horalux
