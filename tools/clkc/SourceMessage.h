#pragma once

// A mistake or a warning about a design source, and where it stands. Every
// step of the compiler (lexer, parser, builder) reports through it, the
// mistake that stops a step as the error of a Parsed result.

#include <optional>
#include <string>
#include <string_view>

#include "framework/Result.h"
#include "tools/clkc/SourceLexer.h"

namespace horalux {

// Messages about the source as a whole (the design that was built from it)
// have no position.
struct SourceMessage {
  std::optional<SourcePosition> where;
  std::string text;

  // "station.txt:12:18: expected a number after 'pen', found 'thick'";
  // warnings get "warning: " before the text.
  std::string Format(std::string_view fileName, bool warning = false) const;
  friend bool operator==(const SourceMessage&, const SourceMessage&) = default;
};

// What a step of the compiler read, or the mistake that stopped it.
template <typename T>
using Parsed = Result<T, SourceMessage>;

// The mistake at where, on its way into a Parsed result.
inline Failure<SourceMessage> Mistake(std::optional<SourcePosition> where, std::string text) {
  return Fail(SourceMessage{where, std::move(text)});
}

}  // namespace horalux
