/*
 * Turns the text of a design source into the list of tokens that Tokenize hands out. Run
 * alternates between skipping blanks and comments and reading one token, until an End or Error
 * token closes the list. Next picks the reading method from the first character, and that method
 * consumes the token and checks its spelling, so a mistake comes back as an Error token in place
 * of the one expected. The byte offset and the line and column are shared by all these methods and
 * move together through Advance, one byte at a time.
 */
#include "tools/clkc/SourceLexer.h"

#include <cstddef>
#include <optional>

namespace horalux {

namespace {

// Plain ASCII ranges, so no byte of a multi-byte UTF-8 character counts as a letter, whatever the
// locale.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The hyphen makes on-top one word.
bool IsWordChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_' || c == '-'; }

std::optional<int> HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// A character for a message: itself when printable, its code otherwise.
std::string Shown(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte < 0x7F) return std::string("'") + c + "'";
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0xF];
}

// Whether text is a decimal number: an optional sign, digits with an
// optional fraction (or a fraction alone), an optional exponent.
bool IsDecimal(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // Counts digits on both sides of the point together, so "5." and ".5" pass while a lone "." or
  // "+" fails.
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  // Whatever is left over makes the text no number: "1.2.3" stops at the second point, at 3 of 5
  // characters.
  return i == text.size();
}

class Lexer {
 public:
  explicit Lexer(std::string_view source) : source_(source) {}

  std::vector<Token> Run() {
    std::vector<Token> tokens;
    for (;;) {
      SkipSpaceAndComments();
      Token token = Next();
      const bool last = token.kind == TokenKind::End || token.kind == TokenKind::Error;
      tokens.push_back(std::move(token));
      if (last) return tokens;
    }
  }

 private:
  bool AtEnd() const { return at_ >= source_.size(); }
  // Past the end this gives a zero byte, which is no digit, letter or blank, so look-ahead needs
  // no bounds check. A zero byte in the source looks the same, so only AtEnd tells where the text
  // ends.
  char Peek(std::size_t ahead = 0) const {
    return at_ + ahead < source_.size() ? source_[at_ + ahead] : '\0';
  }

  // The only place where at_ and where_ change. For the two bytes C3 A9 of one accented letter the
  // column grows at C3 and stays at A9.
  void Advance() {
    if (AtEnd()) return;
    const char c = source_[at_++];
    if (c == '\n') {
      ++where_.line;
      where_.column = 1;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      // Continuation bytes of UTF-8 belong to the character before them.
      ++where_.column;
    }
  }

  // Stops before the newline and leaves it to the caller's loop, where Advance counts the line.
  void SkipLine() {
    while (!AtEnd() && Peek() != '\n') Advance();
  }

  // Six hex digits right after a #, not followed by more of a word.
  bool ColourFollows() const {
    // Expects the cursor on the #. "#FF8000," is a colour, while "#FF80001" and "#FF8000-x" start
    // comments because the character after the sixth digit continues a word.
    for (std::size_t k = 1; k <= 6; ++k) {
      if (!HexValue(Peek(k))) return false;
    }
    return !IsWordChar(Peek(7));
  }

