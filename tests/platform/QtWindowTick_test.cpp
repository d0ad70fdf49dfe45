// The clock's hands ticking across the real faces of every bundled design:
// each tick repaints only the areas the hands left and reach, and what the
// window then shows must be, pixel for pixel, what a repaint of the whole
// window shows, and what a window that draws the face at every tick shows.
// The tests run at the screen's scale factor, which the ctests also set to
// fractional values.

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
  explicit DesignProcedure(ClockDesign& design) : design_(&design) { settings.secondHand = true; }
  void SetupWindow(Window& window) override { window_ = &window; }
  std::optional<std::intptr_t> HandleMessage(const Message& message) override {
    if (message.id == WM_SIZE && window_) design_->Resize(*window_);
    return std::nullopt;
  }
  void Paint(DrawingSurface& dc, const Rect& paintRect) override {
    if (window_) design_->Paint(*window_, dc, paintRect, settings.secondHand);
  }
  void Destroyed() override {}
  void SetDesign(ClockDesign& design) { design_ = &design; }

  TickSettings settings;

 private:
  ClockDesign* design_;
  Window* window_ = nullptr;
};

std::filesystem::path BundledDesign(const std::string& name) {
  return std::filesystem::path(HORALUX_BINARY_DIR) / "clocks" / name;
}

// A bundled design in a window of the clock's kind, shown and framed.
class TickingWindow {
 public:
  TickingWindow(const std::string& name, const DateTime& now)
      : loaded_(LoadDesignFile(BundledDesign(name))) {
    if (!loaded_) return;
    procedure_ = std::make_unique<DesignProcedure>(Design());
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
    attributes.background = Background(Design());
    window_ = std::make_unique<QtWindow>(attributes, *procedure_, [] {});
    FixedClock start(now);
    Design().SetupHands(*window_, start);
    window_->Setup();
    window_->Show(ShowCommand::Normal);
  }
  ~TickingWindow() {
    window_.reset();
    PumpPending();
  }

  bool Loaded() const { return static_cast<bool>(loaded_); }
  // The client area takes its final size once the window manager's frame
  // is known; ticks must start from there.
  bool Framed() const {
    return window_->Widget()->windowHandle() && window_->Widget()->windowHandle()->isExposed() &&
           window_->IsFrameKnown();
  }
  ClockDesign& Design() { return *loaded_.value(); }
  QtWindow& Window() { return *window_; }
  void Tick(const DateTime& now) { Design().Tick(*window_, procedure_->settings, now); }
  // As the clock changes its design: the new one takes over the window's
  // background, hands and face, and the whole window is repainted.
  bool ChangeDesign(const std::string& name, const DateTime& now) {
    LoadedDesign next = LoadDesignFile(BundledDesign(name));
    if (!next) return false;
    loaded_ = std::move(next);
    procedure_->SetDesign(Design());
    window_->SetBackgroundColor(Background(Design()));
    FixedClock clock(now);
    Design().SetupHands(*window_, clock);
    Design().Resize(*window_);
    window_->InvalidateRect(std::nullopt, true);
    return true;
  }

  // What the backing store holds for the client area: what the screen
  // shows.
  QImage Screen() const {
    QBackingStore* store = window_->Widget()->backingStore();
    auto* image = store ? dynamic_cast<QImage*>(store->paintDevice()) : nullptr;
    if (!image) return QImage();
    const qreal ratio = image->devicePixelRatio();
    const QPoint offset = window_->ClientWidget()->mapTo(window_->Widget(), QPoint(0, 0));
    const QRect client(offset, window_->ClientWidget()->size());
    return image->copy(
        QRectF(QPointF(client.topLeft()) * ratio, QSizeF(client.size()) * ratio).toAlignedRect());
  }

 private:
  static ColorRef Background(const ClockDesign& design) {
    return PaletteColor(design.BackgroundIndex()).value_or(Rgb(255, 255, 255));
  }

  LoadedDesign loaded_;
  std::unique_ptr<DesignProcedure> procedure_;
  std::unique_ptr<QtWindow> window_;
};

class QtWindowTickTest : public ::testing::TestWithParam<std::string> {};

