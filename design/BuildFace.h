#pragma once

// The face interpreter. A design's face is a small drawing program of up to
// 501 reals, its FaceDescription, read from element 0 as a sequence of
// records. Each record builds one face shape, or a ring of copies of it
// around the dial, and the shapes go into the design's Shapes list in the
// order built, which is the painting order. BuildFace runs whenever the
// window changes size and turns every coordinate into pixels there and
// then, so that painting does nothing but a rectangle test per shape.
//
// A record is a 9-value header, then its body:
//
//   header   opcode, pen width, pen red, green, blue,
//            brush red, green, blue, fill (1 = solid, otherwise hollow)
//   0, 1     ellipse, rectangle:    X1 Y1 X2 Y2 N [A B R]
//   2        rounded rectangle:     X1 Y1 X2 Y2 X3 Y3 N [A B R]
//   3        polyline:              M x1 y1 .. xM yM rotate N [A B R]
//   4        poly-polygon:          P c1 .. cP T x1 y1 .. xT yT rotate N [A B R]
//
// Any other opcode below 999 is the header alone and builds nothing; a first
// value of 999 or more ends the description. N is the ring count: 0 builds
// one shape, 4, 8, 12, 48 or 60 build that many copies around the ring of
// centre (A, B) and radius R. Coordinates are design units from the face
// centre, y growing downwards (the convention of framework/DialGeometry.h).
// Every value that is used as an integer (opcode, colour, count, flag) is
// rounded to the nearest integer, an exact half to the even one.
//
// A description may break the limits of the format, and the interpreter
// never reads beyond it:
// - a record whose values would run past the end of the description, one
//   whose point or polygon count is negative (its length is then unknown),
//   and the lack of a terminator end the build; the shapes built so far
//   stay;
// - a ring count other than 0, 4, 8, 12, 48 and 60, a point count M or T
//   outside 1..100, a polygon count P outside 1..20, polygon vertex counts
//   that are negative or do not add up to T, and a colour component outside
//   0..255 skip their record, whose stated length is passed over;
// - every pixel coordinate is held within -32768..32767.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "design/FaceShape.h"
#include "framework/Real6.h"
#include "framework/Rect.h"
#include "framework/Result.h"

namespace horalux {

class ClockDesign;

// What is wrong with a face description, and where.
struct FaceDescriptionProblem {
  std::size_t element = 0;  // the first value of the record concerned
  std::string what;

  // "face description, element 27: polyline point count 0 is outside 1..100"
  std::string Message() const;
  friend bool operator==(const FaceDescriptionProblem&, const FaceDescriptionProblem&) = default;
};

// What one build did.
struct FaceBuild {
  // Pixels per design unit at Real6 precision, and the face centre; the
  // hands lay themselves out on the same two.
  double pixelScale = 0.0;
  Point centre;
  // The records that built nothing because a value broke a limit, in order.
  std::vector<FaceDescriptionProblem> skipped;
  // What ended the build before a terminator; none when one was reached.
  std::optional<FaceDescriptionProblem> stop;
};

// Empties shapes (freeing every shape in it) and refills it from the
// description for the client rectangle (0, 0, W, H).
FaceBuild BuildFace(std::span<const Real6> description, const Real6& radius, const Rect& client,
                    FaceShapeList& shapes);
// The same for a design: its FaceDescription and Radius, into its
// FaceShapes. The Shapes list read from the design file is emptied as well;
// only its Limit and Delta are kept.
FaceBuild BuildFace(ClockDesign& design, const Rect& client);

// The number of values the description uses, up to and including its
// terminator, or what keeps it from having one: no terminator, a record
// that runs past the end, or a negative count. Records that would be
// skipped count with their stated length.
Result<std::size_t, FaceDescriptionProblem> FaceDescriptionLength(
    std::span<const Real6> description);
Result<std::size_t, FaceDescriptionProblem> FaceDescriptionLength(
    std::span<const double> description);

// The ring counts that have positions: 4, 8, 12, 48 and 60.
bool IsRingCount(int n);

// The dial position of copy j of a ring of n copies (table at RingPoint).
// n must be a ring count and j within 0..n-1.
int RingPosition(int n, int j);

struct RingPlace {
  double x = 0.0;
  double y = 0.0;
  double angle = 0.0;  // MinuteAngles of the position
};

// Where copy j of a ring of n copies goes on the ring of centre (a, b) and
// radius r, all in pixels. Positions by ring count:
//   4: 15j                  twelve, three, six and nine o'clock
//   8: 5(j + j div 2 + 1)   the hours other than the quarters
//  12: 5j                   the twelve hours
//  48: j + j div 4 + 1      the minutes other than the hours
//  60: j                    every minute
RingPlace RingPoint(int n, int j, double a, double b, double r);

}  // namespace horalux
