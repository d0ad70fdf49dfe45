// The clock's second hand ticking across a real face: each tick repaints
// only the areas the hand left and reaches, and what the window then shows
// must be, pixel for pixel, what a repaint of the whole window shows. The
// test runs at the screen's scale factor, which the ctests also set to
// fractional values.

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <filesystem>
#include <memory>

#include "design/ClockDesign.h"
#include "design/Palette.h"
#include "platform/qt/QtWindow.h"
#include "tests/platform/QtTestSupport.h"
#include "tools/offline/FixedClock.h"

namespace horalux {
namespace {

// The pixels where two pictures of the same size differ.
int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  const QImage first = a.convertToFormat(QImage::Format_RGB32);
  const QImage second = b.convertToFormat(QImage::Format_RGB32);
  int count = 0;
  for (int y = 0; y < first.height(); ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(first.constScanLine(y));
    const auto* q = reinterpret_cast<const QRgb*>(second.constScanLine(y));
    for (int x = 0; x < first.width(); ++x) {
      const bool differ = (p[x] & 0xFFFFFF) != (q[x] & 0xFFFFFF);
      count += differ;
    }
  }
  return count;
}

// A window procedure that paints a clock design as the clock's window does.
class DesignProcedure : public WindowProcedure {
 public:
  explicit DesignProcedure(ClockDesign& design) : design_(design) { settings.secondHand = true; }
  void SetupWindow(Window& window) override { window_ = &window; }
  std::optional<std::intptr_t> HandleMessage(const Message& message) override {
    if (message.id == WM_SIZE && window_) design_.Resize(*window_);
    return std::nullopt;
  }
  void Paint(DrawingSurface& dc, const Rect& paintRect) override {
    if (window_) design_.Paint(*window_, dc, paintRect, settings.secondHand);
  }
  void Destroyed() override {}

  TickSettings settings;
  bool alarmFlashing = false;

 private:
  ClockDesign& design_;
  Window* window_ = nullptr;
};

class QtWindowTickTest : public ::testing::TestWithParam<const char*> {};

TEST_P(QtWindowTickTest, SecondHandTickedAcrossTheFaceLeavesThePixelsOfAFullRepaint) {
  const std::filesystem::path file =
      std::filesystem::path(HORALUX_BINARY_DIR) / "clocks" / GetParam();
  LoadedDesign loaded = LoadDesignFile(file);
  ASSERT_TRUE(loaded) << file;
  ClockDesign& design = *loaded.value();
  DateTime now{2024, 3, 5, 10, 8, 0, 0};
  FixedClock start(now);
  DesignProcedure procedure(design);
  WindowAttributes attributes;
  attributes.className = "HORALUX";
  attributes.caption = "HORALUX";
  attributes.style = WS_OVERLAPPEDWINDOW;
  attributes.x = 40;
  attributes.y = 40;
  // Odd sizes, so that the client area's edges fall between the screen's
  // pixels at fractional scale factors.
  attributes.width = 333;
  attributes.height = 301;
  // The menu bar puts the client area below the top of the window.
  attributes.menu = "main_menu";
  attributes.background = PaletteColor(design.BackgroundIndex()).value_or(Rgb(255, 255, 255));
  auto window = std::make_unique<QtWindow>(attributes, procedure, [] {});
  design.SetupHands(*window, start);
  window->Setup();
  window->Show(ShowCommand::Normal);
  // The client area takes its final size once the window manager's frame is
  // known; the ticks must start from there, or the full repaint would be of
  // another size.
  ASSERT_TRUE(PumpUntil([&] {
    return window->Widget()->windowHandle() && window->Widget()->windowHandle()->isExposed() &&
           window->IsFrameKnown();
  }));
  PumpPending();

  // What the backing store holds for the client area: what the screen shows.
  auto screen = [&] {
    QBackingStore* store = window->Widget()->backingStore();
    auto* image = store ? dynamic_cast<QImage*>(store->paintDevice()) : nullptr;
    if (!image) return QImage();
    const qreal ratio = image->devicePixelRatio();
    const QPoint offset = window->ClientWidget()->mapTo(window->Widget(), QPoint(0, 0));
    const QRect client(offset, window->ClientWidget()->size());
    return image->copy(
        QRectF(QPointF(client.topLeft()) * ratio, QSizeF(client.size()) * ratio).toAlignedRect());
  };

  // Forty seconds, each tick moving the second hand and repainting where it
  // was and where it is.
  for (int tick = 0; tick < 40; ++tick) {
    ++now.second;
    design.Tick(*window, procedure.settings, procedure.alarmFlashing, now, 0);
    PumpPending();
  }
  const QImage ticked = window->ClientImage().copy();
  const QImage tickedScreen = screen();

  window->InvalidateRect(std::nullopt, true);
  window->UpdateWindow();
  PumpPending();
  const QImage whole = window->ClientImage().copy();
  const QImage wholeScreen = screen();

  const qreal ratio = window->ClientImage().devicePixelRatio();
  EXPECT_EQ(DifferingPixels(ticked, whole), 0) << "at a pixel ratio of " << ratio;
  ASSERT_FALSE(tickedScreen.isNull());
  EXPECT_EQ(DifferingPixels(tickedScreen, wholeScreen), 0)
      << "on the screen at a pixel ratio of " << ratio;
  window.reset();
  PumpPending();
}

INSTANTIATE_TEST_SUITE_P(Designs, QtWindowTickTest,
                         ::testing::Values("station.clk", "default.clk", "railway.clk"),
                         [](const auto& param) {
                           std::string name = param.param;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace horalux
