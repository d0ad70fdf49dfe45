// Feeds arbitrary bytes to the design file reader, in both of its ways.
// Whatever loads must store and load again to the same bytes, and must lay
// out and paint at every client size without a fault. Its face is painted
// once more with the clock's own drawing layer on a screen-sized picture,
// so that a design that is slow to paint runs into the fuzzer's time limit
// for one input (scripts/fuzz.sh).

#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "design/BuildFace.h"
#include "design/ClockDesign.h"
#include "design/PaintFace.h"
#include "platform/qt/QtSurface.h"
#include "tests/support/DesignInMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace horalux;
  const LoadedDesign loaded = LoadDesign(std::span(data, size));
  // The clock's way of loading, which drops what it never uses, takes and
  // refuses exactly the same files, with the same message.
  const LoadedDesign asTheClock = LoadDesign(std::span(data, size), UnusedParts::Drop);
  if (static_cast<bool>(loaded) != static_cast<bool>(asTheClock)) std::abort();
  if (!loaded) {
    if (!(loaded.error() == asTheClock.error())) std::abort();
    return 0;
  }
  if (loaded.value() == nullptr || asTheClock.value() == nullptr) std::abort();
  if (!(loaded.value()->HandBlock() == asTheClock.value()->HandBlock())) std::abort();

  const auto stored = StoreDesign(*loaded.value());
  if (!stored) std::abort();
  const LoadedDesign again = LoadDesign(stored.value());
  if (!again || again.value() == nullptr) std::abort();
  const auto storedAgain = StoreDesign(*again.value());
  if (!storedAgain || storedAgain.value() != stored.value()) std::abort();

  design_fixture::DesignWindow w;
  ClockDesign& design = *loaded.value();
  w.SetDesign(&design);
  design.SetupHands(w.Window(), w.Platform());
  for (const auto& [width, height] : {std::pair{1, 1}, {80, 80}, {350, 350}, {4000, 100}}) {
    w.Window().MoveWindow(0, 0, width + 2 * FakeWindow::kFrame, height + 2 * FakeWindow::kFrame,
                          false);
    design.Resize(w.Window());
    w.Window().InvalidateRect(std::nullopt, true);
    w.Window().PaintNow();
    w.Window().ClearPaints();
  }

  constexpr Rect kScreen{0, 0, 1920, 1080};
  FaceShapeList shapes;
  BuildFace(design.FaceDescription(), design.Radius(), kScreen, shapes);
  static QImage picture(kScreen.right, kScreen.bottom, QImage::Format_RGB32);
  QPainter painter(&picture);
  QtSurface surface(painter);
  PaintFace(shapes, surface, kScreen);
  return 0;
}
