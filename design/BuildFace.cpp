/*
 * Turns a face description into shapes in two halves that share the Record type. RecordReader
 * decodes and checks the record at one index and returns a Step; ShapeBuilder maps an accepted
 * record to pixels and appends its shapes to the list. The builder reads values without bounds
 * checks of its own, so it relies on the offsets and counts the reader has verified. BuildFace
 * drives both from element 0, advancing by the stated record length, while the length functions
 * run the reader alone and so find the same record boundaries. The ring functions at the end place
 * the copies of a ringed record.
 */
#include "design/BuildFace.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string_view>

#include "design/ClockDesign.h"
#include "design/FaceShape.h"
#include "framework/DialGeometry.h"
#include "framework/Rounding.h"
#include "hands/PixelScale.h"
#include "hands/RealBounds.h"

namespace horalux {

namespace {

constexpr double kTerminator = 999.0;
constexpr std::size_t kHeaderSize = 9;
// Taken from the shape's own capacity, so that a record passing the range checks fits into the
// shape it builds. BuildPoints sizes its local arrays by the same constant.
constexpr long long kMaxPoints = FaceShape::kMaxPoints;
constexpr long long kMaxPolygons = FaceShape::kMaxPolyCounts;

// Header positions.
constexpr std::size_t kPenWidth = 1;
// The first of three components, at 2, 3 and 4. CheckColours walks six values from here, which
// holds only while the brush colour follows the pen colour directly.
constexpr std::size_t kPenColour = 2;
constexpr std::size_t kBrushColour = 5;
constexpr std::size_t kFill = 8;

// Wide enough that counts and colours can be compared with their limits, and quoted in a message,
// before anything is narrowed to int.
long long Round(double value) { return RoundHalfEven<long long>(value); }

// A pixel value as a shape stores it: rounded, and held within 16 bits.
std::int16_t Pixel(double value) { return RoundHalfEven<std::int16_t>(value); }

// The values of a description as reals, whatever they are stored as.
struct Real6Values {
  // A view only: the description must outlive it. Each access converts the stored value anew.
  std::span<const Real6> values;
  double operator[](std::size_t i) const { return values[i].ToDouble(); }
  std::size_t size() const { return values.size(); }
};

// Offers the same indexing and size as Real6Values, so one reader template serves both storage
// forms.
struct DoubleValues {
  std::span<const double> values;
  double operator[](std::size_t i) const { return values[i]; }
  std::size_t size() const { return values.size(); }
};

std::string_view KindName(std::optional<ShapeKind> kind) {
  if (!kind) return "record";
  switch (*kind) {
    case ShapeKind::Ellipse:
      return "ellipse";
    case ShapeKind::Rectangle:
      return "rectangle";
    case ShapeKind::RoundRect:
      return "rounded rectangle";
    case ShapeKind::Polyline:
      return "polyline";
    case ShapeKind::PolyPolygon:
      return "poly-polygon";
  }
  return "record";
}

// One record as the description states it: where its parts are, and
// whether it is to be built.
struct Record {
  // This and the other offsets (coordinates, polygonCounts, ringValues) are absolute indexes into
  // the description, while length is a number of values counted from start.
  std::size_t start = 0;
  std::size_t length = 0;
  std::optional<ShapeKind> kind;    // none for an opcode that is the header alone
  // False with no skip reason marks a header-alone record, which BuildFace passes over without
  // reporting it.
  bool builds = false;              // a shape record with no broken limit
  std::optional<std::string> skip;  // why a shape record builds nothing
  std::size_t coordinates = 0;      // X1 (the boxes) or x1 (the point shapes)
  // Within the shape limits only when builds is true; a skipped record can hold 0 or a number
  // above the maximum here.
  int pointCount = 0;               // M or T
  int polygonCount = 0;             // P
  std::size_t polygonCounts = 0;    // c1
  bool rotate = false;
  int ring = 0;                // N
  // Meaningful only when ring is not 0. Without a ring there is no A, and this index already lies
  // behind the record.
  std::size_t ringValues = 0;  // A
};

// What reading one record gave.
struct Step {
  // Tells which member to look at: record for Record and Terminator, problem for Stop.
  enum class Kind { Record, Terminator, Stop } kind = Kind::Stop;
  Record record;
  FaceDescriptionProblem problem;  // for Stop
};

std::string RecordName(const Record& r) { return std::string(KindName(r.kind)); }

// Decodes single records and holds no position, so each Read depends on its index alone. It keeps
// a reference to the values, which must outlive it.
template <class Values>
class RecordReader {
 public:
  explicit RecordReader(const Values& values) : values_(values) {}