TEST_P(QtWindowTickTest, SecondHandTickedAcrossTheFaceLeavesThePixelsOfAFullRepaint) {
  DateTime now{2024, 3, 5, 10, 8, 0, 0};
  TickingWindow clock(GetParam(), now);
  ASSERT_TRUE(clock.Loaded()) << GetParam();
  ASSERT_TRUE(PumpUntil([&] { return clock.Framed(); }));
  PumpPending();

  // Forty seconds, each tick moving the second hand and repainting where it
  // was and where it is.
  for (int tick = 0; tick < 40; ++tick) {
    ++now.second;
    clock.Tick(now);
    PumpPending();
  }
  const QImage ticked = clock.Window().ClientImage().copy();
  const QImage tickedScreen = clock.Screen();

  clock.Window().InvalidateRect(std::nullopt, true);
  clock.Window().UpdateWindow();
  PumpPending();
  const QImage whole = clock.Window().ClientImage().copy();
  const QImage wholeScreen = clock.Screen();

  const qreal ratio = clock.Window().ClientImage().devicePixelRatio();
  EXPECT_EQ(DifferingPixels(ticked, whole), 0) << "at a pixel ratio of " << ratio;
  ASSERT_FALSE(tickedScreen.isNull());
  EXPECT_EQ(DifferingPixels(tickedScreen, wholeScreen), 0)
      << "on the screen at a pixel ratio of " << ratio;
}

// The face copied from the picture the window keeps of it must leave the
// very pixels of the face drawn anew at every tick: a window of each kind
// side by side, over a minute of ticks that moves all three hands, through
// a resize, a change of design and the same design loaded again.
TEST_P(QtWindowTickTest, KeptFaceShowsThePixelsOfTheFaceDrawnAtEveryTick) {
  DateTime now{2024, 3, 5, 10, 11, 30, 0};
  TickingWindow kept(GetParam(), now);
  TickingWindow drawn(GetParam(), now);
  ASSERT_TRUE(kept.Loaded() && drawn.Loaded()) << GetParam();
  drawn.Window().SetKeepsPictures(false);
  ASSERT_TRUE(PumpUntil([&] { return kept.Framed() && drawn.Framed(); }));
  PumpPending();
  const qreal ratio = kept.Window().ClientImage().devicePixelRatio();

  for (int tick = 1; tick <= 60; ++tick) {
    if (tick == 20) {
      // Another size: the kept picture is of the old one.
      for (TickingWindow* clock : {&kept, &drawn})
        clock->Window().MoveWindow(60, 50, 290, 347, true);
    } else if (tick == 40 || tick == 50) {
      // Another design, then the same one loaded again, which keeps the
      // picture of its face.
      const std::string other = GetParam() == "default.clk" ? "station.clk" : "default.clk";
      ASSERT_TRUE(kept.ChangeDesign(other, now) && drawn.ChangeDesign(other, now));
    }
    if (++now.second == 60) {
      now.second = 0;
      ++now.minute;
    }
    kept.Tick(now);
    drawn.Tick(now);
    PumpPending();
    ASSERT_FALSE(kept.Window().KeptPicture().isNull()) << "no face kept at tick " << tick;
    ASSERT_EQ(kept.Window().ClientImage().size(), drawn.Window().ClientImage().size());
    ASSERT_EQ(DifferingPixels(kept.Window().ClientImage(), drawn.Window().ClientImage()), 0)
        << "at tick " << tick << ", at a pixel ratio of " << ratio;
  }
  EXPECT_TRUE(drawn.Window().KeptPicture().isNull());
  const QImage keptScreen = kept.Screen();
  ASSERT_FALSE(keptScreen.isNull());
  EXPECT_EQ(DifferingPixels(keptScreen, drawn.Screen()), 0)
      << "on the screen at a pixel ratio of " << ratio;
}

// Every design the clock ships with.
std::vector<std::string> BundledDesigns() {
  std::vector<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(HORALUX_BINARY_DIR) / "clocks")) {
    if (entry.path().extension() == ".clk") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Designs, QtWindowTickTest, ::testing::ValuesIn(BundledDesigns()),
                         [](const auto& param) {
                           std::string name = param.param;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace horalux
