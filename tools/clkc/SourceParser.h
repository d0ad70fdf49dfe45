#pragma once

// The statements of a design source, read into a DesignSourceModel; the
// grammar is in DesignSource.h. The parser stops at the first mistake and
// reports it with its place; warnings go into the model.

#include <vector>

#include "tools/clkc/DesignSourceModel.h"
#include "tools/clkc/SourceLexer.h"
#include "tools/clkc/SourceMessage.h"

namespace horalux {

Parsed<DesignSourceModel> ParseDesignSource(std::vector<Token> tokens);

}  // namespace horalux
