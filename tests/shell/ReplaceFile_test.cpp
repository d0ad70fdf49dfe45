#include "shell/ReplaceFile.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/ClockQueue.h"
#include "shell/Settings.h"
#include "tests/support/TemporaryDirectory.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

std::string RecordOf(const Settings& settings) {
  const SettingsImage image = EncodeSettings(settings);
  return std::string(image.begin(), image.end());
}

Settings WithAlarmMinute(int minute) {
  Settings settings;
  settings.AlarmMinute = minute;
  return settings;
}

// Every name in folder, sorted.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const fs::path& file) {
  struct stat status {};
  EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
  return status.st_mode & 07777;
}

ino_t InodeOf(const fs::path& file) {
  struct stat status {};
  EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
  return status.st_ino;
}

TEST(ReplaceFile, TemporaryNamesAreRecognisedOnlyForTheirFile) {
  struct Case {
    const char* name;
    const char* target;
    bool temporary;
  };
  const Case cases[] = {
      {".horal.dat.Ab3dE5fG.tmp", "horal.dat", true},
      {".horalux.que.00000000.tmp", "horalux.que", true},
      {".horal.dat.Ab3dE5fG.tmp", "horalux.que", false},
      {".horal.dat.Ab3dE5fG.tmp", "horal", false},
      {".horal.dat.Ab3dE5f.tmp", "horal.dat", false},    // a letter short
      {".horal.dat.Ab3dE5fGh.tmp", "horal.dat", false},  // a letter more
      {".horal.dat.Ab3d-5fG.tmp", "horal.dat", false},   // not a letter or digit
      {"horal.dat.Ab3dE5fG.tmp", "horal.dat", false},    // no leading dot
      {".horal.dat.Ab3dE5fG.tmp.keep", "horal.dat", false},
      {".horal.dat.Ab3dE5fG.bak", "horal.dat", false},
      {"horal.dat", "horal.dat", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsTemporaryNameOf(c.name, c.target), c.temporary) << c.name << " of " << c.target;
  }
}

TEST(ReplaceFile, ReplacesTheContentsAndLeavesNothingElse) {
  const fixture::TemporaryDirectory dir("hx-replace");
  WriteText(dir / "out.bin", "the old contents, longer than the new");
  ASSERT_TRUE(ReplaceFile(dir / "out.bin", std::string_view("new")));
  EXPECT_EQ(ReadText(dir / "out.bin"), "new");
  ASSERT_TRUE(ReplaceFile(dir / "made.bin", std::string_view("made anew")));
  EXPECT_EQ(ReadText(dir / "made.bin"), "made anew");
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"made.bin", "out.bin"}));
}

