#include "platform/qt/QtFigureArea.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "platform/qt/QtPaintConstants.h"

namespace horalux {

QRegion FigureArea(std::span<const Point> polygon) {
  if (polygon.empty()) return QRegion();
  int top = INT_MAX;
  int bottom = INT_MIN;
  for (const Point& p : polygon) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  // Band i holds the rows first + i * kFigureBandRows onwards.
  const int first = top - kFigureMargin;
  const int last = bottom + kFigureMargin;
  const int bands = (last - first) / kFigureBandRows + 1;
  std::vector<double> left(static_cast<std::size_t>(bands), INFINITY);
  std::vector<double> right(static_cast<std::size_t>(bands), -INFINITY);
  // The polygon within a band's rows is bounded by the pieces of its edges
  // there, so their ends give its extent. Each band is taken a margin
  // higher and lower, for the edges that pass just outside it.
  for (std::size_t k = 0; k < polygon.size(); ++k) {
    const Point a = polygon[k];
    const Point b = polygon[(k + 1) % polygon.size()];
    const int low = std::min(a.y, b.y) - kFigureMargin;
    const int high = std::max(a.y, b.y) + kFigureMargin;
    for (int i = (low - first) / kFigureBandRows; i <= (high - first) / kFigureBandRows; ++i) {
      const double from = first + i * kFigureBandRows - kFigureMargin;
      const double to = first + (i + 1) * kFigureBandRows - 1 + kFigureMargin;
      double x0 = 0.0;
      double x1 = 0.0;
      if (a.y == b.y) {
        if (a.y < from || a.y > to) continue;
        x0 = a.x;
        x1 = b.x;
      } else {
        // The edge's x where it enters and leaves the rows from..to.
        const double t0 = std::clamp((from - a.y) / (b.y - a.y), 0.0, 1.0);
        const double t1 = std::clamp((to - a.y) / (b.y - a.y), 0.0, 1.0);
        const double y0 = a.y + t0 * (b.y - a.y);
        const double y1 = a.y + t1 * (b.y - a.y);
        if (std::max(y0, y1) < from || std::min(y0, y1) > to) continue;
        x0 = a.x + t0 * (b.x - a.x);
        x1 = a.x + t1 * (b.x - a.x);
      }
      const auto band = static_cast<std::size_t>(i);
      left[band] = std::min({left[band], x0, x1});
      right[band] = std::max({right[band], x0, x1});
    }
  }
  QRegion area;
  for (int i = 0; i < bands; ++i) {
    const auto band = static_cast<std::size_t>(i);
    if (left[band] > right[band]) continue;
    const int x0 = static_cast<int>(std::floor(left[band])) - kFigureMargin;
    const int x1 = static_cast<int>(std::ceil(right[band])) + kFigureMargin;
    area += QRect(QPoint(x0, first + i * kFigureBandRows),
                  QPoint(x1, first + (i + 1) * kFigureBandRows - 1));
  }
  return area;
}

}  // namespace horalux
