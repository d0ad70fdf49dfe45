#pragma once

// The filled polygons (the hands) that the window shows over the kept
// picture, as the last paint step drew them. They are known only while
// nothing but those and the kept picture was drawn since a repaint of the
// whole window; then a paint step of only figures over the same kept
// picture needs to draw only where a figure left or came.

#include <QRect>
#include <QRegion>
#include <vector>

#include "platform/qt/QtPaintRecording.h"

namespace horalux {

class QtShownFigures {
 public:
  // Something else was drawn, or the image was made anew.
  void Forget() { known_ = false; }
  // The part of region, the update region of a paint step that recorded
  // recording, that has to be drawn again; keptShown: the recording's kept
  // picture is kept as it was. Notes what the window shows afterwards, of
  // the whole client area client.
  QRegion AreaToRepaint(const QRegion& region, bool erase, const QtPaintRecording& recording,
                        bool keptShown, const QRect& client);

 private:
  std::vector<QtFigure> figures_;
  bool known_ = false;
};

}  // namespace horalux
