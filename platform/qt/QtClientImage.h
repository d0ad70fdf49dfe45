#pragma once

// The image that holds what the client area shows, and the areas of it
// that are invalid (to be painted again) and to be erased first. The image
// is made anew, all invalid and to be erased, whenever the client area
// changes size or pixel ratio.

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

  // Whether the image is of the size of a client area client of that pixel
  // ratio; and making it anew for one, filled with background.
  bool Fits(const QRect& client, qreal ratio) const {
    return image_.size() == client.size() * ratio && image_.devicePixelRatio() == ratio;
  }
  void Remake(const QRect& client, qreal ratio, const QColor& background);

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
  QRegion invalid_;
  QRegion erase_;
};

}  // namespace horalux
