#pragma once

// The nested stream objects of a design source, written as the file holds
// them (type number first):
//
//   none
//   strings [limit N] [delta N] [duplicates N] { "text" | none ... }
//   list [limit N] [delta N] { OBJECT ... }
//   stream <BYTES>                    one object that the clock's reader takes

#include <cstdint>
#include <vector>

#include "tools/clkc/SourceCursor.h"

namespace horalux {

// One object; depth counts the objects around it (0 for one that stands in
// the design itself).
Parsed<std::vector<std::uint8_t>> ReadStreamObject(SourceCursor& cursor, int depth);

// The design's Shapes list: [limit N] [delta N] [{ OBJECT ... }], after the
// word shapes.
Parsed<std::vector<std::uint8_t>> ReadShapesList(SourceCursor& cursor);

}  // namespace horalux
