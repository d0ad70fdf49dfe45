/*
 * Each drawing call is turned into one finished string and appended to lines_, so the order of the
 * lines is the order of the calls. The helpers at the top write the parts that several calls
 * share, and each method puts its own word and numbers in front of them. No helper adds a trailing
 * space; the callers place the separators, and a change to one helper changes the form of every
 * line built with it.
 */
#include "platform/recording/RecordingSurface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace horalux {

namespace {

std::string FormatRect(const Rect& r) {
  return std::to_string(r.left) + ' ' + std::to_string(r.top) + ' ' + std::to_string(r.right) +
         ' ' + std::to_string(r.bottom);
}

std::string FormatPen(const Pen& pen) {
  // Any style other than Solid is written as "null", so a further pen style would need its own
  // word here.
  return std::string("pen=") + (pen.style == PenStyle::Solid ? "solid" : "null") + ',' +
         std::to_string(pen.width) + ',' + FormatRrggbb(pen.color);
}

std::string FormatBrush(const Brush& brush) {
  return std::string("brush=") + (brush.style == BrushStyle::Solid ? "solid" : "hollow") + ',' +
         FormatRrggbb(brush.color);
}

// " x,y x,y ..." for the points, each preceded by a space.
std::string FormatPoints(std::span<const Point> points) {
  // No points give an empty text, so an empty polyline reads "polyline 0 pen=..." with a single
  // space.
  std::string text;
  for (const Point& p : points) {
    text += ' ';
    text += std::to_string(p.x);
    text += ',';
    text += std::to_string(p.y);
  }
  return text;
}

}  // namespace

std::string FormatRrggbb(ColorRef color) {
  // Room for six digits and the terminating zero; snprintf cuts a longer result rather than
  // writing past the array.
  char text[7];
  std::snprintf(text, sizeof text, "%02X%02X%02X", RedOf(color), GreenOf(color), BlueOf(color));
  return text;
}

void RecordingSurface::Ellipse(const Rect& bounds, const Pen& pen, const Brush& brush) {
  lines_.push_back("ellipse " + FormatRect(bounds) + ' ' + FormatPen(pen) + ' ' +
                   FormatBrush(brush));
}

void RecordingSurface::Rectangle(const Rect& bounds, const Pen& pen, const Brush& brush) {
  lines_.push_back("rectangle " + FormatRect(bounds) + ' ' + FormatPen(pen) + ' ' +
                   FormatBrush(brush));
}

void RecordingSurface::RoundRect(const Rect& bounds, int cornerWidth, int cornerHeight,
                                 const Pen& pen, const Brush& brush) {
  lines_.push_back("roundrect " + FormatRect(bounds) + ' ' + std::to_string(cornerWidth) + ' ' +
                   std::to_string(cornerHeight) + ' ' + FormatPen(pen) + ' ' + FormatBrush(brush));
}

void RecordingSurface::Polyline(std::span<const Point> points, const Pen& pen, const Brush& brush) {
  lines_.push_back("polyline " + std::to_string(points.size()) + FormatPoints(points) + ' ' +
                   FormatPen(pen) + ' ' + FormatBrush(brush));
}

void RecordingSurface::PolyPolygon(std::span<const Point> points, std::span<const int> counts,
                                   const Pen& pen, const Brush& brush) {
  std::string line = "polypolygon " + std::to_string(counts.size());
  // Summed in 64 bits, because a few large int counts could overflow an int. With counts 3,-2,4
  // and five points, wanted is 7 and listed 5, while the line still shows the counts as given.
  std::int64_t wanted = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    // A space sets the list off from its length, commas divide the rest.
    line += i == 0 ? ' ' : ',';
    line += std::to_string(counts[i]);
    wanted += std::max(counts[i], 0);
  }
  // The counts come from design data; a count beyond the points handed over
  // must never make the dump read past them.
  const auto listed = static_cast<std::size_t>(
      std::min<std::int64_t>(wanted, static_cast<std::int64_t>(points.size())));
  // first() needs a length no greater than the span's size, which the minimum above ensures.
  line += FormatPoints(points.first(listed));
  lines_.push_back(line + ' ' + FormatPen(pen) + ' ' + FormatBrush(brush));
}

void RecordingSurface::Polygon(std::span<const Point> points, const Brush& brush) {
  // Only the brush colour is written, so FormatBrush, which adds a style, does not fit here.
  lines_.push_back("polygon " + std::to_string(points.size()) + FormatPoints(points) +
                   " brush=" + FormatRrggbb(brush.color));
}

void RecordingSurface::MoveTo(int x, int y) {
  lines_.push_back("moveto " + std::to_string(x) + ' ' + std::to_string(y));
}

void RecordingSurface::LineTo(int x, int y) {
  lines_.push_back("lineto " + std::to_string(x) + ' ' + std::to_string(y));
}

void RecordingSurface::FillRect(const Rect& r, ColorRef color) {
  lines_.push_back("fillrect " + FormatRect(r) + ' ' + FormatRrggbb(color));
}

}  // namespace horalux
