/*
 * Lays a design out once on an offline window, then paints it onto surfaces or images, lending
 * each to the window for a single paint.
 */
#include "tools/offline/OfflineClock.h"

#include <QPainter>

#include "design/Palette.h"
#include "platform/qt/QtSurface.h"

namespace horalux {

OfflineClock::OfflineClock(ClockDesign& design, const DateTime& time, int width, int height)
    : design_(design), window_(width, height), clock_(time) {
  design_.SetupHands(window_, clock_);
  design_.Resize(window_);
}

ColorRef BackgroundOf(const ClockDesign& design) {
  return PaletteColor(design.BackgroundIndex()).value_or(Rgb(255, 255, 255));
}

void OfflineClock::Paint(DrawingSurface& surface, const Rect& area, bool secondHand) {
  // The hands reach surface through the window, so the target is set before the design paints, and
  // cleared afterwards because surface may not outlive the call.
  window_.SetTarget(&surface);
  design_.Paint(window_, surface, area, secondHand);
  window_.SetTarget(nullptr);
}

void OfflineClock::Paint(QImage& image, const Rect& area, bool secondHand) {
  QPainter painter(&image);
  QtSurface surface(painter);
  Paint(surface, area, secondHand);
}

}  // namespace horalux
