// Placing a hand, which the clock does every second for the second hand.

#include <benchmark/benchmark.h>

#include "bench/BenchDesigns.h"
#include "hands/ClockHand.h"

namespace horalux::bench {
namespace {

// Sets the hand laid out on a 600 x 600 client area to every position in
// turn.
void RunSetPosition(benchmark::State& state, ClockHand hand) {
  hand.Layout(Rect{0, 0, 600, 600});
  int p = 0;
  for (auto _ : state) {
    hand.SetPosition(p);
    benchmark::DoNotOptimize(hand.InvalidRect());
    p = p == 59 ? 0 : p + 1;
  }
}

void BM_SetPosition(benchmark::State& state) { RunSetPosition(state, SecondHand()); }
BENCHMARK(BM_SetPosition);

// The longest hand there is: 30 points, 59 vertices.
void BM_SetPosition_ThirtyPoints(benchmark::State& state) {
  ClockHand::Outline outline{};
  outline[0] = Real(30);
  for (int j = 0; j < 30; ++j) {
    outline[static_cast<std::size_t>(2 * j + 1)] = Real(j * 3.0 - 10);
    outline[static_cast<std::size_t>(2 * j + 2)] = Real(j == 29 ? 0 : 4 - j * 0.1);
  }
  RunSetPosition(state, ClockHand(outline, 0, 0, 0, Real(100)));
}
BENCHMARK(BM_SetPosition_ThirtyPoints);

// Laying the hand out, once per resize.
void BM_Layout(benchmark::State& state) {
  ClockHand hand = SecondHand();
  for (auto _ : state) {
    hand.Layout(Rect{0, 0, 600, 600});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Layout);

}  // namespace
}  // namespace horalux::bench
