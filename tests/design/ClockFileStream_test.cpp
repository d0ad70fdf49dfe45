/*
 * Tests reading a clock design through ClockFileStream, above all that a bad file leads to exactly
 * one message box, whatever is wrong with it. Test files are built as bytes by DesignFile, written
 * to a temporary directory and read back with a FakePlatform whose recorded message boxes are then
 * counted. ExpectOneMessage holds the checks shared by the unreadable files; the other tests cover
 * a good file and the detailed error kept beside the fixed message text.
 */
#include "shell/ClockFileStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "resources/StringTable.h"
#include "tests/support/DesignFileWriter.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TemporaryDirectory.h"

namespace horalux {
namespace {

namespace offsets = fixture::DesignFileOffsets;
using fixture::Bytes;
using fixture::DesignFile;

class ClockFileStreamTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::filesystem::path path = dir_ / name;
    fixture::WriteFile(path, bytes);
    return path.string();
  }

  // Reads the file as the program does and checks the one message it gave.
  void ExpectOneMessage(const std::string& path) {
    // A fresh platform for each call starts the message count at zero, so calls in a loop cannot
    // add to one another.
    FakePlatform platform;
    ClockFileStream stream(platform, path, IDS_INVALID_CLOCK_FILE, IDS_CAPTION_ERROR);
    EXPECT_EQ(stream.ReadDesign(), nullptr);
    // Reading on after the failure reports nothing more.
    EXPECT_EQ(stream.ReadDesign(), nullptr);
    EXPECT_EQ(stream.Status(), ClockFileStream::kErrorStatus);
    EXPECT_TRUE(stream.Error());
    // Must stay an ASSERT: front() on an empty list is undefined, and a missing message would get
    // there.
    ASSERT_EQ(platform.MessageBoxes().size(), 1u);
    const MessageBoxRecord& box = platform.MessageBoxes().front();
    EXPECT_EQ(box.owner, "none");
    EXPECT_EQ(box.text, "Not a valid clock file - please try again.");
    EXPECT_EQ(box.caption, "ERROR");
    EXPECT_EQ(box.style, MessageBoxStyle::IconExclamation);
  }

  // Declared before dir_, which is initialised from it; members are initialised in the order of
  // declaration.
  fixture::TemporaryDirectory temporary_{"horalux-stream"};
  std::filesystem::path dir_ = temporary_.path();
};

TEST_F(ClockFileStreamTest, GoodFileGivesTheDesignAndNoMessage) {
  DesignFile file;
  file.reservedObject = fixture::StringListObject({"a", "bc"}, 2, 2, 0);
  const std::string path = Write("good.clk", file.Build());
  // Leaves read permission alone, so the stream has to manage without write access.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);

  FakePlatform platform;
  ClockFileStream stream(platform, path, IDS_INVALID_CLOCK_FILE, IDS_CAPTION_ERROR);
  const std::unique_ptr<ClockDesign> design = stream.ReadDesign();
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(design->BackgroundIndex(), 7);
  EXPECT_EQ(design->HandBlock().PointCount(HandKind::Hour), 3);
  EXPECT_EQ(stream.Status(), 0);
  EXPECT_FALSE(stream.Error());
  EXPECT_TRUE(platform.MessageBoxes().empty());
  // The two ids are those given to the constructor, spelled as numbers, so renumbering either
  // constant fails here.
  EXPECT_EQ(stream.TextId(), 7);
  EXPECT_EQ(stream.CaptionId(), 8);
}

TEST_F(ClockFileStreamTest, FileCutAnywhereGivesExactlyOneMessage) {
  const Bytes whole = DesignFile().Build();
  const std::string path = (dir_ / "cut.clk").string();
  // Covers each shorter length from the empty file up to one byte less than the whole; the whole
  // file itself is good and is left out.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    fixture::WriteFile(path,
                       Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
    ExpectOneMessage(path);
  }
}

TEST_F(ClockFileStreamTest, BadFilesGiveExactlyOneMessage) {
  DesignFile unknown;
  unknown.typeNumber = 77;
  DesignFile badHands;
  fixture::SetHandCount(badHands.handBlock, offsets::kHourOutline, 31);
  badHands.radius = fixture::R6(0.0);  // two defects, still one message
  DesignFile deep;
  deep.reservedObject = fixture::NestedObjectLists(10'000);

  // The first two cases have no file to parse and fail on access; the other three are written here
  // and fail on their contents.
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"missing-file", (dir_ / "missing.clk").string()},
      {"directory", dir_.string()},
      {"unknown-type", Write("unknown.clk", unknown.Build())},
      {"two-defects", Write("two.clk", badHands.Build())},
      {"nested-lists-too-deep", Write("deep.clk", deep.Build())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectOneMessage(c.path);
  }
}

TEST_F(ClockFileStreamTest, KeepsTheDetailForTheTools) {
  DesignFile file;
  // 48 is the first value past the accepted range 0..47.
  file.backgroundIndex = 48;
  const std::string path = Write("index.clk", file.Build());
  FakePlatform platform;
  ClockFileStream stream(platform, path, IDS_INVALID_CLOCK_FILE, IDS_CAPTION_ERROR);
  EXPECT_EQ(stream.ReadDesign(), nullptr);
  ASSERT_TRUE(stream.Error());
  EXPECT_EQ(stream.Error()->Message(),
            "design file, offset 3018: background index 48 is outside 0..47");
}

}  // namespace
}  // namespace horalux
