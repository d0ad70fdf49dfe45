// The cost of one tick of the second hand in the clock's real window, with
// the bundled default design: the face copied from the picture the window
// keeps of it, the hands drawn over it, the changed pixels copied to the
// window's image and on to its backing store. The window is 350 x 350, as
// the clock starts, and 3840 x 2160, as the screen saver shows it on a
// large screen; a tick should cost little more in the large one.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchApplication.h"
#include "design/ClockDesign.h"
#include "design/Palette.h"
#include "platform/qt/QtWindow.h"
#include "tools/offline/FixedClock.h"

namespace horalux::bench {
namespace {

// Paints the design as the clock's window does.
class DesignProcedure final : public WindowProcedure {
 public:
  explicit DesignProcedure(ClockDesign& design) : design_(design) {}
  void SetupWindow(Window& window) override { window_ = &window; }
  std::optional<std::intptr_t> HandleMessage(const Message& message) override {
    if (message.id == WM_SIZE && window_) design_.Resize(*window_);
    return std::nullopt;
  }
  void Paint(DrawingSurface& dc, const Rect& paintRect) override {
    if (window_) design_.Paint(*window_, dc, paintRect, true);
  }
  void Destroyed() override {}

 private:
  ClockDesign& design_;
  Window* window_ = nullptr;
};

void Pump() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
  }
}

LoadedDesign LoadDefault() {
  EnsureApplication();
  return LoadDesignFile(std::filesystem::path(HORALUX_BINARY_DIR) / "clocks" / "default.clk");
}

// The clock's window with the bundled default design, shown and painted.
class ShownClock {
 public:
  ShownClock(int width, int height) : loaded_(LoadDefault()) {
    if (!loaded_) return;
    ClockDesign& design = *loaded_.value();
    procedure_ = std::make_unique<DesignProcedure>(design);
    WindowAttributes attributes;
    attributes.className = "HORALUX";
    attributes.caption = "HORALUX";
    attributes.style = WS_VISIBLE | WS_BORDER;  // no title bar, as the screen saver shows it
    attributes.width = width;
    attributes.height = height;
    attributes.background = PaletteColor(design.BackgroundIndex()).value_or(Rgb(255, 255, 255));
    window_ = std::make_unique<QtWindow>(attributes, *procedure_, [] {});
    design.SetupHands(*window_, clock_);
    window_->Setup();
    window_->Show(ShowCommand::Normal);
    Pump();
  }
  ~ShownClock() {
    if (!window_) return;
    window_.reset();
    Pump();
  }
  bool Loaded() const { return static_cast<bool>(loaded_); }
  QtWindow& Window() { return *window_; }
  ClockDesign& Design() { return *loaded_.value(); }
  std::string Size() const {
    const Rect client = window_->ClientRect();
    return std::to_string(client.Width()) + "x" + std::to_string(client.Height());
  }

 private:
  LoadedDesign loaded_;
  std::unique_ptr<DesignProcedure> procedure_;
  FixedClock clock_{DateTime{2024, 3, 5, 10, 8, 0, 0}};
  std::unique_ptr<QtWindow> window_;
};

void BM_WindowTick(benchmark::State& state) {
  ShownClock clock(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!clock.Loaded()) {
    state.SkipWithError("the bundled default design does not load");
    return;
  }
  DateTime now{2024, 3, 5, 10, 8, 0, 0};
  TickSettings settings;
  settings.secondHand = true;
  for (auto _ : state) {
    now.second = (now.second + 1) % 60;
    clock.Design().Tick(clock.Window(), settings, now);
    Pump();
  }
  state.SetLabel(clock.Size());
}

BENCHMARK(BM_WindowTick)
    ->Args({350, 350})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

// The window's icon, made as a minute begins: the dial painted at the
// largest icon's size and, since the minute hand moved, sent at each size.
void BM_WindowIcon(benchmark::State& state) {
  ShownClock clock(350, 350);
  if (!clock.Loaded()) {
    state.SkipWithError("the bundled default design does not load");
    return;
  }
  DateTime now{2024, 3, 5, 10, 8, 0, 0};
  TickSettings settings;
  for (auto _ : state) {
    now.minute = (now.minute + 1) % 60;
    clock.Design().Tick(clock.Window(), settings, now);
    clock.Window().UpdateIcon();
    Pump();
  }
}
BENCHMARK(BM_WindowIcon)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace
}  // namespace horalux::bench
