#pragma once

// The recording a paint step makes of what its window procedure draws, and
// the surface that records it. Included only by the files of the paint step
// (QtPaintStep.cpp, QtDeviceContext.cpp).

#include <QPainter>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "framework/DrawingSurface.h"

namespace horalux {

// A filled polygon (a hand) as the window shows it over the kept picture.
struct QtFigure {
  std::vector<Point> points;
  ColorRef color = 0;
  friend bool operator==(const QtFigure&, const QtFigure&) = default;
};

// What the procedure of a paint step drew, in order, to be drawn once the
// area that needs it is known: each step draws on the paint step's surface
// or, as a device context does, on its painter.
struct QtPaintRecording {
  using Step = std::function<void(DrawingSurface&, QPainter&)>;
  std::vector<Step> steps;
  // The content of the kept picture drawn first, null when none was.
  std::shared_ptr<const Picture::Content> kept;
  // Besides that picture, only filled polygons were drawn, all through
  // device contexts: the window's figures.
  bool onlyFigures = true;
  std::vector<QtFigure> figures;

  // A picture that may be kept; only one with content drawn first is the
  // recording's kept picture.
  void AddKept(Step step, const Picture& picture) {
    if (steps.empty() && picture.HasContent()) {
      kept = picture.SharedContent();
    } else {
      onlyFigures = false;
    }
    steps.push_back(std::move(step));
  }
  // A polygon filled through a device context: a figure when its brush is
  // solid.
  void AddFigure(Step step, QtFigure figure, bool solid) {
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
class QtRecordingSurface : public DrawingSurface {
 public:
  explicit QtRecordingSurface(QtPaintRecording& recording) : recording_(recording) {}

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
  void DrawPicture(const Picture& picture, const Rect& area) override {
    recording_.AddKept([=](DrawingSurface& s, QPainter&) { s.DrawPicture(picture, area); },
                       picture);
  }

 private:
  void Add(std::function<void(DrawingSurface&)> drawing) {
    recording_.AddOther(
        [drawing = std::move(drawing)](DrawingSurface& s, QPainter&) { drawing(s); });
  }

  QtPaintRecording& recording_;
};

}  // namespace horalux
