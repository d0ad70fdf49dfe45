/*
 * Lays a face statement out as one flat run of reals: a nine-value header, the geometry, and last
 * the ring. Each record function appends to its own vector in that order, so moving a call shifts
 * every value behind it. Polylines and poly-polygons also put counts ahead of their points and the
 * rotate flag between points and ring; box records have neither, and their rotate clause is not
 * looked at here.
 */
#include "tools/clkc/FaceRecordValues.h"

#include "tools/clkc/SourceFormat.h"

namespace horalux {
namespace {

Real6 Count(std::size_t n) { return IntegerReal6(static_cast<long long>(n)); }

// Opcode, pen width, pen red, green, blue, brush red, green, blue, filled.
void PutHeader(std::vector<Real6>& values, ShapeKind kind, const ShapeClauses& c) {
  values.push_back(IntegerReal6(static_cast<long long>(kind)));
  values.push_back(c.penWidth.value_or(Real6()));
  for (int component : {RedOf(c.penColour), GreenOf(c.penColour), BlueOf(c.penColour)}) {
    values.push_back(IntegerReal6(component));
  }
  // Without a fill the brush values are still written, as zeros, to keep the header at nine
  // values; the flag after them tells no fill from a black one.
  const ColorRef brush = c.fill.value_or(0);
  for (int component : {RedOf(brush), GreenOf(brush), BlueOf(brush)}) {
    values.push_back(IntegerReal6(component));
  }
  values.push_back(IntegerReal6(c.fill ? 1 : 0));
}

void PutPoints(std::vector<Real6>& values, const std::vector<SourcePoint>& points) {
  for (const auto& [x, y] : points) {
    values.push_back(x);
    values.push_back(y);
  }
}

// The copies, and for a ring of some its centre and radius.
void PutRing(std::vector<Real6>& values, const ShapeClauses& c) {
  // A count of 0 ends the record at once, so the ring takes one value or four. A plain rectangle
  // has 9 + 4 + 1 = 14 values.
  const long long n = c.ring.value_or(0);
  values.push_back(IntegerReal6(n));
  if (n != 0) {
    values.push_back(c.ringX);
    values.push_back(c.ringY);
    values.push_back(c.ringRadius);
  }
}

}  // namespace

std::vector<Real6> BoxRecord(ShapeKind kind, const ShapeClauses& clauses, SourcePoint first,
                             SourcePoint second, std::optional<SourcePoint> corner) {
  std::vector<Real6> values;
  PutHeader(values, kind, clauses);
  PutPoints(values, {first, second});
  if (corner) PutPoints(values, {*corner});
  PutRing(values, clauses);
  return values;
}

std::vector<Real6> PolylineRecord(const ShapeClauses& clauses,
                                  const std::vector<SourcePoint>& points) {
  std::vector<Real6> values;
  PutHeader(values, ShapeKind::Polyline, clauses);
  values.push_back(Count(points.size()));
  PutPoints(values, points);
  values.push_back(IntegerReal6(clauses.rotate ? 1 : 0));
  PutRing(values, clauses);
  return values;
}

std::vector<Real6> PolyPolygonRecord(const ShapeClauses& clauses,
                                     const std::vector<std::vector<SourcePoint>>& polygons) {
  std::vector<Real6> values;
  PutHeader(values, ShapeKind::PolyPolygon, clauses);
  values.push_back(Count(polygons.size()));
  // Polygons of 3 and 4 points give 2, 3, 4, 7 and then 14 coordinates.
  std::size_t total = 0;
  for (const auto& polygon : polygons) {
    values.push_back(Count(polygon.size()));
    total += polygon.size();
  }
  values.push_back(Count(total));
  for (const auto& polygon : polygons) PutPoints(values, polygon);
  values.push_back(IntegerReal6(clauses.rotate ? 1 : 0));
  PutRing(values, clauses);
  return values;
}

}  // namespace horalux
