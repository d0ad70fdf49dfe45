#pragma once

// What the design source text and the design file have in common: the colour
// names of the text, the way a Real6 is written as a number and read back,
// and the lengths of the face description records as the clock reads them.
// The compiler and the decompiler both use these, so that whatever one
// writes the other reads to the same bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "framework/DrawingSurface.h"
#include "framework/Real6.h"
#include "framework/Result.h"

namespace horalux {

// A colour name of the source text and its colour.
struct NamedColour {
  std::string_view name;
  ColorRef colour;
};

// Every colour name, main names first in the order the reference lists them,
// then the aliases (aqua, fuchsia, grey).
std::span<const NamedColour> ColourNames();
// The colour of a name, or none; names are matched exactly (lower case).
std::optional<ColorRef> ColourByName(std::string_view name);
// The main name of a colour, or none when no name has exactly this colour.
std::optional<std::string_view> ColourName(ColorRef colour);
// "#RRGGBB", red first as in the source text.
std::string HexColourText(ColorRef colour);

// A number of the source text as the Real6 it stands for: the decimal text
// is read to the nearest double, which is then rounded to a Real6 as the
// design file stores every value. The error says why there is none.
Result<Real6, std::string> Real6FromNumberText(std::string_view text);
// "r6:8A00000000C079": the six bytes in file order, exponent first.
std::string Real6HexText(const Real6& value);
// The shortest plain decimal that Real6FromNumberText reads back to exactly
// these six bytes; the hex form for the few patterns no number gives (a zero
// exponent with other bytes that are not zero).
std::string Real6Text(const Real6& value);

// The whole number k whose Real6 has exactly these bytes, or none. Only
// such values are written as counts, colours and flags in the readable
// records: anything else must be written as raw values to keep its bytes.
std::optional<long long> ExactInteger(const Real6& value);
Real6 IntegerReal6(long long value);

// The face description as the clock reads it.
inline constexpr double kFaceTerminator = 999.0;
inline constexpr std::size_t kRecordHeaderSize = 9;
inline constexpr int kMaxFacePoints = 100;
inline constexpr int kMaxFacePolygons = 20;

// Whether a value ends the description when it stands where a record would
// begin.
bool IsTerminator(const Real6& value);
// The number of values of the record that begins at element start, as the
// clock counts them (an opcode other than 0..4 is the header alone); none
// when the record runs past the end of the values or has a negative point
// or polygon count, so that its length is unknown. start must not hold a
// terminator.
std::optional<std::size_t> FaceRecordLength(std::span<const Real6> values, std::size_t start);

// The value rounded as the clock rounds integer fields: to the nearest,
// an exact half to the even neighbour.
long long RoundField(const Real6& value);

// Whether n has ring positions: 4, 8, 12, 48 or 60.
bool IsRingCopies(long long n);

}  // namespace horalux
