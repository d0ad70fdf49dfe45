#include "shell/ClockQueue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resources/StringTable.h"
#include "tests/support/TemporaryDirectory.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;

class ClockQueueTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The names shown by following the queue from position 0, count times.
  std::vector<std::string> Walk(const ClockQueue& queue, int count, std::vector<int>* positions) {
    std::vector<std::string> names;
    std::int16_t p = 0;
    for (int i = 0; i < count; ++i) {
      if (positions) positions->push_back(p);
      names.push_back(queue.NameAt(p));
      p = queue.Next(p);
    }
    return names;
  }

  fixture::TemporaryDirectory temporary_{"horalux-queue"};
  fs::path dir_ = temporary_.path();
};

TEST_F(ClockQueueTest, ThreeNamesRunInFileOrderAndWrap) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {{"crlf", "a\r\nb\r\nc\r\n"}, {"lf", "a\nb\nc\n"}, {"no final newline", "a\nb\nc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("horalux.que", c.file);
    ClockQueue queue;
    ASSERT_TRUE(queue.Load(dir_ / "horalux.que"));
    std::vector<int> positions;
    EXPECT_EQ(Walk(queue, 4, &positions), (std::vector<std::string>{"a", "b", "c", "a"}));
    EXPECT_EQ(positions, (std::vector<int>{0, 2, 4, 0}));
    EXPECT_FALSE(queue.Empty());
  }
}

TEST_F(ClockQueueTest, AnEmptyLineEndsTheQueue) {
  Write("horalux.que", "a\r\n\r\nb\r\n");
  ClockQueue queue;
  ASSERT_TRUE(queue.Load(dir_ / "horalux.que"));
  EXPECT_EQ(Walk(queue, 3, nullptr), (std::vector<std::string>{"a", "a", "a"}));
}

TEST_F(ClockQueueTest, StoredPositionSurvivesOnlyWithANameAtIt) {
  Write("horalux.que", "abc\r\ndef\r\n");  // 8 bytes of names and terminators
  ClockQueue queue;
  ASSERT_TRUE(queue.Load(dir_ / "horalux.que"));
  ASSERT_EQ(queue.Size(), 8u);
  EXPECT_EQ(queue.CheckedPosition(10), 0);
  EXPECT_EQ(queue.CheckedPosition(6), 6);   // "f" and its terminator lie at 6 and 7
  EXPECT_EQ(queue.CheckedPosition(7), 0);   // only a terminator is left there
  EXPECT_EQ(queue.CheckedPosition(-4), 0);  // a value no run ever stores
  EXPECT_EQ(queue.NameAt(4), "def");
}

TEST_F(ClockQueueTest, NamesAreUsedAsWrittenAndThoseThatDoNotFitAreSkipped) {
  const std::string longName(40, 'n');
  std::string file = longName + "\r\n" + "x.clk\r\n";
  // Fill the buffer close to its end, then a name that no longer fits and a
  // short one that still does.
  const std::string filler(ClockQueue::kLineLimit, 'f');
  for (int i = 0; i < 3; ++i) file += filler + "\r\n";
  file += std::string(70, 'z') + "\r\n" + "ok\r\n";
  Write("horalux.que", file);

  ClockQueue queue;
  ASSERT_TRUE(queue.Load(dir_ / "horalux.que"));
  std::vector<std::string> names = Walk(queue, 7, nullptr);
  EXPECT_EQ(names[0], longName);  // longer than an old 8.3 name, kept whole
  EXPECT_EQ(names[1], "x.clk");   // the program appends ".clk" to it: x.clk.clk
  EXPECT_EQ(names[2], filler);
  EXPECT_EQ(names[5], "ok");
  EXPECT_EQ(names[6], longName);
  EXPECT_LE(queue.Size(), ClockQueue::kCapacity);
}

TEST_F(ClockQueueTest, MissingOrEmptyFileIsAnEmptyQueue) {
  ClockQueue queue;
  ASSERT_TRUE(queue.Load(dir_ / "horalux.que"));
  EXPECT_TRUE(queue.Empty());
  Write("horalux.que", "");
  ASSERT_TRUE(queue.Load(dir_ / "horalux.que"));
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.Next(0), 0);
  Write("horalux.que", "\r\n");  // one empty line is a line
  ASSERT_TRUE(queue.Load(dir_ / "horalux.que"));
  EXPECT_FALSE(queue.Empty());
  EXPECT_EQ(queue.NameAt(0), "");
}

// A queue file linked to /dev/zero would be read until memory ran out, and
// a FIFO would hold the clock in open() at start-up for ever. Only a regular
// file of a sensible size is read; anything else is an empty queue and a
// reason.
TEST_F(ClockQueueTest, QueueThatIsNoRegularFileOrTooLargeIsRefusedWithoutWaiting) {
  const fs::path file = dir_ / "horalux.que";
  const struct {
    const char* name;
    void (*make)(const fs::path& file);
    std::string reason;
  } cases[] = {
      {"queue-links-to-dev-zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
       "is not a regular file"},
      {"queue-is-a-fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       "is not a regular file"},
      {"queue-is-a-directory", [](const fs::path& f) { fs::create_directory(f); },
       "is not a regular file"},
      {"queue-larger-than-64-KiB",
       [](const fs::path& f) {
         std::ofstream(f, std::ios::binary) << "default\r\n";
         fs::resize_file(f, ClockQueue::kMaxFileSize + 1);
       },
       "holds 65537 bytes, more than the 65536 of a clock queue"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove_all(file, ec);
    c.make(file);
    ClockQueue queue;
    const auto loaded = queue.Load(file);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().find(c.reason), std::string::npos) << loaded.error();
    EXPECT_NE(loaded.error().find(file.string()), std::string::npos) << loaded.error();
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(queue.Size(), 0u);
  }
  // A good file, and a missing one, have nothing to say.
  fs::remove_all(file);
  ClockQueue queue;
  EXPECT_TRUE(queue.Load(file));
  Write("horalux.que", "default\r\n");
  EXPECT_TRUE(queue.Load(file));
  EXPECT_EQ(queue.NameAt(0), "default");
}

TEST_F(ClockQueueTest, CreateQueueFileListsTheBuiltInDesignsPresent) {
  Write("default.clk", "x");
  EXPECT_TRUE(CreateQueueFile(dir_));
  EXPECT_EQ(Read("horalux.que"), "default\r\n");

  // A second built-in design appears, but an existing queue file is kept.
  Write(LoadString(IDS_FIRST_CLOCK_NAME, kMessageLimit) == "default"
            ? LoadString(IDS_FIRST_CLOCK_NAME + 1, kMessageLimit) + ".clk"
            : LoadString(IDS_FIRST_CLOCK_NAME, kMessageLimit) + ".clk",
        "x");
  EXPECT_TRUE(CreateQueueFile(dir_));
  EXPECT_EQ(Read("horalux.que"), "default\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "horalux.que.new"));
}

TEST_F(ClockQueueTest, CreateQueueFileReportsAFailedWrite) {
  const fs::path notADirectory = dir_ / "file";
  Write("file", "x");
  EXPECT_FALSE(CreateQueueFile(notADirectory));
}

}  // namespace
}  // namespace horalux
