// A save killed at any moment. A child process saves the settings over and
// over and is killed with SIGKILL after a random wait; after each kill
// horal.dat must be a whole record, the one that was there before or one the
// killed child wrote, and what the killed save left behind must be cleared
// by the next one.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "shell/ReplaceFile.h"
#include "shell/Settings.h"
#include "tests/support/TemporaryDirectory.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 400;

// Save n of child c. Successive saves differ over the whole clock file field,
// so that a record made of two saves is told from either; the two numbers
// say which save a whole record comes from.
Settings RecordOfSave(std::int32_t child, std::int32_t n) {
  Settings settings;
  settings.Correction = child;
  settings.LastSetMinutes = n;
  [[maybe_unused]] const auto set = settings.SetClockFile(std::string(78, n % 2 ? 'a' : 'b'));
  return settings;
}

std::string Bytes(const Settings& settings) {
  const SettingsImage image = EncodeSettings(settings);
  return std::string(image.begin(), image.end());
}

std::optional<std::string> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether bytes are the whole record of a save of child.
bool IsSaveOf(const std::string& bytes, std::int32_t child) {
  if (bytes.size() != kSettingsSize) return false;
  SettingsImage image{};
  std::copy(bytes.begin(), bytes.end(), image.begin());
  const Settings read = DecodeSettings(image);
  return read.Correction == child && bytes == Bytes(RecordOfSave(child, read.LastSetMinutes));
}

struct Leftovers {
  int temporaries = 0;
  std::vector<std::string> others;  // anything but horal.dat and its temporaries
};

Leftovers LeftoversIn(const fs::path& folder) {
  Leftovers found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (IsTemporaryNameOf(name, kSettingsFileName)) {
      ++found.temporaries;
    } else if (name != kSettingsFileName) {
      found.others.push_back(name);
    }
  }
  return found;
}

// How long one save takes here, on average: the kills are spread over a few
// saves' time, whatever the disk.
std::chrono::microseconds TimeOfOneSave(const fs::path& folder) {
  constexpr int kSaves = 20;
  const auto start = std::chrono::steady_clock::now();
  for (int n = 0; n < kSaves; ++n) {
    EXPECT_TRUE(SaveSettings(RecordOfSave(-1, n), folder));
  }
  const auto took = std::chrono::steady_clock::now() - start;
  fs::remove(folder / kSettingsFileName);
  return std::chrono::duration_cast<std::chrono::microseconds>(took / kSaves);
}

void SleepFor(std::chrono::microseconds wait) {
  timespec time{static_cast<time_t>(wait.count() / 1000000),
                static_cast<long>(wait.count() % 1000000) * 1000};
  while (::nanosleep(&time, &time) != 0) {
  }
}

TEST(SaveUnderKill, EveryKillLeavesAWholeRecordAndAtMostOneTemporary) {
  const fixture::TemporaryDirectory dir("hx-kill");
  const std::chrono::microseconds save = TimeOfOneSave(dir);
  // Waits from none (killed before the first save began) to about four
  // saves, held between 1 and 10 ms so that the test stays short.
  const auto longest =
      std::clamp(save * 4, std::chrono::microseconds(1000), std::chrono::microseconds(10000));
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::int64_t> wait(0, longest.count());
  SCOPED_TRACE(::testing::Message() << "random seed " << seed << ", one save " << save.count()
                                    << " us, waits up to " << longest.count() << " us");

  std::optional<std::string> before;  // none until a save has ended
  int kept = 0;                       // kills after which horal.dat was as before
  int leftBehind = 0;                 // kills that left a temporary file: inside a save
  for (std::int32_t child = 0; child < kKills; ++child) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << "cannot start a child";
    if (pid == 0) {
      for (std::int32_t n = 0;; ++n) {
        if (auto saved = SaveSettings(RecordOfSave(child, n), dir.path()); !saved) {
          std::fprintf(stderr, "save %d failed: %s\n", n, saved.error().Message().c_str());
          ::_exit(3);
        }
      }
    }
    SleepFor(std::chrono::microseconds(wait(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "child " << child << " ended by itself, status " << status;

    const std::optional<std::string> after = ReadFile(dir / kSettingsFileName);
    if (before) {
      ASSERT_TRUE(after) << "kill " << child << ": horal.dat is gone";
      ASSERT_TRUE(*after == *before || IsSaveOf(*after, child))
          << "kill " << child << ": horal.dat holds " << after->size()
          << " bytes that are neither the record before nor a whole record of the killed child";
    } else if (after) {
      ASSERT_TRUE(IsSaveOf(*after, child))
          << "kill " << child << ": the first horal.dat is not a whole record of the child";
    }
    if (after == before) ++kept;
    before = after;

    const Leftovers left = LeftoversIn(dir);
    ASSERT_LE(left.temporaries, 1) << "kill " << child << ": temporaries pile up";
    ASSERT_TRUE(left.others.empty()) << "kill " << child << ": " << left.others.front();
    if (left.temporaries == 1) ++leftBehind;
  }
  std::printf(
      "%d kills, one save %lld us, waits 0..%lld us: %d kept horal.dat as it was, %d "
      "replaced it, %d left a temporary file\n",
      kKills, static_cast<long long>(save.count()), static_cast<long long>(longest.count()), kept,
      kKills - kept, leftBehind);
  // Otherwise the kills fell outside the saves, and the test has shown nothing.
  EXPECT_GT(leftBehind, 0) << "no kill fell inside a save";
  EXPECT_GT(kKills - kept, 0) << "no child finished a save";

  // The next save, not killed, clears what the last kill left.
  ASSERT_TRUE(SaveSettings(RecordOfSave(kKills, 0), dir.path()));
  EXPECT_EQ(ReadFile(dir / kSettingsFileName), Bytes(RecordOfSave(kKills, 0)));
  const Leftovers left = LeftoversIn(dir);
  EXPECT_EQ(left.temporaries, 0);
  EXPECT_TRUE(left.others.empty());
}

}  // namespace
}  // namespace horalux
