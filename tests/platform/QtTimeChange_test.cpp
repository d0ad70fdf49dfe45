// The watch on the zone file: what tools that change the local time zone do
// to it (a rename over it, a new link, a write in place), and what it
// tells. The watch is pointed at a folder of the test's own; the machine's
// /etc is never touched. The clock watch (a timerfd cancelled by a setting
// of the clock) is left to the end-to-end test, since no test may set the
// clock.

#include "platform/qt/QtTimeChange.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/QtTestSupport.h"
#include "tests/support/TemporaryDirectory.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct ZoneFileCase {
  const char* name;
  std::function<void(const fs::path& folder)> act;
  bool told;
};
void PrintTo(const ZoneFileCase& c, std::ostream* out) { *out << c.name; }

class QtTimeChangeTest : public ::testing::TestWithParam<ZoneFileCase> {};

TEST_P(QtTimeChangeTest, TellsAChangeOfTheZoneFile) {
  fixture::TemporaryDirectory folder{"hxtz"};
  Write(folder.path() / "localtime", "zone one");
  std::vector<TimeChange> told;
  QtTimeChange watch([&told](TimeChange change) { told.push_back(change); },
                     folder.path().string());
  GetParam().act(folder.path());
  if (GetParam().told) {
    ASSERT_TRUE(PumpUntil([&told] { return !told.empty(); }, 2000));
    PumpFor(100);
    EXPECT_EQ(told.front(), TIME_ZONE_CHANGED);
  } else {
    PumpFor(300);
    EXPECT_TRUE(told.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, QtTimeChangeTest,
    ::testing::Values(ZoneFileCase{"RenamedOver",
                                   [](const fs::path& f) {
                                     Write(f / ".localtime.tmp", "zone two");
                                     fs::rename(f / ".localtime.tmp", f / "localtime");
                                   },
                                   true},
                      ZoneFileCase{"ANewLink",
                                   [](const fs::path& f) {
                                     Write(f / "Tokyo", "zone three");
                                     fs::create_symlink(f / "Tokyo", f / ".localtime.link");
                                     fs::rename(f / ".localtime.link", f / "localtime");
                                   },
                                   true},
                      ZoneFileCase{"WrittenInPlace",
                                   [](const fs::path& f) { Write(f / "localtime", "zone 4"); },
                                   true},
                      ZoneFileCase{"AnotherFileOfTheFolder",
                                   [](const fs::path& f) { Write(f / "hostname", "somewhere"); },
                                   false}),
    [](const ::testing::TestParamInfo<ZoneFileCase>& test) { return test.param.name; });

}  // namespace
}  // namespace horalux
