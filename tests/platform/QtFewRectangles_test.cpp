// The few rectangles a repaint of the figures' changes goes out in: they
// hold the whole area, do not overlap, and hold no more than twice the area's pixels plus a little
// per rectangle, however the bands lie.

#include "platform/qt/QtFewRectangles.h"

#include <gtest/gtest.h>

#include <QRegion>
#include <ostream>
#include <string>
#include <vector>

namespace horalux {
namespace {

long long Pixels(const QRegion& region) {
  long long total = 0;
  for (const QRect& r : region) total += static_cast<long long>(r.width()) * r.height();
  return total;
}

// Bands of 8 rows, each `width` wide (every other one a pixel wider, as a
// hand's antialiased edge is, so that no two bands join into one
// rectangle), each `shift` further right than the one above: a hand's area,
// upright for a shift of 0, aslant otherwise.
QRegion Hand(int bands, int width, int shift) {
  QRegion area;
  for (int i = 0; i < bands; ++i) area += QRect(100 + i * shift, 10 + i * 8, width + i % 2, 8);
  return area;
}

struct FewRectanglesCase {
  std::string name;
  QRegion area;
  int mostRectangles;
};

void PrintTo(const FewRectanglesCase& c, std::ostream* out) { *out << c.name; }

class QtFewRectanglesTest : public ::testing::TestWithParam<FewRectanglesCase> {};

TEST_P(QtFewRectanglesTest, HoldTheAreaInFewRectanglesOfLittleMore) {
  const FewRectanglesCase& c = GetParam();
  const QRegion few = InFewRectangles(c.area);
  EXPECT_TRUE((c.area - few).isEmpty()) << "a pixel of the area is left out";
  std::vector<QRect> rectangles(few.begin(), few.end());
  EXPECT_LE(static_cast<int>(rectangles.size()), c.mostRectangles);
  long long inRectangles = 0;
  for (const QRect& r : rectangles) {
    inRectangles += static_cast<long long>(r.width()) * r.height();
  }
  EXPECT_EQ(inRectangles, Pixels(few)) << "the rectangles overlap";
  EXPECT_LE(inRectangles,
            2 * Pixels(c.area) + kRepaintSlackPixels * static_cast<long long>(rectangles.size()))
      << "the rectangles hold mostly pixels outside the area";
}

INSTANTIATE_TEST_SUITE_P(
    Areas, QtFewRectanglesTest,
    ::testing::Values(
        // Upright, the bands make one box every kRepaintRows rows (which the
        // region joins into one).
        FewRectanglesCase{"UprightHand", Hand(24, 6, 0), 4},
        // A small hand aslant stays one box of a few rows: the rows it
        // wastes are few.
        FewRectanglesCase{"ShortHandAslant", Hand(3, 10, 6), 1},
        // A full-screen clock's long second hand at 45 degrees: boxes of 48
        // rows would hold three and a half times its pixels.
        FewRectanglesCase{"LongHandAslant", Hand(48, 16, 8), 48},
        // Lying almost flat, every band is wide and a box of two of them
        // holds little besides.
        FewRectanglesCase{"HandAlmostFlat", Hand(6, 300, 2), 2},
        // Two hands in the same rows, far apart: the boxes do not join them.
        FewRectanglesCase{"TwoHandsApart", Hand(6, 8, 0) + Hand(6, 8, 0).translated(600, 0), 12}),
    [](const ::testing::TestParamInfo<FewRectanglesCase>& param) { return param.param.name; });

}  // namespace
}  // namespace horalux
