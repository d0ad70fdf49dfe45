// The watch on a design file: what an author's tools do to the file, and
// what it tells.

#include "platform/qt/QtFileWatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/platform/QtTestSupport.h"
#include "tests/support/TemporaryDirectory.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is flushed and closed before Write returns and a rename
// or a watch that follows sees the whole text. An existing file is emptied first.
void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// One thing done to a folder under watch. The action gets the folder, not the file, so that a case
// can also touch a neighbour of the watched file.
struct WatchCase {
  const char* name;
  std::function<void(const fs::path& folder)> act;
  int told;  // changes told
};

class QtFileWatchTest : public ::testing::TestWithParam<WatchCase> {};

TEST_P(QtFileWatchTest, TellsEachChangeOfTheFileOnce) {
  fixture::TemporaryDirectory folder{"hxfw"};
  const fs::path file = folder.path() / "face.clk";
  Write(file, "first");
  int told = 0;
  // The callback counts through a reference, so the counter is declared before the watch and
  // outlives it.
  QtFileWatch watch([&told] { ++told; });
  ASSERT_TRUE(watch.Watch(file.string()));
  GetParam().act(folder.path());
  // Settled well within the second a design author waits for.
  PumpFor(600);
  // An exact count taken after the full time, so a change told twice fails as well as one not
  // told.
  EXPECT_EQ(told, GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, QtFileWatchTest,
    ::testing::Values(
        WatchCase{"RenamedOver",
                  [](const fs::path& f) {
                    // The temporary file lies in the watched file's own folder, and its writing
                    // must not be told as a second change.
                    Write(f / ".face.clk.tmp", "second, longer");
                    fs::rename(f / ".face.clk.tmp", f / "face.clk");
                  },
                  1},
        WatchCase{"WrittenInPlace", [](const fs::path& f) { Write(f / "face.clk", "2nd!!"); }, 1},
        WatchCase{"WrittenInManyPiecesAtOnce",
                  [](const fs::path& f) {
                    // Five rewrites of 10 to 14 characters with no event loop run between them
                    // count as one change.
                    for (int i = 0; i < 5; ++i) Write(f / "face.clk", std::string(10 + i, 'x'));
                  },
                  1},
        WatchCase{"Removed", [](const fs::path& f) { fs::remove(f / "face.clk"); }, 1},
        WatchCase{"AnotherFileOfTheFolder", [](const fs::path& f) { Write(f / "other.clk", "x"); },
                  0},
        WatchCase{"Nothing", [](const fs::path&) {}, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(QtFileWatchStopTest, AnEmptyPathEndsTheWatch) {
  fixture::TemporaryDirectory folder{"hxfw"};
  const fs::path file = folder.path() / "face.clk";
  Write(file, "first");
  int told = 0;
  QtFileWatch watch([&told] { ++told; });
  ASSERT_TRUE(watch.Watch(file.string()));
  // The empty path is accepted with true, unlike a folder that does not exist, which gives false.
  ASSERT_TRUE(watch.Watch(""));
  Write(file, "second");
  PumpFor(400);
  EXPECT_EQ(told, 0);
}

TEST(QtFileWatchStopTest, AMissingFolderCannotBeWatched) {
  QtFileWatch watch([] {});
  EXPECT_FALSE(watch.Watch("/nonexistent-horalux-folder/face.clk"));
}

}  // namespace
}  // namespace horalux