  Step Read(std::size_t i) const {
    Step step;
    if (i >= values_.size()) {
      return Stop(i, "no terminator (a value of 999 or more) within the " +
                         std::to_string(values_.size()) + " values");
    }
    // Tested before the header's nine values are asked for, since a terminator may be the very
    // last element. The value is compared unrounded: 998.6 is not a terminator although it rounds
    // to 999.
    if (values_[i] >= kTerminator) {
      step.kind = Step::Kind::Terminator;
      step.record.start = i;
      step.record.length = 1;
      return step;
    }
    Record& r = step.record;
    r.start = i;
    // Determined before the length check so that a message about a truncated header can name the
    // kind of shape.
    r.kind = ShapeKindOf(Round(values_[i]));
    if (!Available(i, kHeaderSize)) return RunsPast(r, kHeaderSize);
    if (!r.kind) {
      // Any other opcode (negative ones too) is the header alone.
      r.length = kHeaderSize;
      step.kind = Step::Kind::Record;
      return step;
    }
    switch (*r.kind) {
      case ShapeKind::Ellipse:
      case ShapeKind::Rectangle:
      case ShapeKind::RoundRect:
        return ReadBox(step);
      case ShapeKind::Polyline:
        return ReadPolyline(step);
      case ShapeKind::PolyPolygon:
        break;
    }
    return ReadPolyPolygon(step);
  }

 private:
  // Whether count values from i on lie inside the description, without
  // overflow for any count.
  bool Available(std::size_t i, std::size_t count) const {
    // Compares by subtraction because i + count could wrap round. With 501 values and i = 495, six
    // are left, so a nine-value header is refused.
    return i <= values_.size() && count <= values_.size() - i;
  }

  static Step Stop(std::size_t element, std::string what) {
    Step step;
    step.kind = Step::Kind::Stop;
    step.problem = FaceDescriptionProblem{element, std::move(what)};
    return step;
  }

  Step RunsPast(const Record& r, std::size_t needed) const {
    return Stop(r.start, RecordName(r) + " needs " + std::to_string(needed) + " values, only " +
                             std::to_string(values_.size() - r.start) + " are left");
  }

  // A count that sets the record's length: negative ones end the build,
  // and one too large for what is left makes the record run past the end.
  // The count as an element offset, or none after a stop in step.
  std::optional<std::size_t> LengthCount(Step& step, std::size_t at, std::string_view name) const {
    const long long count = Round(values_[at]);
    if (count < 0) {
      step = Stop(step.record.start, RecordName(step.record) + ' ' + std::string(name) + ' ' +
                                         std::to_string(count) +
                                         " is negative, so the record's length is unknown");
      return std::nullopt;
    }
    // A coarse bound that makes the cast below lossless and keeps the callers' offset sums, such
    // as 2 * count, from overflowing. Of 501 values, a count of 600 stops here; a point count of
    // 300 passes but needs 600 coordinates, and ReadRing then finds the record too long.
    if (static_cast<unsigned long long>(count) > values_.size()) {
      step = Stop(step.record.start, RecordName(step.record) + ' ' + std::string(name) + ' ' +
                                         std::to_string(count) + " runs past the end");
      return std::nullopt;
    }
    return static_cast<std::size_t>(count);
  }

  // Reads N at position `at` (relative to the record) and completes the
  // record's length; false after a stop in step.
  bool ReadRing(Step& step, std::size_t at) const {
    Record& r = step.record;
    // N lies behind all the other parts, so this one check also covers the coordinates and the
    // rotate flag. Callers read the flag only after ReadRing has succeeded.
    if (!Available(r.start, at + 1)) {
      step = RunsPast(r, at + 1);
      return false;
    }
    const long long ring = Round(values_[r.start + at]);
    // Any N but 0 is followed by A, B and R, even one with no ring positions, so that the next
    // record is still found. A rectangle has N at 13 and is 14 values long with N = 0, 17 with N =
    // 12.
    r.length = at + 1 + (ring != 0 ? 3 : 0);
    if (!Available(r.start, r.length)) {
      step = RunsPast(r, r.length);
      return false;
    }
    r.ringValues = r.start + at + 1;
    // Only these counts have ring positions; ring < 0 or beyond int is no
    // ring count either.
    const bool known = ring == 0 || (ring > 0 && ring <= 60 && IsRingCount(static_cast<int>(ring)));
    if (known) {
      r.ring = static_cast<int>(ring);
    } else {
      // Only a skip: the length is known by now, so reading can go on behind this record.
      Skip(r, "ring count " + std::to_string(ring) + " is none of 0, 4, 8, 12, 48, 60");
    }
    return true;
  }

