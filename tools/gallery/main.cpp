// horalux-gallery: paints clock designs side by side, each as the clock
// paints it at one time of day with its name under it, so that a set of
// designs can be seen at a glance (the picture docs/gallery.png is made
// with it). With --icon it paints one design alone on a transparent ground
// instead, the picture the About box shows.
//
// Exit status: 0 when the picture was written, 1 for a design that does not
// load or a picture that could not be written (the reason on stderr), 2 for
// wrong usage.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/ClockDesign.h"
#include "design/Palette.h"
#include "framework/Result.h"
#include "framework/SystemClock.h"
#include "platform/qt/QtConversions.h"
#include "tools/offline/OfflineClock.h"

namespace horalux {
namespace {

constexpr int kExitGood = 0;
constexpr int kExitBad = 1;
constexpr int kExitUsage = 2;
constexpr int kMaxCell = 2048;
constexpr int kMaxColumns = 64;

constexpr std::string_view kUsage =
    "usage: horalux-gallery -o OUT.png [--time HH:MM:SS] [--cell N] [--columns N] FILE.clk...\n"
    "       horalux-gallery --icon SIZE -o OUT.png FILE.clk\n";

constexpr std::string_view kHelp =
    "Paints clock designs side by side, each with its name (the file name without\n"
    "its extension) under it, in the order given.\n"
    "\n"
    "  -o OUT.png        the picture to write\n"
    "  --time HH:MM:SS   the time the hands show (default 10:08:30)\n"
    "  --cell N          the side of each clock in pixels (default 240)\n"
    "  --columns N       clocks in a row (default 6, fewer when there are fewer designs)\n"
    "  --icon SIZE       paint the one design given alone, SIZE x SIZE pixels, on a\n"
    "                    transparent ground and without its second hand\n"
    "  --version         show the version and end\n"
    "\n"
    "Exit status: 0 picture written, 1 bad design or unwritable picture, 2 wrong usage.\n";

struct Options {
  std::vector<std::string> files;
  std::optional<std::string> output;
  DateTime time{2024, 1, 1, 10, 8, 30, 0};
  int cell = 240;
  int columns = 6;
  std::optional<int> icon;
  bool help = false;
  bool version = false;
};

std::optional<int> ParseInt(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::optional<DateTime> ParseTime(std::string_view text) {
  std::array<int, 3> hms{};
  for (std::size_t i = 0; i < hms.size(); ++i) {
    const std::size_t colon = i + 1 < hms.size() ? text.find(':') : text.size();
    if (colon == std::string_view::npos) return std::nullopt;
    const auto value = ParseInt(text.substr(0, colon), 0, i == 0 ? 23 : 59);
    if (!value) return std::nullopt;
    hms[i] = *value;
    text = colon < text.size() ? text.substr(colon + 1) : std::string_view();
  }
  DateTime t{2024, 1, 1, 0, 0, 0, 0};
  t.hour = static_cast<std::uint16_t>(hms[0]);
  t.minute = static_cast<std::uint16_t>(hms[1]);
  t.second = static_cast<std::uint16_t>(hms[2]);
  return t;
}

// Fills options from the arguments; the usage error when they are bad.
Result<void, std::string> ParseOptions(int argc, char** argv, Options& options) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "-o") {
      const auto text = value();
      if (!text || text->empty()) return Fail("-o wants the name of the picture to write");
      options.output = std::string(*text);
    } else if (arg == "--time") {
      const auto text = value();
      const auto time = text ? ParseTime(*text) : std::nullopt;
      if (!time) return Fail("--time wants HH:MM:SS, e.g. 10:08:30");
      options.time = *time;
    } else if (arg == "--cell") {
      const auto text = value();
      const auto cell = text ? ParseInt(*text, 16, kMaxCell) : std::nullopt;
      if (!cell) return Fail("--cell wants a side in pixels, 16.." + std::to_string(kMaxCell));
      options.cell = *cell;
    } else if (arg == "--columns") {
      const auto text = value();
      const auto columns = text ? ParseInt(*text, 1, kMaxColumns) : std::nullopt;
      if (!columns) return Fail("--columns wants a number, 1.." + std::to_string(kMaxColumns));
      options.columns = *columns;
    } else if (arg == "--icon") {
      const auto text = value();
      const auto size = text ? ParseInt(*text, 16, kMaxCell) : std::nullopt;
      if (!size) return Fail("--icon wants a side in pixels, 16.." + std::to_string(kMaxCell));
      options.icon = *size;
    } else if (arg.size() > 1 && arg.front() == '-') {
      return Fail("unknown option " + std::string(arg));
    } else {
      options.files.emplace_back(arg);
    }
  }
  if (options.help || options.version) return {};
  if (!options.output) return Fail("no picture to write; name it with -o");
  if (options.files.empty()) return Fail("no design file given");
  if (options.icon && options.files.size() != 1) return Fail("--icon paints exactly one design");
  return {};
}

