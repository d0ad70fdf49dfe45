#pragma once

// The image that holds what the client area shows, and the areas of it
// that are invalid (to be painted again) and to be erased first. The image
// is made anew, all invalid and to be erased, whenever the client area
// changes size or pixel ratio. Where the paint step can draw straight into
// the window's backing store, the image is the client area's part of the
// store's own image, sharing its pixels; elsewhere it is an image of its
// own.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>

namespace horalux {

class QtClientImage {
 public:
  const QImage& Image() const { return image_; }
  QImage& Image() { return image_; }

  // Whether the image can stay for a client area client of that pixel
  // ratio, given store, the store's pixels for it (null where the paint step
  // cannot draw there); and making it anew for one: store itself, or an
  // image of its own filled with background.
  bool Fits(const QRect& client, qreal ratio, const QImage& store);
  void Remake(const QRect& client, qreal ratio, const QColor& background, const QImage& store);
  // Whether the image shares its pixels with the backing store, which then
  // is the only full-size picture of the client area besides the kept one.
  bool SharesStore() const { return sharesStore_; }

  void Invalidate(const QRect& area, bool erase) {
    invalid_ += area;
    if (erase) erase_ += area;
  }
  void Validate(const QRect& area) {
    invalid_ -= area;
    erase_ -= area;
  }
  bool HasInvalid() const { return !invalid_.isEmpty(); }

  // The invalid area inside client, made valid, and whether any part of it
  // asked for erasing (the classic paint step erases the whole update
  // region then). Nothing while there is no image.
  struct Update {
    QRegion region;
    bool erase = false;
  };
  Update TakeInvalid(const QRect& client);

  // Copies the pixels from part, whose top left corner is the image's pixel
  // origin, into the image, and returns where the image changed, in the
  // window's units.
  QRegion CopyIn(const QImage& part, QPoint origin, const QRegion& pixels);

 private:
  QImage image_;
  bool sharesStore_ = false;
  QRegion invalid_;
  QRegion erase_;
};

}  // namespace horalux
