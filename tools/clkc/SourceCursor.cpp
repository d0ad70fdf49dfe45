/*
 * Walks a token list from front to back for a parser and turns runs of tokens into numbers, points
 * and colours. The readers look at the next token through Peek and step past it with Take, which
 * moves the shared position next_. On a mismatch they return a message placed at the offending
 * token, in most cases without consuming it. Peek also remembers the first Error token it meets,
 * so that the tokenizer's own message can be fetched through LexicalMistake afterwards.
 */
#include "tools/clkc/SourceCursor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "tools/clkc/SourceFormat.h"

namespace horalux {
namespace {

std::string Describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::End:
      return "the end of the file";
    case TokenKind::String:
      return "the string " + token.text;
    case TokenKind::Bytes:
      return "a byte string";
    default:
      return "'" + token.text + "'";
  }
}

// Anything longer is far outside every range a whole number of the source
// has, and far inside what a long long holds.
constexpr std::size_t kMaxWholeNumberDigits = 12;

}  // namespace

std::string PositionText(SourcePosition where) {
  return std::to_string(where.line) + ":" + std::to_string(where.column);
}

// The list must hold at least one token, since Peek computes size() - 1, which would wrap around
// for an empty one.
SourceCursor::SourceCursor(std::vector<Token> tokens) : tokens_(std::move(tokens)) {
  // Tokenize ends every list with an End or an Error token.
  if (tokens_.empty()) tokens_.push_back(Token{});
}

// Looking past the end gives the last token again, however large ahead is. An Error token is noted
// even when it is only looked at, and the first one noted stays.
const Token& SourceCursor::Peek(std::size_t ahead) {
  const std::size_t at = std::min(next_ + ahead, tokens_.size() - 1);
  if (tokens_[at].kind == TokenKind::Error && !lexicalMistake_) lexicalMistake_ = at;
  return tokens_[at];
}

// The position stops at the last token, so taking that one repeatedly returns it each time. Taking
// moves only next_ and leaves the list alone, so references to tokens obtained earlier stay valid.
const Token& SourceCursor::Take() {
  const Token& token = Peek();
  if (next_ + 1 < tokens_.size()) ++next_;
  return token;
}

bool SourceCursor::PeekWord(std::string_view word) {
  const Token& token = Peek();
  return token.kind == TokenKind::Word && token.text == word;
}

bool SourceCursor::PeekNumber() {
  const TokenKind kind = Peek().kind;
  return kind == TokenKind::Number || kind == TokenKind::RawReal;
}

// A word that is no known colour name answers false instead of being a mistake, which lets a
// caller treat a colour as optional and read the word as something else.
bool SourceCursor::PeekColour() {
  const Token& token = Peek();
  if (token.kind == TokenKind::Colour) return true;
  return token.kind == TokenKind::Word && (token.text == "rgb" || ColourByName(token.text));
}

std::optional<SourceMessage> SourceCursor::LexicalMistake() const {
  if (!lexicalMistake_) return std::nullopt;
  const Token& token = tokens_[*lexicalMistake_];
  return SourceMessage{token.where, token.text};
}

Failure<SourceMessage> SourceCursor::Expected(const std::string& what) {
  const Token& token = Peek();
  return Mistake(token.where, "expected " + what + ", found " + Describe(token));
}

Step SourceCursor::ExpectWord(std::string_view word, std::string_view after) {
  if (!PeekWord(word)) {
    return Expected("'" + std::string(word) + "' after '" + std::string(after) + "'");
  }
  Take();
  return {};
}

Step SourceCursor::Expect(TokenKind kind, const std::string& what) {
  if (Peek().kind != kind) return Expected(what);
  Take();
  return {};
}

// The first call stores the token's position in seen; a later call with the same seen fails at the
// new token and cites the stored place.
Step SourceCursor::Once(std::optional<SourcePosition>& seen, const Token& token,
                        std::string_view what) {
  if (seen) {
    return Mistake(token.where,
                   std::string(what) + " is given twice (first at " + PositionText(*seen) + ")");
  }
  seen = token.where;
  return {};
}

Parsed<Real6> SourceCursor::Real(std::string_view after) {
  const Token& token = Peek();
  if (token.kind == TokenKind::RawReal) return Take().real;
  if (token.kind != TokenKind::Number) {
    return Expected("a number after '" + std::string(after) + "'");
  }
  // The conversion comes before Take, so a number that cannot be represented is reported while it
  // is still the next token.
  auto real = Real6FromNumberText(token.text);
  if (!real) return Mistake(token.where, real.error());
  Take();
  return *real;
}

// The loop body runs before the test, so at least one value is required; Points, in contrast,
// returns an empty list when no number follows.
Parsed<std::vector<Real6>> SourceCursor::Reals(std::string_view after) {
  std::vector<Real6> values;
  do {
    auto value = Real(after);
    if (!value) return Fail(value.error());
    values.push_back(*value);
  } while (PeekNumber());
  return values;
}

Parsed<SourcePoint> SourceCursor::Point(std::string_view after) {
  const auto x = Real(after);
  if (!x) return Fail(x.error());
  if (Peek().kind != TokenKind::Comma) return Expected("',' between the x and y of a point");
  Take();
  const auto y = Real(after);
  if (!y) return Fail(y.error());
  return SourcePoint{*x, *y};
}

