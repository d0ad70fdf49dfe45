#pragma once

// The design source: a clock design written as text, one statement per face
// record, hand and setting, in the words of the face. CompileDesignSource
// turns a source into the bytes of a design file (SourceParser.cpp reads
// it, DesignBuilder.cpp builds the file);
// DecompileDesignFile turns any design file the clock loads into a source
// that compiles back to the same file byte for byte (DecompileDesign.cpp). docs/horalux-clkc.html
// is the reference of the text; the grammar in short:
//
//   clock "name"                       a title; not stored in the file
//   radius R                           design units, more than 0
//   background INDEX | COLOUR          Palette index 0..47, or a Palette colour
//   ellipse X1,Y1 X2,Y2 CLAUSES        face records, in drawing order
//   rectangle X1,Y1 X2,Y2 CLAUSES
//   roundrect X1,Y1 X2,Y2 corner X3,Y3 CLAUSES
//   polyline X,Y ... CLAUSES
//   polygon X,Y ... CLAUSES
//   polygons [X,Y ...] [X,Y ...] ... CLAUSES
//     CLAUSES: pen W [COLOUR]  fill COLOUR  ring N [at A,B] radius R  rotate
//   raw V ...                          description values as they stand
//   terminator V | none                the value after the last record (999)
//   tail V ...                         the values after the terminator
//   hand hour|minute|second [color COLOUR | colorref HEX] [pivot X,Y]
//        points X,Y ... [count V] [extra V ...] [on-top [BYTE]]
//   reserved reference <4 BYTES>       the ignored bytes at file offset 8
//   reserved hands <UP TO 180 BYTES>   the first bytes of the hand block
//   reserved object OBJECT             none | strings ... | list ... | stream <BYTES>
//   shapes [limit N] [delta N] [{ OBJECT ... }]
//   trailing <BYTES>                   bytes after the hand block
//
// Face coordinates are design units from the face centre with y growing
// downwards; hand pivots count y upwards; a hand outline runs from its pivot
// along +x to the tip and gives one side only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "design/ObjectStream.h"
#include "framework/Result.h"
#include "tools/clkc/SourceMessage.h"

namespace horalux {

struct CompiledDesign {
  // The design file, as StoreDesign writes the design, then any trailing
  // bytes.
  std::vector<std::uint8_t> bytes;
  // How many of the 501 description values the face records and the
  // terminator take.
  std::size_t valuesUsed = 0;
  // Mistakes that do not stop the compilation, in source order.
  std::vector<SourceMessage> warnings;
};

// The compiled design, or the mistake that stopped the compilation.
using CompileResult = Result<CompiledDesign, SourceMessage>;

// The longest source that is compiled: far beyond any face, and a bound on
// what a hostile input can cost. A design whose source would be longer is
// not decompiled.
inline constexpr std::size_t kMaxSourceSize = 16 * 1024 * 1024;

// Compiles a source. The bytes are loaded again before they are returned;
// should that fail, the error says "internal error" and has no position.
CompileResult CompileDesignSource(std::string_view source);

struct DecompiledDesign {
  std::string text;
  // As CompiledDesign::valuesUsed; 501 for a description without terminator.
  std::size_t valuesUsed = 0;
};

// The source, or why there is none: the file is not a design the clock
// loads (StreamError::Message() says why), or, internally, the text does not
// compile back to the same bytes.
using DecompileResult = Result<DecompiledDesign, StreamError>;

// Writes the design file `bytes` as a source; name goes into its clock
// statement (the file's name without directory and extension). The text is
// compiled once before it is handed out, and an internal error is returned
// instead should it not give back exactly `bytes`.
DecompileResult DecompileDesignFile(std::span<const std::uint8_t> bytes, std::string_view name);

}  // namespace horalux
