/*
 * Takes a source text through tokenizing, parsing and building in turn and hands back the first
 * mistake that stops one of them; the length is checked first, so an oversized text is never
 * tokenized.
 */
#include "tools/clkc/DesignSource.h"

#include <string>

#include "tools/clkc/DesignBuilder.h"
#include "tools/clkc/SourceParser.h"

namespace horalux {

CompileResult CompileDesignSource(std::string_view source) {
  if (source.size() > kMaxSourceSize) {
    return Mistake(std::nullopt, "the source has " + std::to_string(source.size()) +
                                     " bytes, more than the " + std::to_string(kMaxSourceSize) +
                                     " a source may hold");
  }
  auto model = ParseDesignSource(Tokenize(source));
  if (!model) return Fail(model.error());
  return BuildDesign(std::move(model).value());
}

}  // namespace horalux
