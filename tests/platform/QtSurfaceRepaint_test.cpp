#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/QtSurface.h"

// A repaint of an area inside a large ellipse fills the area plainly
// instead of rasterising the whole figure. These cases hold that shortcut
// to the pixels a paint of the whole window draws there, for clips well
// inside the dial, just inside its pen, across its edge and outside it.

namespace horalux {
namespace {

constexpr int kSize = 200;

struct RepaintCase {
  std::string name;
  QRegion clip;
};

QImage PaintWhole(const std::function<void(DrawingSurface&)>& drawing) {
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QtSurface surface(painter);
  drawing(surface);
  return image;
}

// Paints onto a picture of the clip's bounding box only, translated, as the
// window's paint step does, and puts it back over a white window.
QImage PaintPart(const std::function<void(DrawingSurface&)>& drawing, const RepaintCase& c) {
  const QRect box = c.clip.boundingRect();
  QImage part(box.size(), QImage::Format_RGB32);
  part.fill(Qt::white);
  {
    QPainter painter(&part);
    painter.translate(-box.topLeft());
    painter.setClipRegion(c.clip);
    QtSurface surface(painter);
    drawing(surface);
  }
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.drawImage(box.topLeft(), part);
  return image;
}

std::vector<RepaintCase> Cases() {
  return {
      {"well inside", QRegion(80, 80, 40, 40)},
      {"an L-shaped clip inside", QRegion(60, 60, 50, 20) | QRegion(60, 60, 20, 70)},
      {"an L-shaped clip whose box reaches the pen",
       QRegion(30, 95, 60, 10) | QRegion(80, 30, 10, 75)},
      {"short of the pens", QRegion(20, 90, 30, 20)},
      // The dial's outline runs 89.5 pixels from its centre at 100.
      {"on the inner edge of the wide pen", QRegion(12, 95, 30, 10)},
      {"on the inner edge of the thin pen", QRegion(10, 95, 30, 10)},
      {"across the edge", QRegion(0, 90, 40, 20)},
      {"a corner outside the dial", QRegion(0, 0, 30, 30)},
      {"one pixel", QRegion(100, 100, 1, 1)},
  };
}

void ExpectSameInClip(const QImage& whole, const QImage& part, const RepaintCase& c) {
  for (const QRect& r : c.clip) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) {
        ASSERT_EQ(part.pixel(x, y), whole.pixel(x, y)) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST(QtSurfaceRepaintTest, AnEllipseRepaintedInPartsDrawsWhatTheWholePaintDraws) {
  const Brush fill{BrushStyle::Solid, Rgb(250, 250, 210)};
  const Brush hollow{BrushStyle::Hollow, 0};
  struct Figure {
    std::string name;
    Pen pen;
    Brush brush;
  };
  const std::vector<Figure> figures = {
      {"a wide pen and a fill", Pen{PenStyle::Solid, 4, Rgb(200, 0, 0)}, fill},
      {"a thin pen and a fill", Pen{PenStyle::Solid, 1, Rgb(0, 0, 200)}, fill},
      {"a fill without a pen", Pen{PenStyle::Null, 0, 0}, fill},
      {"a wide pen without a fill", Pen{PenStyle::Solid, 6, Rgb(0, 120, 0)}, hollow},
  };
  for (const Figure& f : figures) {
    SCOPED_TRACE(f.name);
    // Drawn over a figure beneath, so that a shortcut drawing too little or
    // too much shows.
    auto drawing = [&](DrawingSurface& s) {
      s.Rectangle(Rect{50, 50, 150, 150}, Pen{PenStyle::Null, 0, 0},
                  Brush{BrushStyle::Solid, Rgb(90, 90, 255)});
      s.Ellipse(Rect{10, 10, 190, 190}, f.pen, f.brush);
    };
    const QImage whole = PaintWhole(drawing);
    for (const RepaintCase& c : Cases()) ExpectSameInClip(whole, PaintPart(drawing, c), c);
  }
}

TEST(QtSurfaceRepaintTest, AnEllipseInsideTheClipIsStillDrawnWhole) {
  // The shortcut is for an area inside a figure; a small figure inside the
  // area is rasterised as before, pen and all.
  const Pen pen{PenStyle::Solid, 3, Rgb(200, 0, 0)};
  const Brush fill{BrushStyle::Solid, Rgb(0, 0, 200)};
  auto drawing = [&](DrawingSurface& s) { s.Ellipse(Rect{70, 70, 130, 130}, pen, fill); };
  const QImage whole = PaintWhole(drawing);
  const RepaintCase c{"around the figure", QRegion(60, 60, 80, 80)};
  const QImage part = PaintPart(drawing, c);
  ExpectSameInClip(whole, part, c);
  EXPECT_EQ(QColor(part.pixel(100, 100)), QColor(0, 0, 200));
  EXPECT_EQ(QColor(part.pixel(100, 70)), QColor(200, 0, 0));
  EXPECT_EQ(QColor(part.pixel(62, 62)), QColor(Qt::white));
}

}  // namespace
}  // namespace horalux
