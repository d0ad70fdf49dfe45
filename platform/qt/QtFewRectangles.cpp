#include "platform/qt/QtFewRectangles.h"

namespace horalux {
namespace {

long long Pixels(const QRect& r) { return static_cast<long long>(r.width()) * r.height(); }

}  // namespace

QRegion InFewRectangles(const QRegion& area) {
  QRegion few;
  QRect group;
  long long held = 0;
  for (const QRect& r : area) {
    if (!group.isNull()) {
      const long long boxed = Pixels(group.united(r));
      const long long bands = held + Pixels(r);
      // A box past its rows, or one that would hold mostly pixels that did
      // not change, ends before this band.
      if (r.top() >= group.top() + kRepaintRows ||
          (boxed > 2 * bands && boxed - bands > kRepaintSlackPixels)) {
        few += group;
        group = QRect();
        held = 0;
      }
    }
    group = group.isNull() ? r : group.united(r);
    held += Pixels(r);
  }
  if (!group.isNull()) few += group;
  return few;
}

}  // namespace horalux
