// The paint step's fill of straight outlines. A pixel (x, y) of the window's
// image is the unit square from (x, y) to (x + 1, y + 1), as for Qt's
// rasteriser; an outline's share of it is found with the signed-area method
// of font rasterisers: each edge, cut to a row, adds to each pixel it
// crosses the part of its height that lies to the pixel's right, and a sum
// along the row then gives every pixel its winding-weighted cover.
//
// Every number a pixel gets is worked out from the edges and that pixel's
// row alone, in the same order whatever else is drawn: the rows the clip
// leaves out are not visited, but nothing in a row depends on them, and a
// row's cells are the outline's columns within the window's image, whose
// sum starts at the leftmost cell the row's edges touch.

#include "platform/qt/QtPolygonFill.h"

#include <QRect>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace horalux {
namespace {

// How far from the window's image, in pixels, an outline this fill takes
// may reach: within it, a double holds a point to far better than the
// 256th of a pixel that a pixel's share is told in. Beyond, Qt's fill
// takes the figure, cutting it to what can show first.
constexpr double kFarthestReach = 1 << 20;

// A translation this close to a whole number of pixels is that number: the
// picture of a repainted area starts at a whole pixel, and its painter's
// offset, a product of the window's units and the pixel ratio, may miss
// it by a rounding.
constexpr double kWholePixelSlack = 1e-9;

// One edge, from its top end (x0, y0) to its bottom end, in pixels of the
// window's image; winding is +1 for an edge drawn downwards, -1 upwards.
struct Edge {
  double x0, y0, y1, slope, winding;
};

struct Outline {
  std::vector<Edge> edges;
  double left = std::numeric_limits<double>::infinity();
  double top = left;
  double right = -left;
  double bottom = -left;
};

void AddEdge(Outline& outline, QPointF a, QPointF b) {
  if (a.y() == b.y()) return;  // adds no cover to any row
  const double winding = a.y() < b.y() ? 1.0 : -1.0;
  if (b.y() < a.y()) std::swap(a, b);
  outline.edges.push_back(Edge{a.x(), a.y(), b.y(), (b.x() - a.x()) / (b.y() - a.y()), winding});
}

void Extend(Outline& outline, QPointF p) {
  outline.left = std::min(outline.left, p.x());
  outline.right = std::max(outline.right, p.x());
  outline.top = std::min(outline.top, p.y());
  outline.bottom = std::max(outline.bottom, p.y());
}

// The whole pixel a translation of the painter stands for, else itself.
double Snapped(double offset) {
  const double whole = std::round(offset);
  return std::abs(offset - whole) < kWholePixelSlack ? whole : offset;
}

// The edges of path, each subpath closed, in pixels of the window's image:
// the painter's scale, then its translation together with where the
// picture starts. False for a curve.
bool EdgesOf(const QPainterPath& path, const QTransform& m, QPoint pixelOrigin, Outline& outline) {
  const double dx = Snapped(m.dx() + pixelOrigin.x());
  const double dy = Snapped(m.dy() + pixelOrigin.y());
  QPointF start;
  QPointF last;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isCurveTo()) return false;
    const QPointF p(e.x * m.m11() + dx, e.y * m.m22() + dy);
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return false;
    if (e.isMoveTo()) {
      if (i > 0) AddEdge(outline, last, start);
      start = p;
    } else {
      AddEdge(outline, last, p);
    }
    Extend(outline, p);
    last = p;
  }
  if (path.elementCount() > 0) AddEdge(outline, last, start);
  return true;
}

// A stretch of a row, first to last cell, that the clip shows.
struct Span {
  int first, last;
};

// The alpha of a cell whose winding-weighted cover is sum, by the fill
// rule. A cover beyond 1 comes only where outlines overlap.
std::uint32_t AlphaOf(double sum, bool oddEven) {
  double cover = std::abs(sum);
  if (cover > 1.0) {
    if (oddEven) {
      cover = std::fmod(cover, 2.0);
      if (cover > 1.0) cover = 2.0 - cover;
    } else {
      cover = 1.0;
    }
  }
  return static_cast<std::uint32_t>(cover * 255.0 + 0.5);
}

// One row's cover, cell by cell from the row's left end: cells [lo, hi]
// hold what the edges added since the row started.
class RowCover {
 public:
  explicit RowCover(int width) : add_(static_cast<std::size_t>(width) + 2, 0.0) {}

