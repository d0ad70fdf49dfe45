#pragma once

// The picture a window keeps of its face from one paint to the next: drawn
// once for a key, the size and pixel ratio of the window's image and its
// background, and copied from for as long as all of them stay the same.

#include <QColor>
#include <QImage>
#include <cstdint>

#include "framework/DrawingSurface.h"
#include "framework/Rect.h"

namespace horalux {

class QtKeptFace {
 public:
  // Whether pictures are kept at all; on unless turned off. Turned off, the
  // one kept goes.
  void SetKeeping(bool keep);
  bool Keeping() const { return keeping_; }
  // Whether the picture of key is kept for image on background.
  bool Has(std::uint64_t key, const QImage& image, const QColor& background) const;
  // The picture of key for image on background, drawn anew by draw, over
  // the whole client area client, when it is not kept; null where none is
  // kept (the picture kept before goes then).
  const QImage* Keep(std::uint64_t key, const QImage& image, const QColor& background,
                     const Rect& client, const KeptDrawing& draw);
  // Lets the kept picture go.
  void Drop() { image_ = QImage(); }
  // The picture kept, null while there is none.
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
  std::uint64_t key_ = 0;
  QColor background_;
  bool keeping_ = true;
};

}  // namespace horalux
