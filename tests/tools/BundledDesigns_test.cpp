// The designs that come with the clock (clocks/*.clock, built into
// clocks/*.clk of the build tree): that each is built and named after a
// built-in clock, that its hands show the time where the time says and stand
// out from the face under them, and that the design compiler and decompiler
// give back each file byte for byte.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "design/ClockDesign.h"
#include "design/PaintFace.h"
#include "design/Palette.h"
#include "framework/SystemClock.h"
#include "hands/PixelScale.h"
#include "platform/qt/QtConversions.h"
#include "platform/qt/QtSurface.h"
#include "resources/StringTable.h"
#include "tools/clkc/DesignSource.h"
#include "tools/offline/OfflineClock.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;

const fs::path kSources = fs::path(HORALUX_SOURCE_DIR) / "clocks";
const fs::path kBuilt = fs::path(HORALUX_BINARY_DIR) / "clocks";

std::vector<std::string> SourceNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kSources)) {
    if (entry.path().extension() == ".clock") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(BundledDesigns, EverySourceIsBuiltUnderTheNameOfABuiltInClock) {
  std::set<std::string> builtIn;
  for (int id = IDS_FIRST_CLOCK_NAME; id <= IDS_LAST_CLOCK_NAME; ++id) {
    builtIn.insert(LoadString(id, 256));
  }
  const std::vector<std::string> names = SourceNames();
  EXPECT_GE(names.size(), 16u);
  EXPECT_NE(std::find(names.begin(), names.end(), "default"), names.end())
      << "the clock starts with default.clk";
  for (const std::string& name : names) {
    EXPECT_TRUE(builtIn.contains(name)) << name << " is not a built-in clock name";
    EXPECT_TRUE(fs::is_regular_file(kBuilt / (name + ".clk"))) << name << ".clk was not built";
  }
  std::set<std::string> built;
  for (const auto& entry : fs::directory_iterator(kBuilt)) {
    if (entry.path().extension() == ".clk") built.insert(entry.path().stem().string());
  }
  EXPECT_EQ(built, std::set<std::string>(names.begin(), names.end()))
      << "a design file in the build tree has no source";
}

TEST(BundledDesigns, SourcesCompileCleanlyToTheBuiltFilesAndDecompileBack) {
  for (const std::string& name : SourceNames()) {
    SCOPED_TRACE(name);
    const CompileResult compiled = CompileDesignSource(ReadText(kSources / (name + ".clock")));
    ASSERT_TRUE(compiled) << compiled.error().Format(name + ".clock");
    for (const SourceMessage& warning : compiled->warnings) {
      ADD_FAILURE() << warning.Format(name + ".clock", true);
    }
    const std::vector<std::uint8_t> built = ReadBytes(kBuilt / (name + ".clk"));
    EXPECT_EQ(compiled->bytes, built) << "the built file is not the source's";

    const DecompileResult source = DecompileDesignFile(built, name);
    ASSERT_TRUE(source) << source.error().Message();
    EXPECT_EQ(source->valuesUsed, compiled->valuesUsed);
    const CompileResult again = CompileDesignSource(source->text);
    ASSERT_TRUE(again) << again.error().Format(name + " decompiled") << "\n" << source->text;
    EXPECT_EQ(again->bytes, built) << "decompiling and compiling changed the file";
  }
}

// A design painted at one time and size, with and without its hands.
struct Painted {
  QImage face;
  QImage clock;
};

Painted Paint(ClockDesign& design, const DateTime& time, int width, int height) {
  OfflineClock clock(design, time, width, height);
  Painted out{QImage(width, height, QImage::Format_RGB32),
              QImage(width, height, QImage::Format_RGB32)};
  for (QImage* image : {&out.face, &out.clock}) image->fill(ToQColor(clock.Background()));
  {
    QPainter painter(&out.face);
    QtSurface surface(painter);
    PaintFace(design.FaceShapes(), surface, clock.Client());
  }
  clock.Paint(out.clock, clock.Client(), true);
  return out;
}

struct Rgbf {
  double r, g, b;
};

Rgbf OfPixel(QRgb pixel) {
  return {double(qRed(pixel)), double(qGreen(pixel)), double(qBlue(pixel))};
}
Rgbf OfColour(ColorRef c) { return {double(RedOf(c)), double(GreenOf(c)), double(BlueOf(c))}; }

double Distance(const Rgbf& a, const Rgbf& b) {
  return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                   (a.b - b.b) * (a.b - b.b));
}

// How far pixel has gone from face towards hand: 0 is the face, 1 the hand.
double Coverage(const Rgbf& pixel, const Rgbf& face, const Rgbf& hand) {
  const Rgbf d{hand.r - face.r, hand.g - face.g, hand.b - face.b};
  const double length2 = d.r * d.r + d.g * d.g + d.b * d.b;
  if (length2 == 0) return 0;
  return ((pixel.r - face.r) * d.r + (pixel.g - face.g) * d.g + (pixel.b - face.b) * d.b) / length2;
}