  // An edge's piece within the row, from x a to x b relative to the row's
  // left end, of signed height h, cut to what lies between 0 and end: what
  // lies left of 0 covers every cell from there on, and what lies right of
  // end covers none before it. The cover of the cells up to end is then
  // known only once all of them are summed.
  void AddWithin(double a, double b, double h, double end) {
    if (a > b) std::swap(a, b);
    if (b > end) hi_ = std::max(hi_, static_cast<int>(end));
    if (a >= end) return;
    if (b <= 0) {
      Add(0, 0, h);
      return;
    }
    if (a < 0) {
      const double left = h * (0 - a) / (b - a);
      Add(0, 0, left);
      h -= left;
      a = 0;
    }
    if (b > end) {
      h = h * (end - a) / (b - a);
      b = end;
    }
    Add(a, b, h);
  }

  // A new row: nothing added yet.
  void StartRow() {
    lo_ = std::numeric_limits<int>::max();
    hi_ = std::numeric_limits<int>::min();
  }
  // Whether nothing was added to the row's cells.
  bool Empty() const { return lo_ == std::numeric_limits<int>::max(); }

  // Sums the row from its left end and hands visit(first, last, alpha)
  // each run of cells in spans (ascending), among the cells added to, that
  // shares an alpha by the fill rule, runs of alpha 0 left out. The sum runs through
  // every cell alike, shown or not; a cell that adds nothing leaves it as
  // it is, so a run goes on to the next cell that adds. Clears the row for
  // the next one.
  template <typename Visit>
  void Resolve(const std::vector<Span>& spans, bool oddEven, Visit visit) {
    const double* const add = add_.data();
    double sum = 0;
    int c = lo_;
    for (const Span& span : spans) {
      const int first = std::max(span.first, lo_);
      const int through = std::min(span.last, hi_);
      for (; c < first; ++c) sum += add[c];
      while (c <= through) {
        sum += add[c];
        int last = c;
        while (last < through && add[last + 1] == 0.0) ++last;
        const std::uint32_t alpha = AlphaOf(sum, oddEven);
        if (alpha != 0) visit(c, last, alpha);
        c = last + 1;
      }
    }
    std::fill(add_.begin() + lo_, add_.begin() + hi_ + 1, 0.0);
  }

 private:
  // A piece from x a to x b (a <= b, both within the row) of signed height
  // h, laid into the cells it crosses by the share of its height in each.
  void Add(double a, double b, double h) {
    int c = static_cast<int>(a);
    const int last = static_cast<int>(b);
    lo_ = std::min(lo_, c);
    hi_ = std::max(hi_, last + 1);
    if (c == last) {
      AddToCell(c, h, (a + b) * 0.5 - c);
      return;
    }
    const double perWidth = h / (b - a);
    for (double x = a; c <= last; ++c) {
      const double end = std::min(c + 1.0, b);
      AddToCell(c, (end - x) * perWidth, (x + end) * 0.5 - c);
      x = end;
    }
  }

  // A piece of height h in cell c whose middle lies mid across it: the
  // share of the cell to its right, and all of h for every cell after.
  void AddToCell(int c, double h, double mid) {
    add_[static_cast<std::size_t>(c)] += h * (1.0 - mid);
    add_[static_cast<std::size_t>(c) + 1] += h * mid;
  }

  std::vector<double> add_;
  int lo_ = 0;
  int hi_ = 0;
};

