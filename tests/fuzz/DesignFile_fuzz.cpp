// Feeds arbitrary bytes to the design file reader. Whatever loads must store
// and load again to the same bytes, and must lay out and paint at every
// client size without a fault.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "design/ClockDesign.h"
#include "tests/support/DesignInMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace horalux;
  LoadedDesign loaded = LoadDesign(std::span(data, size));
  if ((loaded.design == nullptr) == !loaded.error) std::abort();
  if (loaded.design == nullptr) return 0;

  std::vector<std::uint8_t> stored;
  if (StoreDesign(*loaded.design, stored)) std::abort();
  const LoadedDesign again = LoadDesign(stored);
  std::vector<std::uint8_t> storedAgain;
  if (again.design == nullptr || StoreDesign(*again.design, storedAgain) || storedAgain != stored) {
    std::abort();
  }

  design_fixture::DesignWindow w;
  ClockDesign& design = *loaded.design;
  w.SetDesign(&design);
  design.SetupHands(w.Window(), w.Platform());
  for (const auto [width, height] : {std::pair{1, 1}, {80, 80}, {350, 350}, {4000, 100}}) {
    w.Window().MoveWindow(0, 0, width + 2 * FakeWindow::kFrame, height + 2 * FakeWindow::kFrame,
                          false);
    design.Resize(w.Window());
    w.Window().InvalidateRect(std::nullopt, true);
    w.Window().PaintNow();
    w.Window().ClearPaints();
  }
  return 0;
}
