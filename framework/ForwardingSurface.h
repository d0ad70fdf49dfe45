/*
 * Callers can draw without first checking that a surface exists: every call tests the one stored
 * pointer and passes its arguments on unchanged. No pen, brush or line position is kept here, so a
 * MoveTo takes effect in the target, where the LineTo after it finds it.
 */
#pragma once

// A surface that hands each drawing call on to another surface, which it
// does not own, or draws nowhere when it has none.

#include "framework/DrawingSurface.h"

namespace horalux {

class ForwardingSurface final : public DrawingSurface {
 public:
  explicit ForwardingSurface(DrawingSurface* target = nullptr) : target_(target) {}

  void Ellipse(const Rect& bounds, const Pen& pen, const Brush& brush) override {
    if (target_) target_->Ellipse(bounds, pen, brush);
  }
  void Rectangle(const Rect& bounds, const Pen& pen, const Brush& brush) override {
    if (target_) target_->Rectangle(bounds, pen, brush);
  }
  void RoundRect(const Rect& bounds, int cornerWidth, int cornerHeight, const Pen& pen,
                 const Brush& brush) override {
    if (target_) target_->RoundRect(bounds, cornerWidth, cornerHeight, pen, brush);
  }
  void Polyline(std::span<const Point> points, const Pen& pen, const Brush& brush) override {
    if (target_) target_->Polyline(points, pen, brush);
  }
  void PolyPolygon(std::span<const Point> points, std::span<const int> counts, const Pen& pen,
                   const Brush& brush) override {
    if (target_) target_->PolyPolygon(points, counts, pen, brush);
  }
  void Polygon(std::span<const Point> points, const Brush& brush) override {
    if (target_) target_->Polygon(points, brush);
  }
  void MoveTo(int x, int y) override {
    if (target_) target_->MoveTo(x, y);
  }
  void LineTo(int x, int y) override {
    if (target_) target_->LineTo(x, y);
  }
  void FillRect(const Rect& r, ColorRef color) override {
    if (target_) target_->FillRect(r, color);
  }
  // Overridden although the base class has a body: that default would have the picture draw on
  // this wrapper, bypassing a target that keeps pictures and copies from them. Without a target
  // the picture's drawing function does not run at all.
  void DrawPicture(const Picture& picture, const Rect& area) override {
    if (target_) target_->DrawPicture(picture, area);
  }

 private:
  // May be null; otherwise it must outlive this object and its copies, which share the same
  // target.
  DrawingSurface* target_;
};

}  // namespace horalux
