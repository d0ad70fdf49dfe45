#pragma once

// The device contexts of a window: surfaces that draw into the client image
// outside the paint step and have what they drew copied to the screen, and
// that share the paint step's painter, or are recorded by it, inside it.

#include <QPainter>
#include <QRect>
#include <functional>
#include <span>

#include "framework/DrawingSurface.h"
#include "platform/qt/QtPaintRecording.h"
#include "platform/qt/QtSurface.h"

namespace horalux {

// What a device context needs of its window.
class QtDeviceContextHost {
 public:
  // The recording of the paint step while its procedure paints; null else.
  virtual QtPaintRecording* DcRecording() = 0;
  virtual bool DcInPaintStep() const = 0;
  // Something was drawn outside the paint step.
  virtual void DcDrewOutsidePaintStep() = 0;
  // The painter to draw with; null when there is nothing to draw on.
  virtual QPainter* DcPainter() = 0;
  virtual void DcOpened() = 0;
  // A device context is released; touched: where it drew.
  virtual void DcReleased(const QRect& touched) = 0;

 protected:
  ~QtDeviceContextHost() = default;
};

// A surface for drawing outside the paint step: it draws into the client
// image without the paint step's clipping, and has the area it drew on
// copied to the screen when it is released. Each call takes the image's
// painter anew, since the paint step may take the image over in between.
class QtDcSurface : public DrawingSurface {
 public:
  explicit QtDcSurface(QtDeviceContextHost& host) : host_(host) { host_.DcOpened(); }
  ~QtDcSurface() override { host_.DcReleased(touched_); }
  QtDcSurface(const QtDcSurface&) = delete;
  QtDcSurface& operator=(const QtDcSurface&) = delete;

  void Ellipse(const Rect& bounds, const Pen& pen, const Brush& brush) override;
  void Rectangle(const Rect& bounds, const Pen& pen, const Brush& brush) override;
  void RoundRect(const Rect& bounds, int cornerWidth, int cornerHeight, const Pen& pen,
                 const Brush& brush) override;
  void Polyline(std::span<const Point> points, const Pen& pen, const Brush& brush) override;
  void PolyPolygon(std::span<const Point> points, std::span<const int> counts, const Pen& pen,
                   const Brush& brush) override;
  void Polygon(std::span<const Point> points, const Brush& brush) override;
  void MoveTo(int x, int y) override { position_ = Point{x, y}; }
  void LineTo(int x, int y) override;
  void FillRect(const Rect& r, ColorRef color) override;

 private:
  // While the paint step records, a drawing is recorded as made here: from
  // the current position, leaving the painter as it was.
  QtPaintRecording::Step Recorded(std::function<void(QtSurface&)> drawing) const;
  // Draws (or records) drawing, of a figure within the box figure drawn
  // with pen.
  void Draw(const QRect& figure, const Pen& pen, const std::function<void(QtSurface&)>& drawing);

  QtDeviceContextHost& host_;
  Point position_;
  QRect touched_;
};

}  // namespace horalux