  // Keeps the first reason given, so the order of the checks decides which one is reported.
  void Skip(Record& r, std::string why) const {
    if (!r.skip) r.skip = RecordName(r) + ' ' + why;
  }

  // The colours of the header; the first component outside 0..255 skips.
  void CheckColours(Record& r) const {
    static constexpr std::array<std::string_view, 6> kNames = {
        "pen red", "pen green", "pen blue", "brush red", "brush green", "brush blue"};
    for (std::size_t k = 0; k < kNames.size(); ++k) {
      const long long c = Round(values_[r.start + kPenColour + k]);
      if (c < 0 || c > 255) {
        Skip(r, std::string(kNames[k]) + ' ' + std::to_string(c) + " is outside 0..255");
        return;
      }
    }
  }

  void CheckRange(Record& r, long long value, long long low, long long high,
                  std::string_view name) const {
    if (value < low || value > high) {
      Skip(r, std::string(name) + ' ' + std::to_string(value) + " is outside " +
                  std::to_string(low) + ".." + std::to_string(high));
    }
  }

  // Must come last in each shape reader: builds is settled here from the skip reasons gathered so
  // far. Colours are checked at this point, so an earlier complaint about a count takes
  // precedence.
  Step Finish(Step& step) const {
    Record& r = step.record;
    CheckColours(r);
    r.builds = !r.skip.has_value();
    step.kind = Step::Kind::Record;
    return step;
  }

  Step ReadBox(Step& step) const {
    Record& r = step.record;
    r.coordinates = r.start + kHeaderSize;
    const std::size_t corners = r.kind == ShapeKind::RoundRect ? 6 : 4;
    if (!ReadRing(step, kHeaderSize + corners)) return step;
    return Finish(step);
  }

  Step ReadPolyline(Step& step) const {
    Record& r = step.record;
    if (!Available(r.start, kHeaderSize + 1)) return RunsPast(r, kHeaderSize + 1);
    const auto m = LengthCount(step, r.start + kHeaderSize, "point count");
    if (!m) return step;
    r.coordinates = r.start + kHeaderSize + 1;
    // With M = 3 the points start at 10, the rotate flag is at 16 and N at 17, giving a length of
    // 18, or 21 with a ring.
    const std::size_t rotate = kHeaderSize + 1 + 2 * *m;
    if (!ReadRing(step, rotate + 1)) return step;
    r.rotate = Round(values_[r.start + rotate]) != 0;
    // Checked only once the length is known. A polyline with M = 0 is therefore skipped as a
    // record of 12 values (15 with a ring) instead of ending the build.
    CheckRange(r, static_cast<long long>(*m), 1, kMaxPoints, "point count");
    r.pointCount = static_cast<int>(*m);
    return Finish(step);
  }

