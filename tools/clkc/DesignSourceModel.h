#pragma once

// A design source as the parser read it: every part of the design file,
// each with the place of its statement so that the builder can point at
// the statement whose part does not load. The parser checks everything one
// statement can say wrong; the builder what only the design as a whole
// shows.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "design/ClockDesign.h"
#include "framework/DrawingSurface.h"
#include "framework/Real6.h"
#include "tools/clkc/SourceCursor.h"
#include "tools/clkc/SourceFormat.h"
#include "tools/clkc/SourceMessage.h"

namespace horalux {

inline constexpr std::size_t kHandReservedSize = HandBlockLayout::Reserved.size;
// The value after the last record unless the source names another.
inline constexpr long long kDefaultTerminator = 999;

// One face record as the source gives it: its values, and where it stands.
struct RecordSource {
  SourcePosition where;
  std::string name;  // "ellipse", "raw record"
  std::vector<Real6> values;
};

struct HandSource {
  std::optional<SourcePosition> where;
  ColorRef colour = 0;
  Real6 pivotX;
  Real6 pivotY;
  std::vector<SourcePoint> points;
  std::optional<Real6> count;
  std::vector<Real6> extra;
  std::uint8_t onTop = 0;
};

// A nested stream object as the file holds it (type number first), and
// where its statement stands.
struct ObjectSource {
  SourcePosition where;
  std::vector<std::uint8_t> bytes;
};

struct DesignSourceModel {
  std::optional<Real6> radius;
  std::int16_t background = 0;
  ReservedReferenceBytes reference{};
  std::array<std::uint8_t, kHandReservedSize> handReserved{};
  std::optional<ObjectSource> reservedObject;
  std::optional<ObjectSource> shapes;
  std::vector<RecordSource> records;
  // None for `terminator none`.
  std::optional<Real6> terminator = IntegerReal6(kDefaultTerminator);
  std::vector<Real6> tail;
  std::optional<SourcePosition> tailWhere;
  std::array<HandSource, kHandKinds.size()> hands;
  std::vector<std::uint8_t> trailing;
  std::vector<SourceMessage> warnings;
  SourcePosition end;
};

}  // namespace horalux
