#pragma once

// The description values of one face record, from what its statement in
// the source says: the shape, its points, and its clauses. The order of the
// values is the order in which the clock reads a record of that opcode.

#include <optional>
#include <vector>

#include "design/FaceShape.h"
#include "framework/DrawingSurface.h"
#include "framework/Real6.h"
#include "tools/clkc/SourceCursor.h"

namespace horalux {

// pen W [COLOUR]  fill COLOUR  ring N [at A,B] radius R  rotate
struct ShapeClauses {
  std::optional<Real6> penWidth;
  ColorRef penColour = 0;
  std::optional<ColorRef> fill;
  std::optional<long long> ring;
  Real6 ringX;
  Real6 ringY;
  Real6 ringRadius;
  bool rotate = false;
};

// An ellipse, rectangle or rounded rectangle; only the rounded one has a
// corner.
std::vector<Real6> BoxRecord(ShapeKind kind, const ShapeClauses& clauses, SourcePoint first,
                             SourcePoint second, std::optional<SourcePoint> corner);
std::vector<Real6> PolylineRecord(const ShapeClauses& clauses,
                                  const std::vector<SourcePoint>& points);
// A polygon is a poly-polygon of one polygon.
std::vector<Real6> PolyPolygonRecord(const ShapeClauses& clauses,
                                     const std::vector<std::vector<SourcePoint>>& polygons);

}  // namespace horalux
