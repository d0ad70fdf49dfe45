#pragma once

// The recording a paint step makes of what its window procedure draws, and
// the surface that records it. Included only by the files of the paint step
// (QtPaintStep.cpp, QtDeviceContext.cpp).

#include <QPainter>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "framework/DrawingSurface.h"
#include "platform/qt/QtWindow.h"

namespace horalux {

// What the procedure of a paint step drew, in order, to be drawn once the
// area that needs it is known: each step draws on the paint step's surface
// or, as a device context does, on its painter.
struct QtWindow::PaintRecording {
  using Step = std::function<void(DrawingSurface&, QPainter&)>;
  std::vector<Step> steps;
  // The kept picture drawn first, 0 when none was.
  std::uint64_t keptKey = 0;
  // Besides that picture, only filled polygons were drawn, all through
  // device contexts: the window's figures.
  bool onlyFigures = true;
  std::vector<Figure> figures;

  // A kept picture; only one drawn first names the recording's picture.
  void AddKept(Step step, std::uint64_t key) {
    if (steps.empty() && key != 0) {
      keptKey = key;
    } else {
      onlyFigures = false;
    }
    steps.push_back(std::move(step));
  }
  // A polygon filled through a device context: a figure when its brush is
  // solid.
  void AddFigure(Step step, Figure figure, bool solid) {
    onlyFigures = onlyFigures && solid;
    figures.push_back(std::move(figure));
    steps.push_back(std::move(step));
  }
  // Any other drawing.
  void AddOther(Step step) {
    onlyFigures = false;
    steps.push_back(std::move(step));
  }
};

// The surface the procedure paints on: it records every call.
class QtWindow::RecordingSurface : public DrawingSurface {
 public:
  explicit RecordingSurface(PaintRecording& recording) : recording_(recording) {}

  void Ellipse(const Rect& bounds, const Pen& pen, const Brush& brush) override {
    Add([=](DrawingSurface& s) { s.Ellipse(bounds, pen, brush); });
  }
  void Rectangle(const Rect& bounds, const Pen& pen, const Brush& brush) override {
    Add([=](DrawingSurface& s) { s.Rectangle(bounds, pen, brush); });
  }
  void RoundRect(const Rect& bounds, int cornerWidth, int cornerHeight, const Pen& pen,
                 const Brush& brush) override {
    Add([=](DrawingSurface& s) { s.RoundRect(bounds, cornerWidth, cornerHeight, pen, brush); });
  }
  void Polyline(std::span<const Point> points, const Pen& pen, const Brush& brush) override {
    Add([=, copy = std::vector<Point>(points.begin(), points.end())](DrawingSurface& s) {
      s.Polyline(copy, pen, brush);
    });
  }
  void PolyPolygon(std::span<const Point> points, std::span<const int> counts, const Pen& pen,
                   const Brush& brush) override {
    Add([=, copy = std::vector<Point>(points.begin(), points.end()),
         sizes = std::vector<int>(counts.begin(), counts.end())](DrawingSurface& s) {
      s.PolyPolygon(copy, sizes, pen, brush);
    });
  }
  void Polygon(std::span<const Point> points, const Brush& brush) override {
    Add([=, copy = std::vector<Point>(points.begin(), points.end())](DrawingSurface& s) {
      s.Polygon(copy, brush);
    });
  }
  void MoveTo(int x, int y) override {
    Add([=](DrawingSurface& s) { s.MoveTo(x, y); });
  }
  void LineTo(int x, int y) override {
    Add([=](DrawingSurface& s) { s.LineTo(x, y); });
  }
  void FillRect(const Rect& r, ColorRef color) override {
    Add([=](DrawingSurface& s) { s.FillRect(r, color); });
  }
  void DrawKept(std::uint64_t key, const Rect& area, const KeptDrawing& draw) override {
    recording_.AddKept([=](DrawingSurface& s, QPainter&) { s.DrawKept(key, area, draw); }, key);
  }

 private:
  void Add(std::function<void(DrawingSurface&)> drawing) {
    recording_.AddOther(
        [drawing = std::move(drawing)](DrawingSurface& s, QPainter&) { drawing(s); });
  }

  PaintRecording& recording_;
};

}  // namespace horalux
