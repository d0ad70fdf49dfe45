#pragma once

// The parser's place in the tokens of a design source, and the small things
// it reads there that every statement shares: numbers, points, whole
// numbers in a range, colours, keywords that may stand once. Each read takes
// its tokens or reports what was expected instead.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/DrawingSurface.h"
#include "framework/Real6.h"
#include "tools/clkc/SourceLexer.h"
#include "tools/clkc/SourceMessage.h"

namespace horalux {

using Step = Parsed<void>;
// A point X,Y of the source, as written.
using SourcePoint = std::pair<Real6, Real6>;

// "12:18".
std::string PositionText(SourcePosition where);

class SourceCursor {
 public:
  struct Integer {
    long long value;
    SourcePosition where;
  };

  explicit SourceCursor(std::vector<Token> tokens);

  // The token `ahead` after the current one; at the end, the last token.
  // An error token is handed out like any other, and remembered.
  const Token& Peek(std::size_t ahead = 0);
  // The current token; the cursor moves past it unless it is the last.
  const Token& Take();
  bool PeekWord(std::string_view word);
  bool PeekNumber();
  bool PeekColour();

  // The lexer's mistake once the parser has looked at it, else none. The
  // tokens end at the lexer's first mistake, and whatever the parser
  // concludes from there on follows from that mistake: it is the one to
  // report, so that lexical and grammatical mistakes come in the order they
  // stand in the file.
  std::optional<SourceMessage> LexicalMistake() const;

  // "expected WHAT, found 'thick'", at the current token.
  Failure<SourceMessage> Expected(const std::string& what);
  Step ExpectWord(std::string_view word, std::string_view after);
  Step Expect(TokenKind kind, const std::string& what);
  // The second use of a keyword that stands once in its statement or design
  // is a mistake that names the first; seen keeps the first place.
  Step Once(std::optional<SourcePosition>& seen, const Token& token, std::string_view what);

  Parsed<Real6> Real(std::string_view after);
  // One number or more.
  Parsed<std::vector<Real6>> Reals(std::string_view after);
  Parsed<SourcePoint> Point(std::string_view after);
  // No point or more.
  Parsed<std::vector<SourcePoint>> Points(std::string_view after);
  // A point that has a name in its statement: "the second corner X2,Y2 of
  // the ellipse". When it is missing the message names it, and at the end
  // of the file it stands just after the last thing there was, the line
  // where the point belongs.
  Parsed<SourcePoint> NamedPoint(std::string_view after, const std::string& role);

  Parsed<Integer> WholeNumber(std::string_view after);
  Parsed<Integer> WholeNumberIn(std::string_view after, long long low, long long high,
                                std::string_view what);
  // A colour name, rgb(R, G, B) or #RRGGBB.
  Parsed<ColorRef> Colour(std::string_view after);

 private:
  Failure<SourceMessage> MissingPoint(const std::string& role);
  Parsed<ColorRef> RgbColour();

  std::vector<Token> tokens_;
  std::size_t next_ = 0;
  std::optional<std::size_t> lexicalMistake_;
};

}  // namespace horalux
