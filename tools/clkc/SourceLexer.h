#pragma once

// The words, numbers and marks of a design source. The source is cut into
// tokens in one pass; the first thing that is no token ends the list with an
// error token at its place, so that the parser meets lexical and grammatical
// mistakes in the order they stand in the file.
//
//   word         ellipse  on-top  hour        letters, digits, _ and -, from a letter
//   number       12  -1.5  .25  1e-3          decimal, read to the nearest double
//   hex integer  0x00FF8000                    in whole-number places only
//   raw real     r6:8A00000000C079            six bytes in file order
//   colour       #FF8000                       red, green, blue
//   string       "station"  "a\"b\x7F"        escapes \" \\ \n \t \r \xHH
//   bytes        <DE AD BE EF>                 hex digits and white space
//   marks        , ( ) { } [ ]
//
// A # starts a comment to the end of the line unless six hex digits follow
// it directly (then it is a colour); // starts one too.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Real6.h"

namespace horalux {

// Lines and columns count from 1; a column counts characters, not bytes.
struct SourcePosition {
  int line = 1;
  int column = 1;
  friend bool operator==(const SourcePosition&, const SourcePosition&) = default;
};

enum class TokenKind {
  Word,
  Number,
  HexInteger,
  RawReal,
  Colour,
  String,
  Bytes,
  Comma,
  LeftParen,
  RightParen,
  LeftBrace,
  RightBrace,
  LeftBracket,
  RightBracket,
  End,
  Error,
};

struct Token {
  TokenKind kind = TokenKind::End;
  SourcePosition where;
  // As written; for an error token, the message.
  std::string text;
  // The bytes of a string or a byte string, the three bytes red, green,
  // blue of a colour.
  std::vector<std::uint8_t> bytes;
  // A raw real.
  Real6 real;
  // A hex integer.
  std::uint64_t integer = 0;
};

// The tokens of source, ending with an End token or, at the first mistake,
// an Error token.
std::vector<Token> Tokenize(std::string_view source);

}  // namespace horalux
