#pragma once

// The drawing surface: what the clock needs of a device context. Pens and
// brushes are plain values handed to each drawing call, so none outlives the
// call that uses it.
//
// Figure semantics are those of the classic GDI:
// - A solid pen of width 0 or 1 draws a one-pixel line; a wider pen is
//   centred on the figure's edge. A null pen draws no outline.
// - A hollow brush fills nothing.
// - Ellipse, Rectangle and RoundRect take a bounding rectangle whose right
//   and bottom edges lie outside the figure.
// - Polygon and PolyPolygon fill in alternate (odd-even) mode; the polygons
//   of one PolyPolygon are filled together, so where two overlap there is a
//   hole.

#include <cstdint>
#include <span>

#include "framework/Picture.h"
#include "framework/Rect.h"

namespace horalux {

// A colour as 0x00BBGGRR.
using ColorRef = std::uint32_t;

constexpr ColorRef Rgb(int red, int green, int blue) {
  return static_cast<ColorRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int RedOf(ColorRef c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(ColorRef c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(ColorRef c) { return static_cast<int>((c >> 16) & 0xFF); }

enum class PenStyle { Solid, Null };
enum class BrushStyle { Solid, Hollow };

struct Pen {
  PenStyle style = PenStyle::Solid;
  int width = 0;  // pixels
  ColorRef color = 0;
  friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
  BrushStyle style = BrushStyle::Solid;
  ColorRef color = 0;
  friend bool operator==(const Brush&, const Brush&) = default;
};

class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;

  // Draws picture inside area, on an area just erased to the window's
  // background. A surface that keeps pictures, a window's paint step, draws
  // the whole client area of a picture with content once, on the window's
  // background, and then copies area from what it drew for as long as the
  // picture's content, the client area's size, the screen's pixel ratio
  // and the background stay the same. Every other surface has the picture
  // draw on itself.
  virtual void DrawPicture(const Picture& picture, const Rect& area) { picture.Draw(*this, area); }

  virtual void Ellipse(const Rect& bounds, const Pen& pen, const Brush& brush) = 0;
  virtual void Rectangle(const Rect& bounds, const Pen& pen, const Brush& brush) = 0;
  virtual void RoundRect(const Rect& bounds, int cornerWidth, int cornerHeight, const Pen& pen,
                         const Brush& brush) = 0;
  // The brush is handed over as it is selected during the call; a polyline
  // never fills.
  virtual void Polyline(std::span<const Point> points, const Pen& pen, const Brush& brush) = 0;
  // counts[i] vertices of polygon i, taken from points in order.
  virtual void PolyPolygon(std::span<const Point> points, std::span<const int> counts,
                           const Pen& pen, const Brush& brush) = 0;
  // A filled polygon without outline, as the hands are drawn.
  virtual void Polygon(std::span<const Point> points, const Brush& brush) = 0;
  // Lines with the surface's default pen (solid black, one pixel).
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  // Erasing with a background colour.
  virtual void FillRect(const Rect& r, ColorRef color) = 0;
};

}  // namespace horalux
