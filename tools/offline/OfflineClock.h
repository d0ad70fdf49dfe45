#pragma once

// A design painted away from the screen, as the clock paints its window: the
// design laid out for a client area of a given size on an offline window,
// its hands standing at a fixed time. The tools and their tests paint
// designs into pictures and drawing lists through it.

#include <QImage>

#include "design/ClockDesign.h"
#include "tools/offline/FixedClock.h"
#include "tools/offline/OfflineWindow.h"

namespace horalux {

// A design's background colour, white when its palette has none.
ColorRef BackgroundOf(const ClockDesign& design);

class OfflineClock {
 public:
  // Sets up the design's hands and lays it out; the design must outlive
  // this.
  OfflineClock(ClockDesign& design, const DateTime& time, int width, int height);

  // The whole client area.
  Rect Client() const { return window_.ClientRect(); }
  ColorRef Background() const { return BackgroundOf(design_); }

  // Paints area onto surface: the face shapes that meet it, then the hands,
  // which the design draws through the window onto the same surface; the
  // second hand only with secondHand.
  void Paint(DrawingSurface& surface, const Rect& area, bool secondHand);
  // The same onto image, which the caller has filled with the ground.
  void Paint(QImage& image, const Rect& area, bool secondHand);

 private:
  ClockDesign& design_;
  OfflineWindow window_;
  FixedClock clock_;
};

}  // namespace horalux
