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

void BM_WindowTick(benchmark::State& state) {
  EnsureApplication();
  LoadedDesign loaded =
      LoadDesignFile(std::filesystem::path(HORALUX_BINARY_DIR) / "clocks" / "default.clk");
  if (!loaded) {
    state.SkipWithError("the bundled default design does not load");
    return;
  }
  ClockDesign& design = *loaded.value();
  DesignProcedure procedure(design);
  WindowAttributes attributes;
  attributes.className = "HORALUX";
  attributes.caption = "HORALUX";
  attributes.style = WS_VISIBLE | WS_BORDER;  // no title bar, as the screen saver shows it
  attributes.width = static_cast<int>(state.range(0));
  attributes.height = static_cast<int>(state.range(1));
  attributes.background = PaletteColor(design.BackgroundIndex()).value_or(Rgb(255, 255, 255));
  DateTime now{2024, 3, 5, 10, 8, 0, 0};
  FixedClock clock(now);
  auto window = std::make_unique<QtWindow>(attributes, procedure, [] {});
  design.SetupHands(*window, clock);
  window->Setup();
  window->Show(ShowCommand::Normal);
  Pump();
  TickSettings settings;
  settings.secondHand = true;
  for (auto _ : state) {
    now.second = (now.second + 1) % 60;
    design.Tick(*window, settings, now);
    Pump();
  }
  const Rect client = window->ClientRect();
  state.SetLabel(std::to_string(client.Width()) + "x" + std::to_string(client.Height()));
  window.reset();
  Pump();
}
BENCHMARK(BM_WindowTick)
    ->Args({350, 350})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

}  // namespace
}  // namespace horalux::bench
