// Loading a design file held in memory, as the clock does on every change
// of design.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchDesigns.h"

namespace horalux::bench {
namespace {

void BM_LoadDesign(benchmark::State& state) {
  std::vector<std::uint8_t> bytes;
  if (StoreDesign(*MakeBenchDesign(RichFace()), bytes)) {
    state.SkipWithError("the design could not be stored");
    return;
  }
  for (auto _ : state) {
    LoadedDesign loaded = LoadDesign(bytes);
    benchmark::DoNotOptimize(loaded.design.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadDesign);

}  // namespace
}  // namespace horalux::bench
