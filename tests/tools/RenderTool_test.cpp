// horalux-render, run as a subprocess on design files made for each test.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "design/ClockDesign.h"
#include "tests/support/DesignInMemory.h"
#include "tests/support/TemporaryDirectory.h"

#ifndef HORALUX_RENDER_TOOL
// Used only when the build does not define the tool's path itself. The pieces join as adjacent
// literals, so HORALUX_BINARY_DIR has to be a string literal too.
#define HORALUX_RENDER_TOOL HORALUX_BINARY_DIR "/tools/render/horalux-render"
#endif

namespace horalux {
namespace {

namespace fs = std::filesystem;
using design_fixture::Description;
using design_fixture::DesignRecipe;
using design_fixture::Hand;
using design_fixture::MakeDesign;

// What one run left behind. A status of -1 means no exit code was obtained, so it can't pass for
// the 0, 1 or 2 the tests expect.
struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// A file that can't be opened reads as an empty string, not as an error.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A final newline adds no empty last line, and empty text gives no lines, so the tests can compare
// the count with the number of drawing calls.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Makes one shell word of s. Inside single quotes only the quote itself is special: it closes the
// word, adds an escaped quote and opens it again, so it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Each test writes its design files into a directory of its own, runs the tool on them through the
// shell, and checks the exit status and the two captured streams.
class RenderToolTest : public ::testing::Test {
 protected:
  // A design that can't be stored fails the test but doesn't end it: an empty file is written, and
  // the run that follows sees that.
  fs::path Write(const std::string& name, const DesignRecipe& recipe) {
    const auto stored = StoreDesign(*MakeDesign(recipe));
    EXPECT_TRUE(stored);
    return WriteBytes(name, stored ? stored.value() : std::vector<std::uint8_t>());
  }
  // The stream closes on return, so the bytes are in the file before the tool starts. An existing
  // file of that name is replaced.
  fs::path WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // Without a display: the tool is to pick its offscreen platform itself.
  Result Run(const std::vector<std::string>& args, bool withoutDisplay = false) {
    // env takes the variables away for this one command only; the test's own environment stays as
    // it is.
    std::string command =
        withoutDisplay ? "env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY " : "";
    command += Quoted(HORALUX_RENDER_TOOL);
    for (const std::string& a : args) command += ' ' + Quoted(a);
    // Every run overwrites the same two files, so they are read into the result before the next
    // one.
    const fs::path out = dir_ / "stdout";
    const fs::path err = dir_ / "stderr";
    command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
    const int raw = std::system(command.c_str());
    Result r;
    // system gives a wait status, not an exit code. A tool the shell can't find shows up as 127.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
  }