  // Two counts set the length, and the second can be found only through the first. With P = 2 and
  // T = 7 the vertex counts are at 10 and 11, T at 12, the points from 13, rotate at 27 and N at
  // 28.
  Step ReadPolyPolygon(Step& step) const {
    Record& r = step.record;
    if (!Available(r.start, kHeaderSize + 1)) return RunsPast(r, kHeaderSize + 1);
    const auto p = LengthCount(step, r.start + kHeaderSize, "polygon count");
    if (!p) return step;
    r.polygonCounts = r.start + kHeaderSize + 1;
    const std::size_t total = kHeaderSize + 1 + *p;
    if (!Available(r.start, total + 1)) return RunsPast(r, total + 1);
    const auto t = LengthCount(step, r.start + total, "total point count");
    if (!t) return step;
    r.coordinates = r.start + total + 1;
    const std::size_t rotate = total + 1 + 2 * *t;
    if (!ReadRing(step, rotate + 1)) return step;
    r.rotate = Round(values_[r.start + rotate]) != 0;
    CheckRange(r, static_cast<long long>(*p), 1, kMaxPolygons, "polygon count");
    CheckRange(r, static_cast<long long>(*t), 1, kMaxPoints, "total point count");
    // Runs only when P and T are in range, so at most 20 counts are added. Counts of 3 and 4 match
    // a total of 7; a count of 0 is accepted as long as the sum is right.
    if (!r.skip) {
      long long sum = 0;
      for (std::size_t k = 0; k < *p; ++k) {
        const long long c = Round(values_[r.polygonCounts + k]);
        if (c < 0 || c > kMaxPoints) {
          Skip(r, "vertex count " + std::to_string(c) + " of polygon " + std::to_string(k + 1) +
                      " is outside 0.." + std::to_string(kMaxPoints));
          break;
        }
        sum += c;
      }
      if (!r.skip && sum != static_cast<long long>(*t)) {
        Skip(r, "vertex counts add up to " + std::to_string(sum) + ", not to the total " +
                    std::to_string(*t));
      }
    }
    r.polygonCount = static_cast<int>(*p);
    r.pointCount = static_cast<int>(*t);
    return Finish(step);
  }

  const Values& values_;
};

// Ends for any input: a record is at least as long as its header, so i grows by nine or more each
// round until Read meets a terminator or stops. A rectangle without a ring followed by 999 gives
// 14 + 1 = 15.
template <class Values>
Result<std::size_t, FaceDescriptionProblem> LengthOf(const Values& values) {
  const RecordReader<Values> reader(values);
  std::size_t i = 0;
  for (;;) {
    const Step step = reader.Read(i);
    switch (step.kind) {
      case Step::Kind::Terminator:
        return i + 1;
      case Step::Kind::Stop:
        return Fail(step.problem);
      case Step::Kind::Record:
        i += step.record.length;
        break;
    }
  }
}

// Design units to pixels for one build.
struct Mapping {
  // Pixels per design unit, applied about the centre (cx, cy). With scale 0.5 and cx = 175, x =
  // -100 lands on 125. Results stay unrounded until Pixel is applied to a finished coordinate.
  double scale = 0.0;
  double cx = 0.0;
  double cy = 0.0;
  double X(double x) const { return cx + x * scale; }
  double Y(double y) const { return cy + y * scale; }
};

// Build may be called only for records whose builds flag is set. The pen and brush are working
// state, replaced at the start of each Build and used for every copy of that record. Values,
// mapping and list are held by reference and must outlive the builder.
template <class Values>
class ShapeBuilder {
 public:
  ShapeBuilder(const Values& values, const Mapping& map, FaceShapeList& shapes)
      : values_(values), map_(map), shapes_(shapes) {}

  void Build(const Record& r) {
    const double penWidth = values_[r.start + kPenWidth];
    // Whether there is a pen is decided in design units, its width in pixels. A width of 0.4
    // rounds to 0 and gives the null pen; a width of 1 at scale 0.3 gives a solid pen whose stored
    // width rounds to 0.
    pen_ = LogPen{Round(penWidth) == 0 ? kPenNull : kPenSolid,
                  {Pixel(penWidth * map_.scale), 0},
                  Colour(r.start + kPenColour)};
    brush_ = LogBrush{Round(values_[r.start + kFill]) == 1 ? kBrushSolid : kBrushHollow,
                      Colour(r.start + kBrushColour), 0};
    if (r.kind != ShapeKind::Polyline && r.kind != ShapeKind::PolyPolygon) {
      BuildBox(r);
    } else {
      BuildPoints(r);
    }
  }

 private:
  ColorRef Colour(std::size_t at) const {
    // The narrowing loses nothing, since CheckColours has held every component within 0..255.
    return Rgb(static_cast<int>(Round(values_[at])), static_cast<int>(Round(values_[at + 1])),
               static_cast<int>(Round(values_[at + 2])));
  }

