// Reads of a file that does not give what its size promised: each says why,
// in words, and never with a reason left over from an earlier call.

#include "design/InputFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TemporaryDirectory.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(InputFile, ReadsThatFallShortSayWhy) {
  const fixture::TemporaryDirectory dir("hx-input");
  const fs::path file = dir.path() / "ten";
  struct Case {
    const char* name;
    std::size_t firstRead;  // bytes read before the one that fails
    std::uint64_t cutTo;    // the file's length after it is opened
    std::size_t asked;      // bytes asked for by the failing read
    const char* says;
  };
  const Case cases[] = {
      {"shrunk to nothing after it was opened", 0, 0, 4, "ends at offset 0, before its 10 bytes"},
      {"shrunk under a read part way", 3, 5, 4, "ends at offset 5, before its 10 bytes"},
      {"more asked for than it holds", 8, 10, 4, "4 bytes asked for at offset 8, beyond its 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(file, std::ios::binary) << "0123456789";
    auto opened = InputFile::Open(file, 100, "a test file");
    ASSERT_TRUE(opened) << opened.error().Message();
    std::array<std::uint8_t, 16> bytes{};
    if (c.firstRead > 0) {
      ASSERT_TRUE(opened->Read(std::span(bytes.data(), c.firstRead)));
    }
    fs::resize_file(file, c.cutTo);
    errno = 0;
    const auto read = opened->Read(std::span(bytes.data(), c.asked));
    ASSERT_FALSE(read);
    EXPECT_THAT(read.error().Message(), HasSubstr(c.says));
    EXPECT_THAT(read.error().Message(), HasSubstr(file.string()));
    EXPECT_THAT(read.error().Message(), Not(HasSubstr("Success")));
  }
}

TEST(InputFile, ReadAllOfAFileThatShrankSaysWhereItEnds) {
  const fixture::TemporaryDirectory dir("hx-input");
  const fs::path file = dir.path() / "ten";
  std::ofstream(file, std::ios::binary) << "0123456789";
  auto opened = InputFile::Open(file, 100, "a test file");
  ASSERT_TRUE(opened);
  fs::resize_file(file, 6);
  const auto all = opened->ReadAll();
  ASSERT_FALSE(all);
  EXPECT_THAT(all.error().Message(), HasSubstr("ends at offset 6"));
}

}  // namespace
}  // namespace horalux
