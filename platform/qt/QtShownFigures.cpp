#include "platform/qt/QtShownFigures.h"

#include <algorithm>

#include "platform/qt/QtFigureArea.h"

namespace horalux {
namespace {

// The most rows, in the window's units, that one rectangle of a repaint of
// the figures' changes spans: a second hand's move is then a handful of
// rectangles instead of a band every few rows.
constexpr int kRepaintRows = 48;

// A few rectangles that hold the area: each the bounding box of the area's
// bands whose tops lie within kRepaintRows rows of the first one's. Bands
// do not overlap, so neither do the boxes.
QRegion InFewRectangles(const QRegion& area) {
  QRegion few;
  QRect group;
  for (const QRect& r : area) {
    if (!group.isNull() && r.top() >= group.top() + kRepaintRows) {
      few += group;
      group = QRect();
    }
    group = group.isNull() ? r : group.united(r);
  }
  if (!group.isNull()) few += group;
  return few;
}

}  // namespace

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
    // Repainted over a little more than the changes, in a few rectangles:
    // drawn again, the kept picture and the figures give every pixel there
    // what it shows already, while the rasteriser clips to a few
    // rectangles faster than to many bands, and the screen gets a few
    // rectangles.
    area = InFewRectangles(area & changed) & client;
  }
  // What the window shows is known after a repaint of all of it, and after
  // a repaint of just what changed in what was known.
  known_ = figuresOnly && (narrowed || (QRegion(client) - region).isEmpty());
  figures_ = recording.figures;
  return area;
}

}  // namespace horalux