  void BuildBox(const Record& r) {
    const ShapeKind kind = *r.kind;
    const std::size_t c = r.coordinates;
    const double sX1 = map_.X(values_[c]);
    const double sY1 = map_.Y(values_[c + 1]);
    const double sX2 = map_.X(values_[c + 2]);
    const double sY2 = map_.Y(values_[c + 3]);
    // Only the rounded rectangle has a third pair of values. For the other kinds these positions
    // hold N and what follows it, so they must not be read as coordinates.
    const double sX3 = kind == ShapeKind::RoundRect ? map_.X(values_[c + 4]) : 0.0;
    const double sY3 = kind == ShapeKind::RoundRect ? map_.Y(values_[c + 5]) : 0.0;
    if (r.ring == 0) {
      std::unique_ptr<FaceShape> shape = MakeFaceShape(kind, pen_, brush_);
      shape->SetBounds(Pixel(sX1), Pixel(sY1), Pixel(sX2), Pixel(sY2), Pixel(sX3), Pixel(sY3));
      shapes_.push_back(std::move(shape));
      return;
    }
    // Every copy keeps the size of the rectangle and is centred, upright,
    // on its ring position.
    const double hw = (sX2 - sX1) / 2;
    const double hh = (sY2 - sY1) / 2;
    // For a rounded rectangle, the third point's offset from the first corner, kept the same in
    // each copy. With X1 = 100, X2 = 140 and X3 = 110 in pixels, a copy centred on 200 runs from
    // 180 to 220 with its third point at 190.
    const double ox = sX3 - sX1;
    const double oy = sY3 - sY1;
    const Ring ring = RingOf(r);
    for (int j = 0; j < r.ring; ++j) {
      const RingPlace p = RingPoint(r.ring, j, ring.a, ring.b, ring.r);
      std::unique_ptr<FaceShape> shape = MakeFaceShape(kind, pen_, brush_);
      shape->SetBounds(Pixel(p.x - hw), Pixel(p.y - hh), Pixel(p.x + hw), Pixel(p.y + hh),
                       Pixel(p.x - hw + ox), Pixel(p.y - hh + oy));
      shapes_.push_back(std::move(shape));
    }
  }

  void BuildPoints(const Record& r) {
    const int n = r.pointCount;
    // Left uninitialised: only the first n entries are written and read, and the reader has
    // ensured that n is within 1..kMaxPoints. Positions are kept as reals so that centring and
    // turning work on unrounded values.
    std::array<double, kMaxPoints> sx;
    std::array<double, kMaxPoints> sy;
    for (int k = 0; k < n; ++k) {
      sx[k] = map_.X(values_[r.coordinates + 2 * k]);
      sy[k] = map_.Y(values_[r.coordinates + 2 * k + 1]);
    }
    if (r.ring == 0) {
      std::unique_ptr<FacePointShape> shape = NewPointShape(r);
      for (int k = 0; k < n; ++k) shape->AddPoint(Pixel(sx[k]), Pixel(sy[k]));
      shape->SetPointCount(static_cast<std::int16_t>(n));
      shapes_.push_back(std::move(shape));
      return;
    }
    // Each copy is the whole figure moved so that the centre of its
    // bounding box sits on the ring position, turned with the position when
    // the record says so (the copy at twelve o'clock keeps the drawn
    // orientation).
    RealBounds bounds;
    for (int k = 0; k < n; ++k) bounds.Include(sx[k], sy[k]);
    const double centreX = bounds.CentreX();
    const double centreY = bounds.CentreY();
    const Ring ring = RingOf(r);
    for (int j = 0; j < r.ring; ++j) {
      const RingPlace p = RingPoint(r.ring, j, ring.a, ring.b, ring.r);
      // An angle of -pi/2 gives no turn, an angle of 0 a quarter turn.
      const double turn = p.angle + std::numbers::pi / 2;
      std::unique_ptr<FacePointShape> shape = NewPointShape(r);
      for (int k = 0; k < n; ++k) {
        // The move has to come before the turn: once the figure's centre lies on p, rotating about
        // p turns the figure in place. A point at 110 in a figure centred on 100 goes to 210 when
        // p.x is 200.
        double qx = p.x + sx[k] - centreX;
        double qy = p.y + sy[k] - centreY;
        if (r.rotate) RotateAbout(p.x, p.y, qx, qy, turn);
        shape->AddPoint(Pixel(qx), Pixel(qy));
      }
      shape->SetPointCount(static_cast<std::int16_t>(n));
      shapes_.push_back(std::move(shape));
    }
  }

