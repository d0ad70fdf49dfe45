#pragma once

// The picture the window keeps for its paint step, and the paint step's
// surface, which copies from it (QtKeptPicture.cpp). Included only by the
// files of the paint step.

#include <QImage>
#include <QPainter>
#include <QRegion>

#include "platform/qt/QtSurface.h"
#include "platform/qt/QtWindow.h"

namespace horalux {

// The surface of the paint step: the picture of the area being repainted,
// whose top left corner is pixelOrigin, in pixels of the window's image.
// It copies kept pictures from the window.
class QtWindow::PaintStepSurface : public QtSurface {
 public:
  // clip: the pixels of part that the paint step repaints.
  PaintStepSurface(QtWindow& window, QPainter& painter, QImage& part, QPoint pixelOrigin,
                   const QRegion& clip)
      : QtSurface(painter), window_(window), part_(part), pixelOrigin_(pixelOrigin), clip_(clip) {}

  void DrawPicture(const Picture& picture, const Rect& area) override;

 private:
  QtWindow& window_;
  QImage& part_;
  QPoint pixelOrigin_;
  const QRegion& clip_;
};

}  // namespace horalux
