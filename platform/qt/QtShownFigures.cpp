#include "platform/qt/QtShownFigures.h"

#include <algorithm>

#include "platform/qt/QtFigureArea.h"

namespace horalux {

QRegion QtShownFigures::AreaToRepaint(const QRegion& region, bool erase,
                                      const QtPaintRecording& recording, bool keptShown,
                                      const QRect& client) {
  // The kept picture as it was, and over it only the window's figures: of
  // the update region, only where a figure left or came has to be drawn
  // again. Elsewhere the region shows the picture, or a figure that stayed
  // where it was, before and after.
  const bool figuresOnly = erase && recording.kept != nullptr && recording.onlyFigures;
  const bool narrowed = figuresOnly && known_ && keptShown;
  QRegion area = region;
  if (narrowed) {
    // The figures of one list that the other lacks.
    QRegion changed;
    const auto addMissing = [&changed](const std::vector<QtFigure>& from,
                                       const std::vector<QtFigure>& in) {
      for (const QtFigure& figure : from) {
        if (std::find(in.begin(), in.end(), figure) == in.end()) {
          changed += FigureArea(figure.points);
        }
      }
    };
    addMissing(figures_, recording.figures);
    addMissing(recording.figures, figures_);
    // Repainted just in the bands of the changes: the copy from the kept
    // picture and the paint step's own fill of the figures cost by the
    // pixels they touch, however many bands there are. The screen gets
    // them in a few rectangles (QtWindow::PaintPending).
    area = area & changed & client;
  }
  // What the window shows is known after a repaint of all of it, and after
  // a repaint of just what changed in what was known.
  known_ = figuresOnly && (narrowed || (QRegion(client) - region).isEmpty());
  figures_ = recording.figures;
  return area;
}

}  // namespace horalux
