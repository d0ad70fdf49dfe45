// Saves that cannot be done: a working folder that is read-only, full or
// gone, and a horal.dat that is a folder. Each gives one clear message that
// names horal.dat and the reason, keeps the old file where there is one and
// leaves no temporary file. Every case runs twice: through SaveSettings, and
// through the end of the clock's main window on the platform double, where
// the program reports the failure and still ends.
//
// Each case runs in a child process: one that gives up root for an ordinary
// user, or that mounts a small file system in memory of its own over the
// working folder to fill it or make it read-only.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "resources/MainMenu.h"
#include "shell/ClockWindow.h"
#include "shell/ReplaceFile.h"
#include "shell/Settings.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DesignFileWriter.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TemporaryDirectory.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr char kFieldEnd = '\x1e';

Settings Old() {
  Settings settings;
  settings.AlarmMinute = 11;
  return settings;
}

// Old with the second hand on, as the clock's menu turns it on.
Settings New() {
  Settings settings = Old();
  settings.SecondHand = true;
  return settings;
}

std::string Bytes(const Settings& settings) {
  const SettingsImage image = EncodeSettings(settings);
  return std::string(image.begin(), image.end());
}

// Fills the file system of the working folder with a file as long as it
// may grow: a new file can still be made, but nothing written to it.
void FillTheBlocks() {
  const std::string block(4096, 'x');
  const int fd = ::open("filler", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fixture::GiveUp("cannot make the filler file");
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  // Whatever little the last write left.
  while (::write(fd, block.data(), 1) > 0) {
  }
  ::close(fd);
}

// Makes empty files while the file system of the working folder has inodes
// for them: no new file can be made.
void UseUpTheInodes() {
  for (int n = 0; n < 1000; ++n) {
    const int fd = ::open(("filler" + std::to_string(n)).c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ::close(fd);
  }
  fixture::GiveUp("the inodes of the file system do not run out");
}

// What the child finds after the save.
struct Observation {
  bool saved = false;
  std::string messages;     // the save's error, or the message boxes shown, one a line
  std::string settings;     // horal.dat: "the old record", "none", "a folder", ...
  int temporaries = 0;      // temporary files of horal.dat left in the folder
  bool folderLeft = false;  // whether the working folder still exists
  int destroyedCalls = 0;   // of the main window, when the clock ran

  std::string Encode() const {
    std::ostringstream out;
    out << saved << kFieldEnd << messages << kFieldEnd << settings << kFieldEnd << temporaries
        << kFieldEnd << folderLeft << kFieldEnd << destroyedCalls << kFieldEnd;
    return out.str();
  }
  static Observation Decode(const std::string& text) {
    std::vector<std::string> fields;
    std::istringstream in(text);
    for (std::string field; std::getline(in, field, kFieldEnd);) fields.push_back(field);
    Observation o;
    if (fields.size() != 6) {
      o.messages = "the child handed back: " + text;
      return o;
    }
    o.saved = fields[0] == "1";
    o.messages = fields[1];
    o.settings = fields[2];
    o.temporaries = std::stoi(fields[3]);
    o.folderLeft = fields[4] == "1";
    o.destroyedCalls = std::stoi(fields[5]);
    return o;
  }
};

std::string SettingsState(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(file, ec);
  if (status.type() == fs::file_type::not_found) return "none";
  if (status.type() == fs::file_type::directory) {
    return fs::exists(file / "kept", ec) ? "the folder with its file" : "a folder";
  }
  std::ifstream in(file, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (bytes == Bytes(Old())) return "the old record";
  if (bytes == Bytes(New())) return "the new record";
  return std::to_string(bytes.size()) + " other bytes";
}

int TemporariesIn(const fs::path& folder) {
  int count = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    count += IsTemporaryNameOf(it->path().filename().string(), kSettingsFileName);
  }
  return count;
}

struct Case {
  const char* name;
  // Mount options of a file system in memory over the working folder; none
  // when empty.
  const char* memoryFileSystem;
  bool hasOld;
  // Makes the fault, in the child, in the working folder.
  void (*fault)(const fs::path& folder);
  // What the message says after "horal.dat: ".
  const char* reason;
  // What horal.dat is after the failed save.
  const char* settingsAfter;
};

const Case kCases[] = {
    // A horal.dat that may be written is written in place instead, as
    // ReplaceFile's tests show; this one may not.
    {"ReadOnlyFolderAndSettingsFile", "", true,
     [](const fs::path& folder) {
       ::chmod((folder / kSettingsFileName).c_str(), 0444);
       ::chmod(folder.c_str(), 0555);
       fixture::BecomeOrdinaryUser();
     },
     "Permission denied", "the old record"},
    {"ReadOnlyFolderWithoutSettingsYet", "", false,
     [](const fs::path& folder) {
       ::chmod(folder.c_str(), 0555);
       fixture::BecomeOrdinaryUser();
     },
     "Permission denied", "none"},
    {"ReadOnlyFileSystem", "size=256k", true,
     [](const fs::path& folder) { fixture::MakeReadOnly(folder); }, "Read-only file system",
     "the old record"},
    {"FullFileSystem", "size=64k,nr_inodes=64", true, [](const fs::path&) { FillTheBlocks(); },
     "No space left on device", "the old record"},
    {"FileSystemOutOfInodes", "size=256k,nr_inodes=16", true,
     [](const fs::path&) { UseUpTheInodes(); }, "No space left on device", "the old record"},
    {"WorkingFolderRemoved", "", true, [](const fs::path& folder) { fs::remove_all(folder); },
     "has been removed", "none"},
    {"SettingsFileIsAFolder", "", true,
     [](const fs::path& folder) {
       fs::remove(folder / kSettingsFileName);
       fs::create_directory(folder / kSettingsFileName);
       std::ofstream(folder / kSettingsFileName / "kept") << "kept";
     },
     "is not a regular file", "the folder with its file"},
};

enum class Way { SaveSettings, ClockShutdown };

class SettingsSaveFaultTest : public ::testing::TestWithParam<std::tuple<Case, Way>> {
 protected:
  // Runs the case in a child and hands back what it saw.
  Observation Run() {
    const auto& [c, way] = GetParam();
    const fs::path folder = dir_.path();
    auto part = [&, c = c, way = way]() -> std::string {
      if (::chdir(folder.c_str()) != 0) fixture::GiveUp("cannot enter the working folder");
      if (c.hasOld && !SaveSettings(Old())) fixture::GiveUp("cannot write the old record");
      Observation seen;
      if (way == Way::SaveSettings) {
        c.fault(folder);
        const auto saved = SaveSettings(New());
        seen.saved = static_cast<bool>(saved);
        if (!saved) seen.messages = saved.error().Message();
      } else {
        fixture::WriteFile(folder / "default.clk", fixture::DesignFile{}.Build());
        FakePlatform platform;
        platform.SetNow({2026, 12, 22, 10, 8, 30, 0});
        auto clock = std::make_unique<ClockWindow>(platform, ClockWindowOptions{});
        platform.CreateMainWindow(clock->Attributes(), *clock);
        platform.ShowMainWindow(ShowCommand::Normal);
        platform.DispatchPosted();
        if (!platform.MessageBoxes().empty()) {
          fixture::GiveUp("the clock did not start cleanly: " + platform.MessageBoxes()[0].text);
        }
        // A change of the run, so that the save would write a new record.
        platform.MainWindow().Command(IDM_SECOND_HAND);
        c.fault(folder);
        platform.MainWindow().Command(IDM_EXIT);
        for (const MessageBoxRecord& box : platform.MessageBoxes()) {
          seen.messages += box.caption + ": " + box.text + "\n";
        }
        seen.destroyedCalls = platform.MainWindow().DestroyedCalls();
        seen.saved = platform.MessageBoxes().empty();
      }
      seen.settings = SettingsState(folder / kSettingsFileName);
      seen.temporaries = TemporariesIn(folder);
      seen.folderLeft = fs::exists(folder);
      return seen.Encode();
    };
    const fixture::ChildOutcome outcome =
        *c.memoryFileSystem ? fixture::RunInChild(folder, c.memoryFileSystem, part)
                            : fixture::RunInChild(part);
    if (!outcome.ran) skipped_ = outcome.text;
    return Observation::Decode(outcome.text);
  }

  fixture::TemporaryDirectory dir_{"hx-fault"};
  std::string skipped_;
};

TEST_P(SettingsSaveFaultTest, FailsWithAClearMessageAndKeepsTheOldFile) {
  const auto& [c, way] = GetParam();
  const Observation seen = Run();
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  EXPECT_FALSE(seen.saved);
  if (way == Way::SaveSettings) {
    EXPECT_THAT(seen.messages, StartsWith("horal.dat: "));
  } else {
    EXPECT_EQ(seen.destroyedCalls, 1) << "the clock ends all the same";
    EXPECT_THAT(seen.messages, StartsWith("ERROR: The settings could not be saved to horal.dat: "));
    EXPECT_EQ(std::count(seen.messages.begin(), seen.messages.end(), '\n'), 1)
        << "one message: " << seen.messages;
  }
  EXPECT_THAT(seen.messages, HasSubstr(c.reason));
  EXPECT_THAT(seen.messages, HasSubstr(dir_.path().string())) << "the folder is named in full";
  EXPECT_EQ(seen.settings, c.settingsAfter);
  EXPECT_EQ(seen.temporaries, 0);
  EXPECT_EQ(seen.folderLeft, std::string_view(c.name) != "WorkingFolderRemoved")
      << "a removed folder is not made again";
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
void PrintTo(Way way, std::ostream* out) {
  *out << (way == Way::SaveSettings ? "SaveSettings" : "ClockShutdown");
}

INSTANTIATE_TEST_SUITE_P(, SettingsSaveFaultTest,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Way::SaveSettings,
                                                              Way::ClockShutdown)),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param).name) +
                                  (std::get<1>(test.param) == Way::SaveSettings ? "_SaveSettings"
                                                                                : "_ClockShutdown");
                         });

// A removed working folder is named as the fault, not as "cannot create the
// temporary file ./.horal.dat.Ab3dE5fG.tmp: No such file or directory",
// which names neither the folder nor what is wrong with it.
TEST(SettingsSaveFault, ARemovedWorkingFolderIsNamedRatherThanATemporaryFileInIt) {
  const fixture::TemporaryDirectory holder("hx-gone");
  const fs::path gone = holder / "gone";
  fs::create_directory(gone);
  const fs::path previous = fs::current_path();
  fs::current_path(gone);
  fs::remove(gone);
  const auto saved = SaveSettings(New());
  fs::current_path(previous);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().Message(),
            "horal.dat: the folder " + gone.string() + " has been removed");
  EXPECT_FALSE(fs::exists(gone));
}

}  // namespace
}  // namespace horalux