// Per channel (source · a + destination · (255 − a)) / 255, rounded, two
// channels at a time, as Qt blends an opaque colour over a pixel.
std::uint32_t Blend(std::uint32_t source, std::uint32_t destination, std::uint32_t a) {
  const std::uint32_t b = 255 - a;
  std::uint32_t rb = (source & 0xff00ff) * a + (destination & 0xff00ff) * b;
  rb = ((rb + ((rb >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
  std::uint32_t ag = ((source >> 8) & 0xff00ff) * a + ((destination >> 8) & 0xff00ff) * b;
  ag = (ag + ((ag >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
  return rb | ag;
}

bool Applies(const QtFillTarget& target, const QPainter& painter, const QColor& color) {
  const QImage::Format format = target.image.format();
  return painter.device() == &target.image &&
         (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied) &&
         painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
         painter.opacity() == 1.0 && painter.testRenderHint(QPainter::Antialiasing) &&
         color.alpha() == 255 && painter.deviceTransform().type() <= QTransform::TxScale;
}

// The clip's rectangles in pixels of the window's image, each cut to the
// picture.
std::vector<QRect> ClipRects(const QtFillTarget& target) {
  std::vector<QRect> rects;
  const QRect picture = target.image.rect();
  for (const QRect& r : target.clip) {
    const QRect inside = r & picture;
    if (!inside.isEmpty()) rects.push_back(inside.translated(target.pixelOrigin));
  }
  return rects;
}

// The clip's rectangles row by row, for rows that only go down. A region's
// rectangles lie in bands from top to bottom, so the rectangles of rows
// above are passed once and for all, and those of a row come together.
class ClipRows {
 public:
  explicit ClipRows(std::vector<QRect> rects) : rects_(std::move(rects)) {}

  // The stretches of row y, in cells from the row's left end, that the
  // rectangles show up to cell lastCell; ascending, as the rectangles of a
  // band are.
  void SpansOf(int y, int left, int lastCell, std::vector<Span>& spans) {
    spans.clear();
    while (passed_ < rects_.size() && rects_[passed_].bottom() < y) ++passed_;
    for (std::size_t i = passed_; i < rects_.size() && rects_[i].top() <= y; ++i) {
      const QRect& r = rects_[i];
      if (y > r.bottom()) continue;
      const int first = std::max(r.left() - left, 0);
      const int last = std::min(r.right() - left, lastCell);
      if (first <= last) spans.push_back(Span{first, last});
    }
  }

 private:
  std::vector<QRect> rects_;
  std::size_t passed_ = 0;
};

// Starts row with the pieces of the outline's edges within pixel row y;
// cells count from column left, and the window's image ends at cell end.
void AddRow(const Outline& outline, int y, int left, double end, RowCover& row) {
  row.StartRow();
  for (const Edge& e : outline.edges) {
    const double ya = std::max(e.y0, static_cast<double>(y));
    const double yb = std::min(e.y1, y + 1.0);
    if (!(ya < yb)) continue;
    const double xa = e.x0 + (ya - e.y0) * e.slope - left;
    const double xb = e.x0 + (yb - e.y0) * e.slope - left;
    row.AddWithin(xa, xb, (yb - ya) * e.winding, end);
  }
}

}  // namespace

bool FillStraightOutline(const QtFillTarget& target, const QPainter& painter,
                         const QPainterPath& path, const QColor& color) {
  if (!Applies(target, painter, color)) return false;
  Outline outline;
  if (!EdgesOf(path, painter.deviceTransform(), target.pixelOrigin, outline)) return false;
  if (outline.edges.empty()) return true;
  const QRect window = target.window;
  if (outline.left < window.left() - kFarthestReach ||
      outline.right > window.right() + kFarthestReach ||
      outline.top < window.top() - kFarthestReach ||
      outline.bottom > window.bottom() + kFarthestReach) {
    return false;
  }
  std::vector<QRect> rects = ClipRects(target);
  if (rects.empty()) return true;
  QRect shown;
  for (const QRect& r : rects) shown |= r;
  // The row's cells: the outline's columns within the window's image, the
  // same in every repaint whatever its clip, and one more for what the
  // last one hands on.
  const int left = std::max(static_cast<int>(std::floor(outline.left)), window.left());
  const int right = std::min(static_cast<int>(std::ceil(outline.right)), window.right() + 1);
  if (right <= left) return true;
  const int width = right - left + 1;
  const int top = std::max(static_cast<int>(std::floor(outline.top)), shown.top());
  const int bottom = std::min(static_cast<int>(std::ceil(outline.bottom)) - 1, shown.bottom());
  // Where the window's image ends, in cells: nothing beyond shows.
  const double end = window.right() + 1 - left;
  const bool oddEven = path.fillRule() == Qt::OddEvenFill;
  const std::uint32_t source = color.rgb() | 0xff000000u;
  uchar* const pixels = target.image.scanLine(0);
  const qsizetype stride = target.image.bytesPerLine();
  RowCover row(width);
  ClipRows clip(std::move(rects));
  std::vector<Span> spans;
  for (int y = top; y <= bottom; ++y) {
    clip.SpansOf(y, left, width, spans);
    if (spans.empty()) continue;
    AddRow(outline, y, left, end, row);
    if (row.Empty()) continue;
    auto* line = reinterpret_cast<std::uint32_t*>(pixels + (y - target.pixelOrigin.y()) * stride);
    const int shift = left - target.pixelOrigin.x();
    row.Resolve(spans, oddEven, [&](int first, int last, std::uint32_t a) {
      std::uint32_t* const from = line + first + shift;
      std::uint32_t* const to = line + last + shift + 1;
      if (a == 255) {
        std::fill(from, to, source);
      } else {
        for (std::uint32_t* pixel = from; pixel != to; ++pixel) *pixel = Blend(source, *pixel, a);
      }
    });
  }
  return true;
}

}  // namespace horalux
