// Loading a design file held in memory, as the clock does on every change
// of design.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchDesigns.h"

namespace horalux::bench {
namespace {

void BM_LoadDesign(benchmark::State& state) {
  const auto stored = StoreDesign(*MakeBenchDesign(RichFace()));
  if (!stored) {
    state.SkipWithError("the design could not be stored");
    return;
  }
  const std::vector<std::uint8_t>& bytes = stored.value();
  for (auto _ : state) {
    LoadedDesign loaded = LoadDesign(bytes);
    benchmark::DoNotOptimize(loaded ? loaded.value().get() : nullptr);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadDesign);

}  // namespace
}  // namespace horalux::bench
