// horalux-render: shows a design author what the clock makes of a design
// file, without the clock. It loads the file exactly as the clock does, lays
// the design out for a client area of the given size and the given time,
// and then writes the picture the clock would paint, lists the drawing
// calls in paint order, or only says whether the file loads.
//
// Exit status: 0 for a good file, 1 for a bad file or output that could
// not be written (the reason on stderr), 2 for wrong usage.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/BuildFace.h"
#include "design/ClockDesign.h"
#include "design/Palette.h"
#include "framework/Result.h"
#include "framework/SystemClock.h"
#include "platform/qt/QtConversions.h"
#include "platform/qt/QtSystemClock.h"
#include "platform/recording/RecordingSurface.h"
#include "tools/offline/OfflineClock.h"

namespace horalux {
namespace {

constexpr int kExitGood = 0;
constexpr int kExitBad = 1;
constexpr int kExitUsage = 2;
// The largest client side the tool lays out; the clock's coordinates are
// 16-bit, and a picture this size is already 1 GiB.
constexpr int kMaxSide = 16384;

constexpr std::string_view kUsage =
    "usage: horalux-render FILE.clk [--size WxH] [--time HH:MM:SS] [--no-second-hand]\n"
    "                      [--paint-rect L,T,R,B] [--png OUT.png] [--dump] [--check]\n";

constexpr std::string_view kHelp =
    "Loads a clock design file as the clock does and shows what the clock makes of it.\n"
    "\n"
    "  --size WxH            client area in pixels (default 300x300)\n"
    "  --time HH:MM:SS       time the hands show (default now)\n"
    "  --no-second-hand      leave the second hand out, as with the setting off\n"
    "  --paint-rect L,T,R,B  the area being repainted (default the whole client area);\n"
    "                        only face shapes that meet it are drawn, the hands always\n"
    "  --png OUT.png         write the painted clock as a picture\n"
    "  --dump                list the drawing calls in paint order on stdout\n"
    "  --check               only load the file; say on stderr what is wrong with it,\n"
    "                        and whether it is slow to paint on a large screen\n"
    "  --version             show the version and end\n"
    "\n"
    "Without --png or --dump the file is only checked. Problems in the face\n"
    "description that the clock passes over are listed on stderr as warnings.\n"
    "Exit status: 0 good file, 1 bad file or unwritable output, 2 wrong usage.\n";

struct Options {
  std::string file;
  int width = 300;
  int height = 300;
  std::optional<DateTime> time;
  bool secondHand = true;
  std::optional<Rect> paintRect;
  std::optional<std::string> png;
  bool dump = false;
  bool check = false;
  bool help = false;
  bool version = false;
};

// Integers separated by `separator`, each in low..high; the whole text must
// be used.
template <std::size_t N>
std::optional<std::array<int, N>> ParseInts(std::string_view text, char separator, int low,
                                            int high) {
  std::array<int, N> values{};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) {
      if (p == end || *p != separator) return std::nullopt;
      ++p;
    }
    const auto [next, ec] = std::from_chars(p, end, values[i]);
    if (ec != std::errc() || next == p || values[i] < low || values[i] > high) return std::nullopt;
    p = next;
  }
  if (p != end) return std::nullopt;
  return values;
}

// The options that take a value, as the next argument or after '='.
constexpr std::array<std::string_view, 4> kValueOptions = {"--size", "--time", "--paint-rect",
                                                           "--png"};

// Sets the option arg of kValueOptions from its value text (none when the
// arguments end); the usage error when the value is bad.
Result<void, std::string> SetValueOption(std::string_view arg, std::optional<std::string_view> text,
                                         Options& options) {
  if (arg == "--size") {
    const auto size = text ? ParseInts<2>(*text, 'x', 1, kMaxSide) : std::nullopt;
    if (!size) {
      return Fail("--size wants WxH, each 1.." + std::to_string(kMaxSide) + ", e.g. 300x300");
    }
    options.width = (*size)[0];
    options.height = (*size)[1];
  } else if (arg == "--time") {
    const auto hms = text ? ParseInts<3>(*text, ':', 0, 59) : std::nullopt;
    if (!hms || (*hms)[0] > 23) return Fail("--time wants HH:MM:SS, e.g. 10:08:30");
    DateTime t = QtSystemClock().Now();
    t.hour = static_cast<std::uint16_t>((*hms)[0]);
    t.minute = static_cast<std::uint16_t>((*hms)[1]);
    t.second = static_cast<std::uint16_t>((*hms)[2]);
    options.time = t;
  } else if (arg == "--paint-rect") {
    const auto r = text ? ParseInts<4>(*text, ',', -32768, 32767) : std::nullopt;
    if (!r) return Fail("--paint-rect wants L,T,R,B, e.g. 0,0,150,150");
    options.paintRect = Rect{(*r)[0], (*r)[1], (*r)[2], (*r)[3]};
  } else {
    if (!text || text->empty()) return Fail("--png wants the name of the picture to write");
    options.png = std::string(*text);
  }
  return {};
}