// The farthest point of a hand's outline from its pivot, along the hand.
double HandLength(const HandBlock& hands, HandKind kind) {
  const HandOutline outline = hands.Outline(kind);
  double length = 0;
  for (int j = 0; j < hands.PointCount(kind); ++j) {
    length = std::max(length, outline[static_cast<std::size_t>(2 * j + 1)].ToDouble());
  }
  return length;
}

// Colours this far apart (in RGB, 0..255 each) read as different to
// everyone; a white hand on a mid-brown wheel is about 230 apart.
constexpr double kLeastContrast = 120.0;
// Where the hand is, its colour must have covered at least this much of a
// pixel near the axis (thin second hands are antialiased across two pixels).
constexpr double kLeastCoverage = 0.6;

struct ClockTime {
  const char* name;
  DateTime time;
};

// Times at which no hand, nor the tail of one, lies near another, so that
// every hand is seen where it is and not covered by one drawn after it.
constexpr std::array<ClockTime, 3> kTimes = {{
    {"10:08:30", {2024, 5, 17, 10, 8, 30, 0}},
    {"03:40:27", {2024, 5, 17, 3, 40, 27, 0}},
    {"19:22:44", {2024, 5, 17, 19, 22, 44, 0}},
}};

struct ClientSize {
  int width, height;
};
constexpr std::array<ClientSize, 2> kSizes = {{{350, 350}, {1920, 1080}}};

TEST(BundledDesigns, HandsShowTheTimeAndStandOutFromTheFace) {
  for (const std::string& design : SourceNames()) {
    LoadedDesign loaded = LoadDesignFile(kBuilt / (design + ".clk"));
    ASSERT_TRUE(loaded) << design << ": " << loaded.error().Message();
    ClockDesign& clock = *loaded.value();
    const HandBlock& hands = clock.HandBlock();
    for (const ClockTime& when : kTimes) {
      const DateTime& t = when.time;
      const std::array<int, 3> positions = {(t.hour % 12) * 5 + t.minute / 12, t.minute, t.second};
      for (const ClientSize& size : kSizes) {
        const Painted painted = Paint(clock, t, size.width, size.height);
        const Rect client{0, 0, size.width, size.height};
        const double scale = PixelScale(client, clock.Radius());
        const Point centre = ClientCentre(client);
        for (std::size_t h = 0; h < kHandKinds.size(); ++h) {
          const HandKind kind = kHandKinds[h];
          SCOPED_TRACE(design + " at " + when.name + ", " + std::to_string(size.width) + "x" +
                       std::to_string(size.height) + ", " + std::string(HandName(kind)) + " hand");
          const Rgbf colour = OfColour(hands.Color(kind));
          // Dial position p lies 6p degrees clockwise from twelve; y grows
          // downwards on the screen and upwards in the pivot.
          const double angle = (6.0 * positions[h] - 90.0) * std::numbers::pi / 180.0;
          const double px = centre.x + hands.PivotX(kind).ToDouble() * scale;
          const double py = centre.y - hands.PivotY(kind).ToDouble() * scale;
          const double length = HandLength(hands, kind) * scale;
          for (double along : {0.4, 0.5, 0.6}) {
            const int x = static_cast<int>(std::lround(px + std::cos(angle) * along * length));
            const int y = static_cast<int>(std::lround(py + std::sin(angle) * along * length));
            const Rgbf face = OfPixel(painted.face.pixel(x, y));
            EXPECT_GE(Distance(face, colour), kLeastContrast)
                << "at " << along << " of its length the hand has nearly the colour of the face";
            double best = 0;
            for (int dy = -1; dy <= 1; ++dy) {
              for (int dx = -1; dx <= 1; ++dx) {
                best =
                    std::max(best, Coverage(OfPixel(painted.clock.pixel(x + dx, y + dy)),
                                            OfPixel(painted.face.pixel(x + dx, y + dy)), colour));
              }
            }
            EXPECT_GE(best, kLeastCoverage) << "no sign of the hand at " << along
                                            << " of its length, pixel (" << x << ", " << y << ")";
          }
        }
      }
    }
  }
}

// The hour hand is told from the minute hand by its length first: it must
// be clearly the shorter, and the minute hand must reach out towards the
// minute marks.
TEST(BundledDesigns, HourHandIsClearlyShorterThanTheMinuteHand) {
  for (const std::string& design : SourceNames()) {
    LoadedDesign loaded = LoadDesignFile(kBuilt / (design + ".clk"));
    ASSERT_TRUE(loaded) << design << ": " << loaded.error().Message();
    const HandBlock& hands = loaded.value()->HandBlock();
    const double hour = HandLength(hands, HandKind::Hour);
    const double minute = HandLength(hands, HandKind::Minute);
    EXPECT_LE(hour, 0.75 * minute) << design;
    EXPECT_GE(minute, 0.7 * loaded.value()->Radius().ToDouble()) << design;
  }
}

TEST(BundledDesigns, AboutIconIsTheDefaultDialOnATransparentGround) {
  const fs::path icon = fs::path(HORALUX_BINARY_DIR) / "share" / "horalux" / "zabout.png";
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(icon.string()))) << icon;
  ASSERT_TRUE(image.hasAlphaChannel());
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
  EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 4)), 255);
}

}  // namespace
}  // namespace horalux