  void SkipSpaceAndComments() {
    for (;;) {
      const char c = Peek();
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        Advance();
      } else if (c == '#' && !ColourFollows()) {
        SkipLine();
      } else if (c == '/' && Peek(1) == '/') {
        SkipLine();
      } else {
        return;
      }
    }
  }

  Token Make(TokenKind kind, SourcePosition where, std::string text) const {
    Token token;
    token.kind = kind;
    token.where = where;
    token.text = std::move(text);
    return token;
  }

  Token Error(SourcePosition where, std::string message) const {
    return Make(TokenKind::Error, where, std::move(message));
  }

  Token Next() {
    // Taken before anything is consumed, so a token stands at its first character.
    const SourcePosition start = where_;
    if (AtEnd()) return Make(TokenKind::End, start, "");
    const char c = Peek();
    switch (c) {
      case ',':
        Advance();
        return Make(TokenKind::Comma, start, ",");
      case '(':
        Advance();
        return Make(TokenKind::LeftParen, start, "(");
      case ')':
        Advance();
        return Make(TokenKind::RightParen, start, ")");
      case '{':
        Advance();
        return Make(TokenKind::LeftBrace, start, "{");
      case '}':
        Advance();
        return Make(TokenKind::RightBrace, start, "}");
      case '[':
        Advance();
        return Make(TokenKind::LeftBracket, start, "[");
      case ']':
        Advance();
        return Make(TokenKind::RightBracket, start, "]");
      // Only a # with six hex digits gets here, since SkipSpaceAndComments has taken any other as
      // a comment.
      case '#':
        return ColourToken(start);
      case '"':
        return StringToken(start);
      case '<':
        return BytesToken(start);
      default:
        break;
    }
    if (IsLetter(c) || c == '_') return WordToken(start);
    // A sign or point starts a number only before a digit or point: "-.5" goes to NumberToken, but
    // the - of "-x" is an unexpected character.
    if (IsDigit(c) ||
        ((c == '-' || c == '+' || c == '.') && (IsDigit(Peek(1)) || Peek(1) == '.'))) {
      return NumberToken(start);
    }
    return Error(start, "unexpected character " + Shown(c));
  }

  // Dereferences HexValue unchecked, which relies on ColourFollows having accepted these six
  // digits. The pair "80" becomes 8 * 16 + 0 = 128.
  Token ColourToken(SourcePosition start) {
    Token token = Make(TokenKind::Colour, start, std::string(source_.substr(at_, 7)));
    Advance();
    for (int k = 0; k < 3; ++k) {
      const int high = *HexValue(Peek());
      Advance();
      const int low = *HexValue(Peek());
      Advance();
      token.bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return token;
  }

  Token WordToken(SourcePosition start) {
    const std::size_t first = at_;
    while (IsWordChar(Peek())) Advance();
    std::string word(source_.substr(first, at_ - first));
    // A colon is no word character, so "r6:8A" stops the word right after r6. Without the colon r6
    // stays an ordinary word.
    if (word == "r6" && Peek() == ':') return RawRealToken(start);
    return Make(TokenKind::Word, start, std::move(word));
  }

  Token RawRealToken(SourcePosition start) {
    // Steps back over the r6 that WordToken has consumed, so that the token's text holds the whole
    // spelling.
    const std::size_t first = at_ - 2;
    Advance();  // the colon
    Real6Bytes bytes{};
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      const auto high = HexValue(Peek());
      const auto low = HexValue(Peek(1));
      if (!high || !low) {
        return Error(start, "r6: wants 12 hex digits, the six bytes of the real in file order");
      }
      Advance();
      Advance();
      bytes[k] = static_cast<std::uint8_t>(*high * 16 + *low);
    }
    // A thirteenth digit or a letter directly behind would otherwise begin a separate token.
    if (IsWordChar(Peek())) {
      return Error(start, "r6: wants 12 hex digits, the six bytes of the real in file order");
    }
    Token token = Make(TokenKind::RawReal, start, std::string(source_.substr(first, at_ - first)));
    token.real = Real6(bytes);
    return token;
  }

  Token NumberToken(SourcePosition start) {
    // The number runs as far as anything that could belong to it, so that
    // "3x" or "1.2.3" is one bad number rather than a number and a word.
    const std::size_t first = at_;
    // The first character was checked by Next; taking it here also gives the loop a previous
    // character to look at.
    Advance();
    for (;;) {
      const char c = Peek();
      const char before = source_[at_ - 1];
      // A sign belongs to the number only behind an e, so "1e-3" is one token and "1-3" is the two
      // numbers 1 and -3.
      const bool exponentSign = (c == '-' || c == '+') && (before == 'e' || before == 'E');
      if (!(IsLetter(c) || IsDigit(c) || c == '_' || c == '.' || exponentSign)) break;
      Advance();
    }
    std::string text(source_.substr(first, at_ - first));
    // A bare "0x" and a signed "-0x10" do not enter here and fail IsDecimal below.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
      std::uint64_t value = 0;
      for (std::size_t k = 2; k < text.size(); ++k) {
        const auto digit = HexValue(text[k]);
        if (!digit) return Error(start, "bad hex number '" + text + "'");
        // Sixteen digits fill the 64 bits, so the seventeenth is refused before it could push the
        // first one out. Leading zeros count as digits too.
        if (k >= 2 + 16) return Error(start, "hex number '" + text + "' is too large");
        value = value * 16 + static_cast<std::uint64_t>(*digit);
      }
      Token token = Make(TokenKind::HexInteger, start, std::move(text));
      token.integer = value;
      return token;
    }
    if (!IsDecimal(text)) return Error(start, "bad number '" + text + "'");
    // Only the form has been checked; the token carries the text and no value.
    return Make(TokenKind::Number, start, std::move(text));
  }

  Token StringToken(SourcePosition start) {
    Token token = Make(TokenKind::String, start, "");
    const std::size_t first = at_;
    Advance();
    for (;;) {
      if (AtEnd() || Peek() == '\n') {
        return Error(start, "unterminated string: a string ends with \" on the same line");
      }
      const char c = Peek();
      // The place of this character, so that a bad escape is reported at its backslash and not at
      // the opening quote.
      const SourcePosition here = where_;
      Advance();
      if (c == '"') break;
      if (c != '\\') {
        // Bytes go in unchanged, so a UTF-8 character adds each of its bytes.
        token.bytes.push_back(static_cast<std::uint8_t>(c));
        continue;
      }
      const char e = Peek();
      Advance();
      switch (e) {
        case '"':
        case '\\':
          token.bytes.push_back(static_cast<std::uint8_t>(e));
          break;
        case 'n':
          token.bytes.push_back('\n');
          break;
        case 't':
          token.bytes.push_back('\t');
          break;
        case 'r':
          token.bytes.push_back('\r');
          break;
        case 'x': {
          const auto high = HexValue(Peek());
          // Exactly two digits are taken: "\x7F1" is the byte 7F followed by the character 1.
          const auto low = HexValue(Peek(1));
          if (!high || !low) return Error(here, "\\x in a string wants two hex digits");
          Advance();
          Advance();
          token.bytes.push_back(static_cast<std::uint8_t>(*high * 16 + *low));
          break;
        }
        default:
          return Error(here, "unknown escape \\" + std::string(1, e) +
                                 " in a string (known: \\\" \\\\ \\n \\t \\r \\xHH)");
      }
    }
    // The text keeps quotes and escapes as written, while bytes holds the decoded string.
    token.text = std::string(source_.substr(first, at_ - first));
    return token;
  }

  Token BytesToken(SourcePosition start) {
    Token token = Make(TokenKind::Bytes, start, "");
    Advance();
    // The first digit of a pair waits here across blanks and line ends, so "<D E>" is the one byte
    // DE. If one is still waiting at the '>', the count was odd.
    std::optional<int> high;
    for (;;) {
      if (AtEnd()) return Error(start, "unterminated byte string: no '>' after '<'");
      const char c = Peek();
      const SourcePosition here = where_;
      if (c == '>') {
        if (high) return Error(here, "odd number of hex digits in the byte string");
        Advance();
        break;
      }
      Advance();
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
      const auto digit = HexValue(c);
      if (!digit)
        return Error(here, "expected hex digits or '>' in the byte string, found " + Shown(c));
      if (high) {
        token.bytes.push_back(static_cast<std::uint8_t>(*high * 16 + *digit));
        high.reset();
      } else {
        high = *digit;
      }
    }
    // A short summary stands in for the digits, which keeps messages that quote the token short.
    token.text = "<" + std::to_string(token.bytes.size()) + " bytes>";
    return token;
  }

  // Borrowed, so the source must outlive the Lexer; the tokens own copies of what they keep.
  std::string_view source_;
  std::size_t at_ = 0;
  SourcePosition where_;
};

}  // namespace

std::vector<Token> Tokenize(std::string_view source) { return Lexer(source).Run(); }

}  // namespace horalux
