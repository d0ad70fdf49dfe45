#pragma once

// The design file of a parsed source: the face description, the hand block
// and the nested objects put together as ClockDesign, stored as the clock
// stores a design, and loaded again as the clock loads it. What only the
// whole design shows (a description that is full, an object that nests too
// deep inside it) is reported at the statement it comes from.

#include "tools/clkc/DesignSource.h"
#include "tools/clkc/DesignSourceModel.h"

namespace horalux {

CompileResult BuildDesign(DesignSourceModel model);

}  // namespace horalux