struct Design {
  std::string name;
  std::unique_ptr<ClockDesign> design;
};

// Paints design on image as the clock paints its window of that size: the
// face, then the hands. The caller fills the ground first.
void PaintDesign(ClockDesign& design, const DateTime& time, bool secondHand, QImage& image) {
  OfflineClock clock(design, time, image.width(), image.height());
  clock.Paint(image, clock.Client(), secondHand);
}

QColor Background(const ClockDesign& design) { return ToQColor(BackgroundOf(design)); }

QImage Sheet(std::vector<Design>& designs, const Options& options) {
  const int count = static_cast<int>(designs.size());
  const int columns = std::min(options.columns, count);
  const int rows = (count + columns - 1) / columns;
  const int cell = options.cell;
  const int gap = std::max(4, cell / 12);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(std::max(9, cell / 13));
  const int label = QFontMetrics(font).height() + gap / 2;

  QImage sheet(gap + columns * (cell + gap), gap + rows * (cell + label + gap),
               QImage::Format_RGB32);
  sheet.fill(QColor(246, 246, 244));
  for (int i = 0; i < count; ++i) {
    QImage clock(cell, cell, QImage::Format_RGB32);
    clock.fill(Background(*designs[static_cast<std::size_t>(i)].design));
    PaintDesign(*designs[static_cast<std::size_t>(i)].design, options.time, true, clock);
    const int x = gap + (i % columns) * (cell + gap);
    const int y = gap + (i / columns) * (cell + label + gap);
    QPainter painter(&sheet);
    painter.drawImage(x, y, clock);
    painter.setFont(font);
    painter.setPen(QColor(40, 40, 40));
    painter.drawText(QRect(x, y + cell, cell, label), Qt::AlignCenter,
                     QString::fromStdString(designs[static_cast<std::size_t>(i)].name));
  }
  return sheet;
}

int Run(int argc, char** argv) {
  Options options;
  if (const auto parsed = ParseOptions(argc, argv, options); !parsed) {
    std::cerr << "horalux-gallery: " << parsed.error() << '\n' << kUsage;
    return kExitUsage;
  }
  if (options.help) {
    std::cout << kUsage << '\n' << kHelp;
    return kExitGood;
  }
  if (options.version) {
    std::cout << "horalux-gallery " HORALUX_VERSION "\n";
    return kExitGood;
  }

  std::vector<Design> designs;
  for (const std::string& file : options.files) {
    LoadedDesign loaded = LoadDesignFile(file);
    if (!loaded) {
      std::cerr << file << ": " << loaded.error().Message() << '\n';
      return kExitBad;
    }
    designs.push_back(
        Design{std::filesystem::path(file).stem().string(), std::move(loaded).value()});
  }

  // Text and pictures need a GUI application; without a display the
  // offscreen platform draws them just the same.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QGuiApplication app(qtArgc, qtArgv);

  QImage picture;
  if (options.icon) {
    picture = QImage(*options.icon, *options.icon, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    PaintDesign(*designs.front().design, options.time, false, picture);
  } else {
    picture = Sheet(designs, options);
  }
  if (!picture.save(QString::fromStdString(*options.output), "PNG")) {
    std::cerr << *options.output << ": cannot write the picture\n";
    return kExitBad;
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
    std::cerr << "horalux-gallery: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "horalux-gallery: an unexpected failure\n";
  }
  return 1;
}
