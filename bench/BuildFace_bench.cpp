// Building the face, which the clock does on every change of window size.

#include <benchmark/benchmark.h>

#include "bench/BenchDesigns.h"
#include "design/BuildFace.h"

namespace horalux::bench {
namespace {

void Build(benchmark::State& state, const FaceDescriptionValues& face) {
  const auto design = MakeBenchDesign(face);
  const Rect client{0, 0, 600, 600};
  for (auto _ : state) {
    const FaceBuild build = BuildFace(*design, client);
    benchmark::DoNotOptimize(build.pixelScale);
  }
  state.counters["shapes"] = static_cast<double>(design->FaceShapes().size());
}

// The whole description in use, mostly rings.
void BM_BuildFace_Rich501(benchmark::State& state) { Build(state, RichFace()); }
BENCHMARK(BM_BuildFace_Rich501)->Unit(benchmark::kMicrosecond);

// As many rotated ring points as a description can ask for.
void BM_BuildFace_MostRotations(benchmark::State& state) { Build(state, MostRotationsFace()); }
BENCHMARK(BM_BuildFace_MostRotations)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace horalux::bench