Parsed<std::vector<SourcePoint>> SourceCursor::Points(std::string_view after) {
  std::vector<SourcePoint> points;
  while (PeekNumber()) {
    auto point = Point(after);
    if (!point) return Fail(point.error());
    points.push_back(*point);
  }
  return points;
}

// Checking for a number first lets the message name the role of the missing point, where Point
// would only ask for a number.
Parsed<SourcePoint> SourceCursor::NamedPoint(std::string_view after, const std::string& role) {
  if (!PeekNumber()) return MissingPoint(role);
  return Point(after);
}

// At the end of the source the mistake is placed just behind the last token instead of at the End
// token, which may stand lines further down. If that last token is 20 at column 8, the column
// reported is 8 + 2 = 10.
Failure<SourceMessage> SourceCursor::MissingPoint(const std::string& role) {
  const Token& token = Peek();
  if (token.kind != TokenKind::End || next_ == 0) return Expected(role);
  const Token& last = tokens_[next_ - 1];
  SourcePosition where = last.where;
  where.column += static_cast<int>(last.text.size());
  return Mistake(where, "expected " + role + ", found " + Describe(token));
}

// Accepts a hex integer or a Number token made up of digits and signs only; 1.5 is refused for its
// point. Every refusal leaves the token in place.
Parsed<SourceCursor::Integer> SourceCursor::WholeNumber(std::string_view after) {
  const Token& token = Peek();
  if (token.kind == TokenKind::HexInteger) {
    if (token.integer > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) {
      return Mistake(token.where, "the number " + token.text + " is too large");
    }
    Take();
    return Integer{static_cast<long long>(token.integer), token.where};
  }
  const bool whole = token.kind == TokenKind::Number &&
                     std::all_of(token.text.begin(), token.text.end(), [](char c) {
                       return (c >= '0' && c <= '9') || c == '-' || c == '+';
                     });
  if (!whole) return Expected("a whole number after '" + std::string(after) + "'");
  // The length counts a sign and leading zeros too. Twelve characters give at most 999999999999,
  // so the conversion below cannot overflow.
  if (token.text.size() > kMaxWholeNumberDigits) {
    return Mistake(token.where, "the number " + token.text + " is too large");
  }
  // The lexer has checked the form: a sign at most, then digits.
  std::string_view digits = token.text;
  // std::from_chars takes a minus sign but no plus, so +12 has to be passed on as 12.
  if (digits.front() == '+') digits.remove_prefix(1);
  long long value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) {
    return Expected("a whole number after '" + std::string(after) + "'");
  }
  Take();
  return Integer{value, token.where};
}

// Both bounds are inclusive. The number has already been taken when the range is checked, so the
// mistake uses the position kept in the Integer.
Parsed<SourceCursor::Integer> SourceCursor::WholeNumberIn(std::string_view after, long long low,
                                                          long long high, std::string_view what) {
  const auto n = WholeNumber(after);
  if (!n) return n;
  if (n->value < low || n->value > high) {
    return Mistake(n->where, std::string(what) + " " + std::to_string(n->value) + " is outside " +
                                 std::to_string(low) + ".." + std::to_string(high));
  }
  return n;
}

Parsed<ColorRef> SourceCursor::Colour(std::string_view after) {
  const Token& token = Peek();
  if (token.kind == TokenKind::Colour) {
    Take();
    return Rgb(token.bytes[0], token.bytes[1], token.bytes[2]);
  }
  if (token.kind != TokenKind::Word) {
    return Expected("a colour after '" + std::string(after) +
                    "' (a name, rgb(R, G, B) or #RRGGBB)");
  }
  // This test must precede the name lookup, because rgb opens a longer form and RgbColour expects
  // the word to be still untaken.
  if (token.text == "rgb") return RgbColour();
  const std::optional<ColorRef> named = ColourByName(token.text);
  if (!named) return Mistake(token.where, "unknown colour '" + token.text + "'");
  Take();
  return *named;
}

// Takes the next token unchecked, so the caller must have seen the word rgb there.
Parsed<ColorRef> SourceCursor::RgbColour() {
  Take();
  if (auto open = Expect(TokenKind::LeftParen, "'(' after 'rgb'"); !open) {
    return Fail(open.error());
  }
  std::array<int, 3> c{};
  for (std::size_t k = 0; k < c.size(); ++k) {
    if (k > 0) {
      auto comma = Expect(TokenKind::Comma, "',' between the components of rgb(R, G, B)");
      if (!comma) return Fail(comma.error());
    }
    const auto component = WholeNumberIn("rgb", 0, 255, "colour component");
    if (!component) return Fail(component.error());
    // The range check has limited the value to 0..255, so narrowing it to int loses nothing.
    c[k] = static_cast<int>(component->value);
  }
  auto close = Expect(TokenKind::RightParen, "')' after the blue component of rgb(R, G, B)");
  if (!close) return Fail(close.error());
  return Rgb(c[0], c[1], c[2]);
}

}  // namespace horalux