// The link stays a link, and the file it leads to gets the record, in its own
// folder; nothing is left in either folder.
TEST(ReplaceFile, ASymlinkedSettingsFileKeepsItsLinkAndItsTargetGetsTheRecord) {
  struct Case {
    const char* name;
    // Makes horal.dat in the link folder lead to real/horal.dat.
    void (*link)(const fs::path& dir);
  };
  const Case cases[] = {
      {"relative link",
       [](const fs::path& dir) {
         fs::create_symlink("../real/horal.dat", dir / "link" / "horal.dat");
       }},
      {"absolute link",
       [](const fs::path& dir) {
         fs::create_symlink(dir / "real" / "horal.dat", dir / "link" / "horal.dat");
       }},
      {"link to a link",
       [](const fs::path& dir) {
         fs::create_symlink("real/horal.dat", dir / "middle");
         fs::create_symlink("../middle", dir / "link" / "horal.dat");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fixture::TemporaryDirectory dir("hx-link");
    fs::create_directory(dir / "real");
    fs::create_directory(dir / "link");
    WriteText(dir / "real" / "horal.dat", RecordOf(WithAlarmMinute(11)));
    c.link(dir);

    const auto saved = SaveSettings(WithAlarmMinute(22), dir / "link");
    ASSERT_TRUE(saved) << saved.error().Message();

    EXPECT_TRUE(fs::is_symlink(dir / "link" / "horal.dat"));
    EXPECT_EQ(ReadText(dir / "real" / "horal.dat"), RecordOf(WithAlarmMinute(22)));
    const auto loaded = LoadSettings(dir / "link");
    ASSERT_TRUE(loaded && *loaded);
    EXPECT_EQ(**loaded, WithAlarmMinute(22));
    EXPECT_EQ(Entries(dir / "real"), std::vector<std::string>{"horal.dat"});
    EXPECT_EQ(Entries(dir / "link"), std::vector<std::string>{"horal.dat"});
  }
}

TEST(ReplaceFile, ALinkToNothingGetsItsTargetMade) {
  const fixture::TemporaryDirectory dir("hx-link");
  fs::create_symlink("elsewhere.dat", dir / "horal.dat");
  const auto saved = SaveSettings(WithAlarmMinute(5), dir);
  ASSERT_TRUE(saved) << saved.error().Message();
  EXPECT_TRUE(fs::is_symlink(dir / "horal.dat"));
  EXPECT_EQ(ReadText(dir / "elsewhere.dat"), RecordOf(WithAlarmMinute(5)));
}

// A horal.dat planted as a link to a file that is no settings record (a key
// file, a password file, a device, a folder): the save makes horal.dat a
// file of its own and leaves what the link led to as it was.
TEST(ReplaceFile, ASettingsLinkToAnythingButARecordIsReplacedAndItsTargetKept) {
  struct Case {
    const char* name;
    // Makes what the link leads to, in dir; the path the link holds.
    fs::path (*make)(const fs::path& dir);
  };
  const Case cases[] = {
      {"a key file of 396 bytes",
       [](const fs::path& dir) {
         WriteText(dir / "authorized_keys", std::string(396, 'k'));
         return fs::path("authorized_keys");
       }},
      {"a file longer than a record",
       [](const fs::path& dir) {
         WriteText(dir / "passwd", RecordOf(WithAlarmMinute(7)) + "root:x:0:0::/root:/bin/sh\n");
         return dir / "passwd";
       }},
      {"a file shorter than a record",
       [](const fs::path& dir) {
         WriteText(dir / "short", "too short");
         return fs::path("short");
       }},
      {"an empty file",
       [](const fs::path& dir) {
         WriteText(dir / "empty", "");
         return fs::path("empty");
       }},
      {"a folder",
       [](const fs::path& dir) {
         fs::create_directory(dir / "folder");
         WriteText(dir / "folder" / "inside", "kept");
         return fs::path("folder");
       }},
      {"a device", [](const fs::path&) { return fs::path("/dev/null"); }},
      {"a link to a key file",
       [](const fs::path& dir) {
         WriteText(dir / "authorized_keys", std::string(396, 'k'));
         fs::create_symlink("authorized_keys", dir / "middle");
         return fs::path("middle");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fixture::TemporaryDirectory dir("hx-plant");
    fs::create_directory(dir / "pack");
    const fs::path target = c.make(dir);
    fs::create_symlink(target.is_absolute() ? target : ".." / target, dir / "pack" / "horal.dat");
    const auto before = [&] {
      std::vector<std::string> seen;
      for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        if (entry.path().parent_path() == dir / "pack") continue;
        seen.push_back(entry.path().string() + "=" +
                       (entry.is_regular_file() ? ReadText(entry.path()) : std::string("-")));
      }
      std::sort(seen.begin(), seen.end());
      return seen;
    };
    const std::vector<std::string> outside = before();

    const auto saved = SaveSettings(WithAlarmMinute(22), dir / "pack");
    ASSERT_TRUE(saved) << saved.error().Message();

    EXPECT_FALSE(fs::is_symlink(dir / "pack" / "horal.dat"));
    EXPECT_EQ(ReadText(dir / "pack" / "horal.dat"), RecordOf(WithAlarmMinute(22)));
    EXPECT_EQ(before(), outside) << "what the link led to was changed";
    EXPECT_EQ(Entries(dir / "pack"), std::vector<std::string>{"horal.dat"});
  }
}

// The queue file and the compiler's output are followed through links to
// whatever they lead to; only the settings record asks what the target is.
TEST(ReplaceFile, WithoutAChoiceALinkIsFollowedToAnyRegularFile) {
  const fixture::TemporaryDirectory dir("hx-link");
  WriteText(dir / "out.real", "old contents of another length");
  fs::create_symlink("out.real", dir / "out.clk");
  ASSERT_TRUE(ReplaceFile(dir / "out.clk", std::string_view("new")));
  EXPECT_TRUE(fs::is_symlink(dir / "out.clk"));
  EXPECT_EQ(ReadText(dir / "out.real"), "new");
}

TEST(ReplaceFile, ThePermissionBitsOfTheOldFileSurvive) {
  const mode_t modes[] = {0600, 0640, 0604, 0444, 0755, 02640};
  for (const mode_t mode : modes) {
    SCOPED_TRACE(::testing::Message() << std::oct << mode);
    const fixture::TemporaryDirectory dir("hx-mode");
    WriteText(dir / "horal.dat", RecordOf(WithAlarmMinute(1)));
    ASSERT_EQ(::chmod((dir / "horal.dat").c_str(), mode), 0);
    const auto saved = SaveSettings(WithAlarmMinute(2), dir);
    ASSERT_TRUE(saved) << saved.error().Message();
    EXPECT_EQ(ModeOf(dir / "horal.dat"), mode);
    EXPECT_EQ(ReadText(dir / "horal.dat"), RecordOf(WithAlarmMinute(2)));
  }
}

TEST(ReplaceFile, ANewFileGetsTheBitsOfAnyNewFile) {
  const fixture::TemporaryDirectory dir("hx-mode");
  const mode_t previous = ::umask(027);
  const auto saved = SaveSettings(Settings{}, dir);
  ::umask(previous);
  ASSERT_TRUE(saved) << saved.error().Message();
  EXPECT_EQ(ModeOf(dir / "horal.dat"), 0640u);
}

// The name of a temporary file is the one thing an attacker would have to
// foresee. Here the test knows it: the first name tried holds a planted link.
// The link is not followed, the file it leads to stays as it was, and the
// save goes on under the next name.
TEST(ReplaceFile, ALinkPlantedUnderATemporaryNameIsNotFollowed) {
  struct Case {
    const char* name;
    bool victimExists;
  };
  const Case cases[] = {{"link to a file", true}, {"link to nothing", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fixture::TemporaryDirectory dir("hx-plant");
    const fs::path victim = dir / "victim";
    if (c.victimExists) WriteText(victim, "not the clock's");
    WriteText(dir / "horal.dat", RecordOf(WithAlarmMinute(1)));
    fs::create_symlink(victim, dir / ".horal.dat.AAAAAAAA.tmp");

    std::vector<std::string> tags = {"AAAAAAAA", "BBBBBBBB"};
    std::size_t next = 0;
    const auto replaced = ReplaceFile(dir / "horal.dat", RecordOf(WithAlarmMinute(2)),
                                      [&] { return tags[std::min(next++, tags.size() - 1)]; });
    ASSERT_TRUE(replaced) << replaced.error();

    EXPECT_EQ(next, 2u) << "the planted name is passed over and the next one used";
    EXPECT_EQ(ReadText(dir / "horal.dat"), RecordOf(WithAlarmMinute(2)));
    if (c.victimExists) {
      EXPECT_EQ(ReadText(victim), "not the clock's");
    } else {
      EXPECT_FALSE(fs::exists(fs::symlink_status(victim)));
    }
    EXPECT_TRUE(fs::is_symlink(dir / ".horal.dat.AAAAAAAA.tmp"));
  }
}

// A link planted under the temporary name beside the queue file or the
// design compiler's output must not be written through: no fixed temporary
// name is used.
TEST(ReplaceFile, TheQueueFileIsNotWrittenThroughALinkPlantedBesideIt) {
  const fixture::TemporaryDirectory dir("hx-plant");
  WriteText(dir / "victim", "not the clock's");
  WriteText(dir / "default.clk", "x");
  fs::create_symlink(dir / "victim", dir / "horalux.que.new");
  EXPECT_TRUE(CreateQueueFile(dir));
  EXPECT_EQ(ReadText(dir / "horalux.que"), "default\r\n");
  EXPECT_EQ(ReadText(dir / "victim"), "not the clock's");
}

TEST(ReplaceFile, AStaleTemporaryFileIsRemovedByTheNextSave) {
  const fixture::TemporaryDirectory dir("hx-stale");
  WriteText(dir / "horal.dat", RecordOf(WithAlarmMinute(1)));
  // What a save killed after writing its temporary file leaves.
  WriteText(dir / ".horal.dat.Zq9Xw8Vu.tmp", RecordOf(WithAlarmMinute(99)));
  // None of these is a leftover of a save of horal.dat.
  WriteText(dir / ".horal.dat.Zq9Xw8Vu.tmp.keep", "kept");
  WriteText(dir / ".horalux.que.Zq9Xw8Vu.tmp", "kept");
  WriteText(dir / "horal.dat.Zq9Xw8Vu.tmp", "kept");
  WriteText(dir / ".horal.dat.short.tmp", "kept");
  WriteText(dir / "target of the link", "kept");
  fs::create_symlink("target of the link", dir / ".horal.dat.LinkLink.tmp");
  // A save in another process, still writing: it holds a lock on its file.
  WriteText(dir / ".horal.dat.InFlight.tmp", "being written");
  const int inFlight = ::open((dir / ".horal.dat.InFlight.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(inFlight, 0);
  ASSERT_EQ(::flock(inFlight, LOCK_EX), 0);

  const auto saved = SaveSettings(WithAlarmMinute(2), dir);
  ::close(inFlight);
  ASSERT_TRUE(saved) << saved.error().Message();

  EXPECT_EQ(Entries(dir),
            (std::vector<std::string>{".horal.dat.InFlight.tmp", ".horal.dat.LinkLink.tmp",
                                      ".horal.dat.Zq9Xw8Vu.tmp.keep", ".horal.dat.short.tmp",
                                      ".horalux.que.Zq9Xw8Vu.tmp", "horal.dat",
                                      "horal.dat.Zq9Xw8Vu.tmp", "target of the link"}));
  EXPECT_EQ(ReadText(dir / "target of the link"), "kept");
  EXPECT_EQ(ReadText(dir / "horal.dat"), RecordOf(WithAlarmMinute(2)));
}

// A folder the user may not write in, with a horal.dat the user may or may
// not write. Root may write anywhere, so the save runs in a child process
// that has given up root for the user nobody; a user other than root just
// has the folder made read-only.
class ReadOnlyFolderTest : public ::testing::Test {
 protected:
  static constexpr uid_t kNobody = 65534;

  void SetUp() override {
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    WriteText(File(), RecordOf(WithAlarmMinute(1)));
  }
  void TearDown() override { ::chmod(dir_.path().c_str(), 0755); }

  fs::path File() const { return dir_ / "horal.dat"; }

  struct Outcome {
    bool ran = false;  // false: the user could not be taken on, see message
    bool saved = false;
    std::string message;
  };

  // Saves settings as a user who may not write in the folder.
  Outcome SaveAsUserWhoCannotWriteTheFolder(const Settings& settings) {
    const bool root = ::geteuid() == 0;
    if (!root) {
      if (::chmod(dir_.path().c_str(), 0555) != 0) return {false, false, "cannot chmod"};
      const auto saved = SaveSettings(settings, dir_);
      ::chmod(dir_.path().c_str(), 0755);
      return {true, static_cast<bool>(saved), saved ? "" : saved.error().Message()};
    }
    int pipe[2];
    if (::pipe(pipe) != 0) return {false, false, "no pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipe[0]);
      auto report = [&](int status, const std::string& text) {
        [[maybe_unused]] const ssize_t n = ::write(pipe[1], text.data(), text.size());
        ::_exit(status);
      };
      if (::setresgid(kNobody, kNobody, kNobody) != 0 ||
          ::setresuid(kNobody, kNobody, kNobody) != 0) {
        report(2, "cannot become the user nobody");
      }
      if (::access(dir_.path().c_str(), X_OK) != 0) {
        report(2, "the user nobody cannot reach " + dir_.path().string());
      }
      const auto saved = SaveSettings(settings, dir_);
      report(saved ? 0 : 1, saved ? "" : saved.error().Message());
    }
    ::close(pipe[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 2) return {false, false, text};
    return {true, WEXITSTATUS(status) == 0, text};
  }

  fixture::TemporaryDirectory dir_{"hx-readonly"};
};

TEST_F(ReadOnlyFolderTest, AWritableSettingsFileIsWrittenInPlace) {
  ASSERT_EQ(::chmod(File().c_str(), 0666), 0);
  const ino_t before = InodeOf(File());
  const Outcome outcome = SaveAsUserWhoCannotWriteTheFolder(WithAlarmMinute(2));
  if (!outcome.ran) GTEST_SKIP() << outcome.message;
  ASSERT_TRUE(outcome.saved) << outcome.message;
  EXPECT_EQ(ReadText(File()), RecordOf(WithAlarmMinute(2)));
  EXPECT_EQ(InodeOf(File()), before) << "written in place, not replaced";
  EXPECT_EQ(ModeOf(File()), 0666u);
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"horal.dat"});
}

TEST_F(ReadOnlyFolderTest, ASettingsFileThatCannotBeWrittenEitherIsLeftAsItWas) {
  ASSERT_EQ(::chmod(File().c_str(), 0444), 0);
  const Outcome outcome = SaveAsUserWhoCannotWriteTheFolder(WithAlarmMinute(2));
  if (!outcome.ran) GTEST_SKIP() << outcome.message;
  EXPECT_FALSE(outcome.saved);
  // The user's file and folder are named, never the temporary file, which
  // the user did not make and cannot find.
  EXPECT_THAT(outcome.message,
              HasSubstr("horal.dat: cannot be written in the folder " + dir_.path().string()));
  EXPECT_THAT(outcome.message, HasSubstr("Permission denied"));
  EXPECT_THAT(outcome.message, ::testing::Not(HasSubstr(".tmp")));
  EXPECT_EQ(ReadText(File()), RecordOf(WithAlarmMinute(1)));
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"horal.dat"});
}

}  // namespace
}  // namespace horalux
