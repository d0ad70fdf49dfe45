#pragma once

// The paint step's surface, which copies from the window's kept face
// (QtKeptFace) (QtKeptPicture.cpp). Included only by the files of the paint
// step.

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <cstdint>
#include <functional>

#include "platform/qt/QtPolygonFill.h"
#include "platform/qt/QtSurface.h"

namespace horalux {

// The surface of the paint step: the picture of the area being repainted,
// whose top left corner is pixelOrigin, in pixels of the window's image.
// It copies kept pictures, which keep gives it (null for none), and fills
// straight outlines itself (QtPolygonFill.h).
class QtPaintStepSurface : public QtSurface {
 public:
  using KeepPicture = std::function<const QImage*(const Picture& picture)>;

  // clip: the pixels of part that the paint step repaints.
  // window: the pixels of the window's image.
  QtPaintStepSurface(QPainter& painter, QImage& part, QPoint pixelOrigin, const QRegion& clip,
                     const QRect& window, KeepPicture keep)
      : QtSurface(painter, &fill_),
        part_(part),
        pixelOrigin_(pixelOrigin),
        clip_(clip),
        keep_(std::move(keep)),
        fill_{part, pixelOrigin, clip, window} {}

  void DrawPicture(const Picture& picture, const Rect& area) override;

 private:
  QImage& part_;
  QPoint pixelOrigin_;
  const QRegion& clip_;
  KeepPicture keep_;
  QtFillTarget fill_;
};

}  // namespace horalux