// Fills options from the arguments; the usage error when they are bad.
Result<void, std::string> ParseOptions(int argc, char** argv, Options& options) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::optional<std::string_view> inlineValue;
    if (arg.starts_with("--")) {
      if (const auto eq = arg.find('='); eq != std::string_view::npos) {
        inlineValue = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
    }
    const auto value = [&]() -> std::optional<std::string_view> {
      if (inlineValue) return inlineValue;
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    const auto flag = [&](bool& target) -> Result<void, std::string> {
      if (inlineValue) return Fail(std::string(arg) + " takes no value");
      target = true;
      return {};
    };

    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--dump") {
      if (auto set = flag(options.dump); !set) return set;
    } else if (arg == "--check") {
      if (auto set = flag(options.check); !set) return set;
    } else if (arg == "--no-second-hand") {
      bool off = false;
      if (auto set = flag(off); !set) return set;
      options.secondHand = false;
    } else if (std::find(kValueOptions.begin(), kValueOptions.end(), arg) != kValueOptions.end()) {
      if (auto set = SetValueOption(arg, value(), options); !set) return set;
    } else if (arg.starts_with("-") && arg != "-") {
      return Fail("unknown option " + std::string(arg));
    } else if (options.file.empty()) {
      options.file = std::string(arg);
    } else {
      return Fail("only one design file, please (" + options.file + " and " + std::string(arg) +
                  ")");
    }
  }
  if (options.help || options.version) return {};
  if (options.file.empty()) return Fail("no design file given");
  if (options.check && (options.dump || options.png)) {
    return Fail("--check only loads the file; leave out --dump and --png");
  }
  return {};
}

void PrintFaceWarnings(const std::string& file, const FaceBuild& build) {
  for (const FaceDescriptionProblem& problem : build.skipped) {
    std::cerr << file << ": warning: " << problem.Message() << '\n';
  }
  if (build.stop) {
    std::cerr << file << ": warning: " << build.stop->Message() << "; the face ends here\n";
  }
}

// A design that takes longer than this to paint on the largest screen
// holds the clock up noticeably.
constexpr int kCostlyPaintMs = 50;
constexpr int kLargeWidth = 3840;
constexpr int kLargeHeight = 2160;

// Paints the whole design once at 3840 x 2160 and warns when that takes
// longer than the clock can spare; the time depends on the machine, so it
// is a warning and never makes the file bad.
void WarnWhenCostly(const std::string& file, ClockDesign& design) {
  QImage image(kLargeWidth, kLargeHeight, QImage::Format_RGB32);
  if (image.isNull()) return;
  OfflineClock clock(design, QtSystemClock().Now(), kLargeWidth, kLargeHeight);
  image.fill(ToQColor(clock.Background()));
  const auto start = std::chrono::steady_clock::now();
  clock.Paint(image, clock.Client(), true);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
  if (took > kCostlyPaintMs) {
    std::cerr << file << ": warning: painting it at " << kLargeWidth << 'x' << kLargeHeight
              << " took " << took << " ms here; more than " << kCostlyPaintMs
              << " ms holds the clock up\n";
  }
}

bool WritePng(const Options& options, OfflineClock& clock, const Rect& paintRect) {
  QImage image(options.width, options.height, QImage::Format_RGB32);
  if (image.isNull()) {
    std::cerr << *options.png << ": cannot make a picture of " << options.width << 'x'
              << options.height << " pixels\n";
    return false;
  }
  // The picture is painted in memory, with no GUI application and so
  // without a platform to start (which would have its own say on stderr);
  // it is marked 96 dots an inch, as a screen picture.
  constexpr int kDotsPerMetre = 3780;
  image.setDotsPerMeterX(kDotsPerMetre);
  image.setDotsPerMeterY(kDotsPerMetre);
  image.fill(ToQColor(clock.Background()));
  clock.Paint(image, paintRect, options.secondHand);
  if (!image.save(QString::fromStdString(*options.png), "PNG")) {
    std::cerr << *options.png << ": cannot write the picture\n";
    return false;
  }
  return true;
}

int Run(int argc, char** argv) {
  Options options;
  if (const auto parsed = ParseOptions(argc, argv, options); !parsed) {
    std::cerr << "horalux-render: " << parsed.error() << '\n' << kUsage;
    return kExitUsage;
  }
  if (options.help) {
    std::cout << kUsage << '\n' << kHelp;
    return kExitGood;
  }
  if (options.version) {
    std::cout << "horalux-render " HORALUX_VERSION "\n";
    return kExitGood;
  }

  // Loaded as the clock loads it, without the parts it never uses.
  LoadedDesign loaded = LoadDesignFile(options.file, UnusedParts::Drop);
  if (!loaded) {
    std::cerr << options.file << ": " << loaded.error().Message() << '\n';
    return kExitBad;
  }
  ClockDesign& design = *loaded.value();
  const Rect client{0, 0, options.width, options.height};
  {
    // The face problems, found on a copy of the shapes so that the design's
    // own are built only by its Resize.
    FaceShapeList scratch;
    PrintFaceWarnings(options.file,
                      BuildFace(design.FaceDescription(), design.Radius(), client, scratch));
  }
  const bool output = options.dump || options.png;
  if (options.check) WarnWhenCostly(options.file, design);
  if (!output) return kExitGood;

  OfflineClock clock(design, options.time.value_or(QtSystemClock().Now()), options.width,
                     options.height);
  const Rect paintRect = options.paintRect.value_or(client);

  if (options.dump) {
    RecordingSurface recording;
    clock.Paint(recording, paintRect, options.secondHand);
    std::cout << "background " << FormatRrggbb(clock.Background()) << '\n';
    for (const std::string& line : recording.Lines()) std::cout << line << '\n';
    std::cout.flush();
    if (!std::cout) {
      std::cerr << "horalux-render: cannot write the dump\n";
      return kExitBad;
    }
  }
  if (options.png) {
    if (!WritePng(options, clock, paintRect)) return kExitBad;
  }
  return kExitGood;
}

}  // namespace
}  // namespace horalux

int main(int argc, char** argv) {
  // What the standard library throws (memory running out, a file system
  // error from a path the tool was given) ends the run with a message and
  // status 1, never with an abort.
  try {
    return horalux::Run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "horalux-render: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "horalux-render: an unexpected failure\n";
  }
  return 1;
}
