// The cost of painting the designs that ask the most of the rasteriser: the
// fuzz regressions that once took seconds (figures far taller than the
// window, pens hundreds of pixels wide, polylines across the whole plane),
// each painted whole at 3840 x 2160 as after a resize on the largest
// screen. No design should take more than 50 ms here.

#include <benchmark/benchmark.h>

#include <QImage>
#include <filesystem>
#include <string>

#include "bench/BenchApplication.h"
#include "design/ClockDesign.h"
#include "platform/qt/QtConversions.h"
#include "tools/offline/OfflineClock.h"

namespace horalux::bench {
namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

void PaintWhole(benchmark::State& state, const std::string& name) {
  EnsureApplication();
  LoadedDesign loaded = LoadDesignFile(std::filesystem::path(HORALUX_SOURCE_DIR) / "tests" /
                                           "fuzz" / "regressions" / "DesignFile" / name,
                                       UnusedParts::Drop);
  if (!loaded) {
    state.SkipWithError(("the design " + name + " does not load").c_str());
    return;
  }
  ClockDesign& design = *loaded.value();
  OfflineClock clock(design, DateTime{2024, 3, 5, 10, 8, 0, 0}, kWidth, kHeight);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(ToQColor(clock.Background()));
    clock.Paint(image, clock.Client(), true);
    benchmark::DoNotOptimize(image.constBits());
  }
}

void BM_PaintCostly_Offtall(benchmark::State& state) { PaintWhole(state, "offtall.clk"); }
void BM_PaintCostly_OfftallRadius5(benchmark::State& state) {
  PaintWhole(state, "offtall-radius-5.clk");
}
void BM_PaintCostly_WidePens(benchmark::State& state) {
  PaintWhole(state, "wide-pens-slow-to-paint.clk");
}
void BM_PaintCostly_WidePolylines(benchmark::State& state) {
  PaintWhole(state, "wide-polylines-across-the-plane.clk");
}
BENCHMARK(BM_PaintCostly_Offtall)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PaintCostly_OfftallRadius5)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PaintCostly_WidePens)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PaintCostly_WidePolylines)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
}  // namespace horalux::bench