  // A new point shape; a poly-polygon gets its polygon counts first.
  std::unique_ptr<FacePointShape> NewPointShape(const Record& r) const {
    if (r.kind == ShapeKind::Polyline) return std::make_unique<FacePolyline>(pen_, brush_);
    auto polygons = std::make_unique<FacePolyPolygon>(pen_, brush_);
    // Repeated for each copy, since each is a shape of its own. The reader has checked that these
    // counts add up to the number of points added afterwards.
    for (int k = 0; k < r.polygonCount; ++k) {
      polygons->AddPolyCount(static_cast<std::int16_t>(Round(values_[r.polygonCounts + k])));
    }
    polygons->SetPolyCount(static_cast<std::int16_t>(r.polygonCount));
    return polygons;
  }

  struct Ring {
    double a = 0.0;
    double b = 0.0;
    double r = 0.0;
  };

  // A and B are a position, so they are scaled and shifted to the face centre; R is a length and
  // is only scaled. Call it only for a record with a ring.
  Ring RingOf(const Record& r) const {
    return Ring{map_.X(values_[r.ringValues]), map_.Y(values_[r.ringValues + 1]),
                values_[r.ringValues + 2] * map_.scale};
  }

  const Values& values_;
  const Mapping& map_;
  FaceShapeList& shapes_;
  LogPen pen_;
  LogBrush brush_;
};

}  // namespace

std::string FaceDescriptionProblem::Message() const {
  return "face description, element " + std::to_string(element) + ": " + what;
}

FaceBuild BuildFace(std::span<const Real6> description, const Real6& radius, const Rect& client,
                    FaceShapeList& shapes) {
  FaceBuild build;
  build.pixelScale = PixelScale(client, radius);
  build.centre = ClientCentre(client);
  shapes.clear();

  const Real6Values values{description};
  // The values and the mapping are named locals declared ahead of the reader and the builder
  // because those keep references to them.
  const Mapping map{build.pixelScale, static_cast<double>(build.centre.x),
                    static_cast<double>(build.centre.y)};
  const RecordReader<Real6Values> reader(values);
  ShapeBuilder<Real6Values> builder(values, map, shapes);
  std::size_t i = 0;
  for (;;) {
    const Step step = reader.Read(i);
    if (step.kind == Step::Kind::Terminator) break;
    if (step.kind == Step::Kind::Stop) {
      build.stop = step.problem;
      break;
    }
    const Record& r = step.record;
    if (r.builds) {
      builder.Build(r);
    } else if (r.skip) {
      // Reported with the index of the record's first value. A header-alone record reaches neither
      // branch and leaves no trace in the result.
      build.skipped.push_back(FaceDescriptionProblem{r.start, *r.skip + "; the record is skipped"});
    }
    // Applies to built, skipped and header-alone records alike; the reader sets a length for each
    // of them.
    i += r.length;
  }
  return build;
}

FaceBuild BuildFace(ClockDesign& design, const Rect& client) {
  design.Shapes().FreeAll();
  return BuildFace(design.FaceDescription(), design.Radius(), client, design.FaceShapes());
}

Result<std::size_t, FaceDescriptionProblem> FaceDescriptionLength(
    std::span<const Real6> description) {
  return LengthOf(Real6Values{description});
}

Result<std::size_t, FaceDescriptionProblem> FaceDescriptionLength(
    std::span<const double> description) {
  return LengthOf(DoubleValues{description});
}

// Leaves out 0, which means no ring at all; ReadRing accepts that value separately.
bool IsRingCount(int n) { return n == 4 || n == 8 || n == 12 || n == 48 || n == 60; }

int RingPosition(int n, int j) {
  assert(IsRingCount(n) && j >= 0 && j < n);
  switch (n) {
    case 4:
      return 15 * j;
    case 8:
      // The added j / 2 steps over the quarters: j = 0, 1, 2, 3 give 5, 10, 20, 25, and j = 7
      // gives 55.
      return 5 * (j + j / 2 + 1);
    case 12:
      return 5 * j;
    case 48:
      // The added j / 4 steps over the hours: j = 3 gives 4, j = 4 gives 6, and j = 47 gives 59.
      return j + j / 4 + 1;
    default:
      return j;
  }
}

RingPlace RingPoint(int n, int j, double a, double b, double r) {
  const double angle = MinuteAngles[static_cast<std::size_t>(RingPosition(n, j))];
  const RealPoint p = PolarPoint(a, b, angle, r);
  return RingPlace{p.x, p.y, angle};
}

}  // namespace horalux
