#pragma once

// The copy of the client image to the screen: the areas of the image that
// changed go straight into the window's backing store and onto the screen,
// without a paint event; the window system's own paint events are served
// from the image. Where the client image shares the store's pixels, only
// the flush is left.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <functional>

#include "platform/qt/QtX11Put.h"

class QBackingStore;
class QWidget;

namespace horalux {

class QtScreenCopy {
 public:
  // Notes an area of the client area (client) that changed in the image;
  // whether anything is left for the copy (the area a paint event is
  // drawing reaches the screen with it).
  bool Request(const QRegion& region, const QRect& client);
  bool IsPending() const { return !pending_.isEmpty(); }
  bool InPaintEvent() const { return !inPaintEvent_.isEmpty(); }

  // The client area's pixels in the backing store of frame where
  // clientWidget lies, as an image of the given size and ratio that shares
  // them; null where the paint step cannot draw there itself.
  static QImage StorePixels(QWidget& frame, QWidget& clientWidget, QSize pixels, qreal ratio);

  // Copies what is pending from image to the screen, into the backing
  // store of frame where clientWidget lies; a window that is not on the
  // screen (iconic: minimised) gets it by a paint event once it is. For an
  // image that shares the store's pixels, stillShared makes the image fit
  // the store and says whether it still shares them: a store made anew
  // (its window resized) leaves the image to be made anew and painted whole.
  void Flush(const QImage& image, QWidget& frame, QWidget& clientWidget, bool iconic,
             const std::function<bool()>& stillShared);

  // A paint event of the client area for region: Begin before the paint
  // step brings the image up to date, End draws the image (or background
  // while there is none) on clientWidget, unless the image shares the
  // pixels of store (the backing store of its window, if any) that the
  // paint goes to.
  void BeginPaintEvent(const QRegion& region) { inPaintEvent_ = region; }
  void EndPaintEvent(QWidget& clientWidget, QBackingStore* store, const QImage& image,
                     bool sharesStore, const QColor& background);

 private:
  // Painted into the image, not yet on the screen.
  QRegion pending_;
  QRegion inPaintEvent_;
  QtX11Put put_;
};

}  // namespace horalux
