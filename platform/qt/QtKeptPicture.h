#pragma once

// The picture of the face that the window keeps from one paint to the next,
// drawn once per key, size, pixel ratio and background, and the paint
// step's surface, which copies from it (QtKeptPicture.cpp). Included only
// by the files of the paint step.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <cstdint>
#include <functional>

#include "platform/qt/QtSurface.h"

namespace horalux {

// The one kept picture: of the client image's size and pixel ratio, on the
// background it was drawn on, under the key it was asked for by.
class QtKeptPicture {
 public:
  // Whether pictures are kept at all; turned off, the one kept goes.
  void SetEnabled(bool keep);
  // Whether the picture of key is kept for image on background.
  bool Has(std::uint64_t key, const QImage& image, const QColor& background) const;
  // The picture of key for image on background, drawn anew by draw, over
  // the whole client area client, when it is not kept; null where none is
  // kept (the picture kept before goes then).
  const QImage* Keep(std::uint64_t key, const QImage& image, const QColor& background,
                     const Rect& client, const KeptDrawing& draw);
  void Drop() { picture_ = QImage(); }
  // The picture kept, null while none is.
  const QImage& Picture() const { return picture_; }

 private:
  QImage picture_;
  std::uint64_t key_ = 0;
  QColor background_;
  bool enabled_ = true;
};

// The surface of the paint step: the picture of the area being repainted,
// whose top left corner is pixelOrigin, in pixels of the window's image.
// It copies kept pictures, which keep gives it (null for none).
class QtPaintStepSurface : public QtSurface {
 public:
  using KeepPicture = std::function<const QImage*(std::uint64_t key, const KeptDrawing& draw)>;

  // clip: the pixels of part that the paint step repaints.
  QtPaintStepSurface(QPainter& painter, QImage& part, QPoint pixelOrigin, const QRegion& clip,
                     KeepPicture keep)
      : QtSurface(painter),
        part_(part),
        pixelOrigin_(pixelOrigin),
        clip_(clip),
        keep_(std::move(keep)) {}

  void DrawKept(std::uint64_t key, const Rect& area, const KeptDrawing& draw) override;

 private:
  QImage& part_;
  QPoint pixelOrigin_;
  const QRegion& clip_;
  KeepPicture keep_;
};

}  // namespace horalux