  // Must stay declared before dir_, which is initialised from it.
  fixture::TemporaryDirectory temporary_{"horalux-render-test"};
  fs::path dir_ = temporary_.path();
};

// Twelve dots on the hours, 80 units out, on a light grey background.
DesignRecipe Dots() {
  DesignRecipe recipe;
  // A box from -3 to 3 both ways, repeated 12 times at 80 units from the centre.
  recipe.face = Description({0, 0, 0, 0, 0, 0, 0, 0, 1, -3, -3, 3, 3, 12, 0, 0, 80, 999});
  recipe.background = 16;
  return recipe;
}

// 300 x 300: 1.35 pixels a unit, the face centre at (150, 150).
TEST_F(RenderToolTest, DumpListsTheDrawingCallsInPaintOrder) {
  const fs::path file = Write("dots.clk", Dots());
  const Result r = Run({file.string(), "--dump", "--time", "12:00:00"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = LinesOf(r.out);
  // The background, twelve dots and three hands.
  ASSERT_EQ(lines.size(), 1u + 12u + 3u) << r.out;
  EXPECT_EQ(lines[0], "background C0C0C0");
  // The dot at twelve: 80 * 1.35 = 108 above the centre gives y = 42, and 3 * 1.35, about 4, to
  // each side gives 146..154 and 38..46.
  EXPECT_EQ(lines[1], "ellipse 146 38 154 46 pen=null,0,000000 brush=solid,000000");
  // The dots run clockwise from twelve, so the fourth is at three o'clock: x = 150 + 108 = 258,
  // give or take 4.
  EXPECT_EQ(lines[4], "ellipse 254 146 262 154 pen=null,0,000000 brush=solid,000000");
  // The second hand under the others, then hour and minute, all at twelve.
  EXPECT_TRUE(lines[13].starts_with("polygon 3 ") && lines[13].ends_with(" brush=CC0000"));
  EXPECT_TRUE(lines[14].starts_with("polygon 5 ") && lines[14].ends_with(" brush=112233"));
  EXPECT_TRUE(lines[15].starts_with("polygon 5 ") && lines[15].ends_with(" brush=445566"));
}

TEST_F(RenderToolTest, DumpFollowsSizeTimeSecondHandAndPaintRectangle) {
  const fs::path file = Write("dots.clk", Dots());
  // 200 x 200: 0.9 pixels a unit; at three o'clock the hour hand's tip is
  // 45 pixels right of the centre, and the minute hand's 67 above it.
  const Result r = Run({file.string(), "--size", "200x200", "--time", "03:00:00",
                        "--no-second-hand", "--paint-rect", "160,90,180,110", "--dump"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = LinesOf(r.out);
  // The background, one dot and two hands. The rectangle leaves out the eleven other dots, yet
  // both hands are listed although their tips lie outside it.
  ASSERT_EQ(lines.size(), 4u) << r.out;
  EXPECT_EQ(lines[0], "background C0C0C0");
  // 80 * 0.9 = 72 right of the centre at 100 is 172, and 3 * 0.9 rounds to 3 on each side.
  EXPECT_EQ(lines[1], "ellipse 169 97 175 103 pen=null,0,000000 brush=solid,000000");
  EXPECT_NE(lines[2].find(" 145,100 "), std::string::npos) << lines[2];
  EXPECT_TRUE(lines[2].ends_with(" brush=112233"));
  EXPECT_NE(lines[3].find(" 100,33 "), std::string::npos) << lines[3];
  EXPECT_TRUE(lines[3].ends_with(" brush=445566"));
}

TEST_F(RenderToolTest, PictureShowsBackgroundFaceAndHands) {
  DesignRecipe recipe = Dots();
  // A wide second hand, so that it covers whole pixels where it crosses
  // the minute hand.
  recipe.second = Hand({{-15, 6}, {85, 0}}, Rgb(0xCC, 0, 0));
  // At 03:00:00 the second and minute hands both point up, so the pixel they share tells which was
  // painted last.
  for (bool onTop : {false, true}) {
    recipe.secondOnTop = onTop;
    const fs::path file = Write("clock.clk", recipe);
    const fs::path png = dir_ / "clock.png";
    const Result r = Run(
        {file.string(), "--size", "200x200", "--time", "03:00:00", "--png", png.string()}, true);
    ASSERT_EQ(r.status, 0) << r.err;
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(png.string())));
    ASSERT_EQ(image.size(), QSize(200, 200));
    // QColor::name gives lower-case #rrggbb, unlike the upper-case colours of the dump.
    const auto at = [&](int x, int y) { return image.pixelColor(x, y).name().toStdString(); };
    EXPECT_EQ(at(0, 0), "#c0c0c0");
    EXPECT_EQ(at(199, 199), "#c0c0c0");
    // The dot at six o'clock, 72 pixels below the centre.
    EXPECT_EQ(at(100, 172), "#000000");
    // The hour hand points right, the minute and second hands up.
    EXPECT_EQ(at(125, 100), "#112233");
    // 40 pixels above the centre, where the tapering second hand is still wide enough to cover the
    // whole pixel.
    EXPECT_EQ(at(100, 60), onTop ? "#cc0000" : "#445566") << (onTop ? "over" : "under");
  }
}

TEST_F(RenderToolTest, CheckSaysWhatIsWrongAndWhere) {
  const fs::path good = Write("good.clk", Dots());
  const Result ok = Run({good.string(), "--check"});
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.err, "");

  auto stored = StoreDesign(*MakeDesign(Dots()));
  ASSERT_TRUE(stored);
  std::vector<std::uint8_t> bytes = std::move(stored).value();
  // Relies on the stored design being longer than 4000 bytes; resize would pad a shorter one with
  // zeros. The offset expected below, 3030, lies before the cut.
  bytes.resize(4000);
  const fs::path cut = WriteBytes("cut-in-hand-block.clk", bytes);
  const Result bad = Run({cut.string(), "--check"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("offset 3030"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("hand block"), std::string::npos) << bad.err;

  // The same checks with every other output: nothing is drawn.
  const Result dump = Run({cut.string(), "--dump"});
  EXPECT_EQ(dump.status, 1);
  EXPECT_EQ(dump.out, "");

  // A file name alone is valid usage, so the missing file gives status 1, not the 2 of a wrong
  // command line.
  const Result missing = Run({(dir_ / "missing.clk").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("missing.clk"), std::string::npos) << missing.err;
}

TEST_F(RenderToolTest, CheckWarnsOfFaceRecordsTheClockPassesOver) {
  DesignRecipe recipe;
  recipe.face = Description({3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 999});
  const fs::path file = Write("empty-polyline.clk", recipe);
  const Result r = Run({file.string(), "--check"});
  // A warning goes to stderr but leaves the status at 0, unlike the cut file's error.
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("warning: face description, element 0: polyline point count 0 is "
                       "outside 1..100"),
            std::string::npos)
      << r.err;
}

TEST_F(RenderToolTest, WrongUsageGivesStatusTwoAndTheUsageLine) {
  const fs::path file = Write("dots.clk", Dots());
  // One mistake a row, on a file that is itself good, so a status of 2 can only come from the
  // arguments: no file, half a size, a zero width, times out of range, three numbers for a
  // rectangle, an option without its value, an unknown option, two files, two outputs at once.
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {file.string(), "--size", "300"},
      {file.string(), "--size", "0x300"},
      {file.string(), "--time", "24:00:00"},
      {file.string(), "--time", "12:60"},
      {file.string(), "--paint-rect", "1,2,3"},
      {file.string(), "--png"},
      {file.string(), "--frobnicate"},
      {file.string(), file.string()},
      {file.string(), "--check", "--dump"},
  };
  for (const auto& args : wrong) {
    const Result r = Run(args);
    std::string joined;
    // Names the failing row in the messages; for the first row it is empty.
    for (const auto& a : args) joined += a + ' ';
    EXPECT_EQ(r.status, 2) << joined;
    EXPECT_NE(r.err.find("usage: horalux-render FILE.clk"), std::string::npos) << joined;
    EXPECT_EQ(r.out, "") << joined;
  }
}

}  // namespace
}  // namespace horalux
