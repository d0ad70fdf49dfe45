#pragma once

// The picture a window keeps of its face from one paint to the next: drawn
// once for a picture's content, the size and pixel ratio of the window's
// image and its background, and copied from for as long as all of them
// stay the same. Compared by value, so a design loaded again keeps it.

#include <QColor>
#include <QImage>
#include <memory>

#include "framework/Picture.h"
#include "framework/Rect.h"

namespace horalux {

class QtKeptFace {
 public:
  // Whether pictures are kept at all; on unless turned off. Turned off, the
  // one kept goes.
  void SetKeeping(bool keep);
  bool Keeping() const { return keeping_; }

  // Whether the picture kept shows content, for an image the size and
  // pixel ratio of like, on background.
  bool Has(const std::shared_ptr<const Picture::Content>& content, const QImage& like,
           const QColor& background) const;
  // The picture of picture for an image like like, on background, drawn
  // anew over the whole client area when it is not kept yet; null when
  // none is kept (turned off, a picture without content, no image).
  const QImage* Keep(const Picture& picture, const QImage& like, const QColor& background,
                     const Rect& client);
  // Lets the kept picture go.
  void Drop();
  // The picture kept, null while there is none.
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
  std::shared_ptr<const Picture::Content> content_;
  QColor background_;
  bool keeping_ = true;
};

}  // namespace horalux
