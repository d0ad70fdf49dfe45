#include "tools/clkc/DesignSource.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "design/ClockDesign.h"
#include "design/LittleEndian.h"
#include "design/ObjectList.h"
#include "design/Palette.h"
#include "design/StringList.h"
#include "tools/clkc/SourceFormat.h"

namespace horalux {

std::string SourceMessage::Format(std::string_view fileName, bool warning) const {
  std::string line(fileName);
  if (where) line += ":" + std::to_string(where->line) + ":" + std::to_string(where->column);
  line += ": ";
  if (warning) line += "warning: ";
  return line + text;
}

namespace {

constexpr std::size_t kHandReservedSize = HandBlockLayout::Reserved.size;

// The statement words; a word that is none of these where a colour may
// stand is taken for a misspelt colour.
constexpr std::array<std::string_view, 16> kStatementWords = {
    "clock",    "radius",   "background", "ellipse", "rectangle",  "roundrect",
    "polyline", "polygon",  "polygons",   "raw",     "terminator", "tail",
    "hand",     "reserved", "shapes",     "trailing"};
constexpr std::array<std::string_view, 4> kShapeClauseWords = {"pen", "fill", "ring", "rotate"};

bool IsStatementWord(std::string_view word) {
  return std::find(kStatementWords.begin(), kStatementWords.end(), word) != kStatementWords.end();
}

// The parser's way out of a statement at its first mistake; it never
// leaves this file.
struct ParseFailure {
  SourceMessage message;
};

[[noreturn]] void Fail(SourcePosition where, std::string text) {
  throw ParseFailure{SourceMessage{where, std::move(text)}};
}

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

std::string PositionText(SourcePosition where) {
  return std::to_string(where.line) + ":" + std::to_string(where.column);
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) { AppendLittleEndian(out, value); }

void PutReal(std::span<std::uint8_t> out, std::size_t offset, const Real6& value) {
  std::copy(value.Bytes().begin(), value.Bytes().end(),
            out.begin() + static_cast<std::ptrdiff_t>(offset));
}

// One face record as the source gives it: its values, and where it stands.
struct RecordSource {
  SourcePosition where;
  std::string name;  // "ellipse", "raw record"
  std::vector<Real6> values;
};

struct HandSource {
  std::optional<SourcePosition> where;
  ColorRef colour = 0;
  Real6 pivotX;
  Real6 pivotY;
  std::vector<std::pair<Real6, Real6>> points;
  std::optional<Real6> count;
  std::vector<Real6> extra;
  std::uint8_t onTop = 0;
};

// A nested stream object as the file holds it (type number first), and
// where its statement stands.
struct ObjectSource {
  SourcePosition where;
  std::vector<std::uint8_t> bytes;
};

struct ShapeClauses {
  std::optional<Real6> penWidth;
  ColorRef penColour = 0;
  std::optional<ColorRef> fill;
  std::optional<long long> ring;
  Real6 ringX;
  Real6 ringY;
  Real6 ringRadius;
  bool rotate = false;
};

struct DesignSourceModel {
  std::optional<Real6> radius;
  std::int16_t background = 0;
  ReservedReferenceBytes reference{};
  std::array<std::uint8_t, kHandReservedSize> handReserved{};
  std::optional<ObjectSource> reservedObject;
  std::optional<ObjectSource> shapes;
  std::vector<RecordSource> records;
  // None for `terminator none`.
  std::optional<Real6> terminator = IntegerReal6(999);
  std::vector<Real6> tail;
  std::optional<SourcePosition> tailWhere;
  std::array<HandSource, 3> hands;
  std::vector<std::uint8_t> trailing;
  std::vector<SourceMessage> warnings;
  SourcePosition end;
};

class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  DesignSourceModel Parse() {
    while (Peek().kind != TokenKind::End) Statement();
    model_.end = Peek().where;
    if (!model_.radius) {
      Fail(model_.end, "missing 'radius': every design needs its radius, e.g. radius 100");
    }
    for (std::size_t h = 0; h < kHandNames.size(); ++h) {
      if (!model_.hands[h].where) {
        Fail(model_.end, "missing 'hand " + std::string(kHandNames[h]) +
                             "': a design has an hour, a minute and a second hand");
      }
    }
    return std::move(model_);
  }

 private:
  // Tokens

  const Token& Peek(std::size_t ahead = 0) {
    const std::size_t at = std::min(next_ + ahead, tokens_.size() - 1);
    const Token& token = tokens_[at];
    if (token.kind == TokenKind::Error) Fail(token.where, token.text);
    return token;
  }
  const Token& Take() {
    const Token& token = Peek();
    if (next_ + 1 < tokens_.size()) ++next_;
    return token;
  }
  bool PeekWord(std::string_view word) {
    const Token& token = Peek();
    return token.kind == TokenKind::Word && token.text == word;
  }
  bool PeekNumber() {
    const TokenKind kind = Peek().kind;
    return kind == TokenKind::Number || kind == TokenKind::RawReal;
  }
  [[noreturn]] void Expected(std::string what) {
    const Token& token = Peek();
    Fail(token.where, "expected " + what + ", found " + Describe(token));
  }
  void ExpectWord(std::string_view word, std::string_view after) {
    if (!PeekWord(word)) Expected("'" + std::string(word) + "' after '" + std::string(after) + "'");
    Take();
  }
  void Expect(TokenKind kind, std::string what) {
    if (Peek().kind != kind) Expected(std::move(what));
    Take();
  }

  // Values

  Real6 Real(std::string_view after) {
    const Token& token = Peek();
    if (token.kind == TokenKind::RawReal) return Take().real;
    if (token.kind != TokenKind::Number) Expected("a number after '" + std::string(after) + "'");
    auto real = Real6FromNumberText(token.text);
    if (!real) Fail(token.where, real.error());
    Take();
    return *real;
  }

  std::vector<Real6> Reals(std::string_view after) {
    std::vector<Real6> values;
    values.push_back(Real(after));
    while (PeekNumber()) values.push_back(Real(after));
    return values;
  }

  std::pair<Real6, Real6> Point(std::string_view after) {
    const Real6 x = Real(after);
    if (Peek().kind != TokenKind::Comma) Expected("',' between the x and y of a point");
    Take();
    const Real6 y = Real(after);
    return {x, y};
  }

  struct Integer {
    long long value;
    SourcePosition where;
  };

  Integer WholeNumber(std::string_view after) {
    const Token& token = Peek();
    if (token.kind == TokenKind::HexInteger) {
      if (token.integer > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) {
        Fail(token.where, "the number " + token.text + " is too large");
      }
      Take();
      return {static_cast<long long>(token.integer), token.where};
    }
    const bool whole = token.kind == TokenKind::Number &&
                       std::all_of(token.text.begin(), token.text.end(), [](char c) {
                         return (c >= '0' && c <= '9') || c == '-' || c == '+';
                       });
    if (!whole) Expected("a whole number after '" + std::string(after) + "'");
    // Anything longer is far outside every range a whole number here has.
    if (token.text.size() > 12) Fail(token.where, "the number " + token.text + " is too large");
    Take();
    return {std::stoll(token.text), token.where};
  }

  Integer WholeNumberIn(std::string_view after, long long low, long long high,
                        std::string_view what) {
    const Integer n = WholeNumber(after);
    if (n.value < low || n.value > high) {
      Fail(n.where, std::string(what) + " " + std::to_string(n.value) + " is outside " +
                        std::to_string(low) + ".." + std::to_string(high));
    }
    return n;
  }

  bool PeekColour() {
    const Token& token = Peek();
    if (token.kind == TokenKind::Colour) return true;
    return token.kind == TokenKind::Word && (token.text == "rgb" || ColourByName(token.text));
  }

  ColorRef Colour(std::string_view after) {
    const Token& token = Peek();
    if (token.kind == TokenKind::Colour) {
      Take();
      return Rgb(token.bytes[0], token.bytes[1], token.bytes[2]);
    }
    if (token.kind != TokenKind::Word) {
      Expected("a colour after '" + std::string(after) + "' (a name, rgb(R, G, B) or #RRGGBB)");
    }
    if (token.text == "rgb") {
      Take();
      Expect(TokenKind::LeftParen, "'(' after 'rgb'");
      std::array<int, 3> c{};
      for (std::size_t k = 0; k < c.size(); ++k) {
        if (k > 0) Expect(TokenKind::Comma, "',' between the components of rgb(R, G, B)");
        c[k] = static_cast<int>(WholeNumberIn("rgb", 0, 255, "colour component").value);
      }
      Expect(TokenKind::RightParen, "')' after the blue component of rgb(R, G, B)");
      return Rgb(c[0], c[1], c[2]);
    }
    const std::optional<ColorRef> named = ColourByName(token.text);
    if (!named) Fail(token.where, "unknown colour '" + token.text + "'");
    Take();
    return *named;
  }

  void Once(std::optional<SourcePosition>& seen, const Token& token, std::string_view what) {
    if (seen) {
      Fail(token.where,
           std::string(what) + " is given twice (first at " + PositionText(*seen) + ")");
    }
    seen = token.where;
  }

  // Statements

  void Statement() {
    const Token& token = Peek();
    if (token.kind != TokenKind::Word) {
      Expected("a statement (radius, background, a shape, hand, ...)");
    }
    const std::string word = token.text;
    if (word == "ellipse" || word == "rectangle" || word == "roundrect" || word == "polyline" ||
        word == "polygon" || word == "polygons") {
      ShapeStatement();
    } else if (word == "raw") {
      RawStatement();
    } else if (word == "clock") {
      Once(clockSeen_, Take(), "'clock'");
      if (Peek().kind != TokenKind::String) Expected("the clock's name as a string after 'clock'");
      Take();
    } else if (word == "radius") {
      Once(radiusSeen_, Take(), "'radius'");
      const SourcePosition at = Peek().where;
      const Real6 radius = Real("radius");
      if (!(radius.ToDouble() > 0.0)) {
        Fail(at, "the radius must be more than 0, found " + Real6Text(radius));
      }
      model_.radius = radius;
    } else if (word == "background") {
      BackgroundStatement();
    } else if (word == "terminator") {
      Once(terminatorSeen_, Take(), "'terminator'");
      if (PeekWord("none")) {
        Take();
        model_.terminator.reset();
      } else {
        const SourcePosition at = Peek().where;
        const Real6 value = Real("terminator");
        if (!IsTerminator(value)) {
          Fail(at, "a terminator is 999 or more, found " + Real6Text(value));
        }
        model_.terminator = value;
      }
    } else if (word == "tail") {
      Once(tailSeen_, Take(), "'tail'");
      model_.tailWhere = tailSeen_;
      model_.tail = Reals("tail");
    } else if (word == "hand") {
      HandStatement();
    } else if (word == "reserved") {
      ReservedStatement();
    } else if (word == "shapes") {
      ShapesStatement();
    } else if (word == "trailing") {
      Once(trailingSeen_, Take(), "'trailing'");
      if (Peek().kind != TokenKind::Bytes) Expected("a byte string <...> after 'trailing'");
      model_.trailing = Take().bytes;
    } else {
      Fail(token.where, "unknown keyword '" + word + "'");
    }
  }

  void BackgroundStatement() {
    Once(backgroundSeen_, Take(), "'background'");
    if (PeekColour() || (Peek().kind == TokenKind::Word && !IsStatementWord(Peek().text))) {
      const SourcePosition at = Peek().where;
      const ColorRef colour = Colour("background");
      const auto& palette = Palette();
      const auto found = std::find(palette.begin(), palette.end(), colour);
      if (found == palette.end()) {
        Fail(at, "no Palette colour is " + HexColourText(colour) +
                     "; give a Palette index 0..47 or one of its colours");
      }
      model_.background = static_cast<std::int16_t>(found - palette.begin());
      return;
    }
    model_.background = static_cast<std::int16_t>(
        WholeNumberIn("background", 0, kBackgroundIndexCount - 1, "Palette index").value);
  }

  void CheckRecordOrder(const Token& token) {
    if (terminatorSeen_ || tailSeen_) {
      Fail(token.where, "face records must come before 'terminator' and 'tail'");
    }
  }

  void RawStatement() {
    const Token& keyword = Take();
    CheckRecordOrder(keyword);
    model_.records.push_back(RecordSource{keyword.where, "raw record", Reals("raw")});
  }

  ShapeClauses Clauses(std::string_view shape, bool mayRotate) {
    ShapeClauses clauses;
    std::optional<SourcePosition> pen, fill, ring, rotate;
    for (;;) {
      const Token& token = Peek();
      if (token.kind != TokenKind::Word) return clauses;
      if (token.text == "pen") {
        Once(pen, Take(), "'pen'");
        const SourcePosition widthAt = Peek().where;
        clauses.penWidth = Real("pen");
        if (!clauses.penWidth->IsZero() && RoundField(*clauses.penWidth) == 0) {
          model_.warnings.push_back(SourceMessage{
              widthAt, "pen " + Real6Text(*clauses.penWidth) +
                           " draws no outline: the clock rounds the width in design units, and "
                           "widths of 0.5 or less round to 0"});
        }
        if (PeekColour() || (Peek().kind == TokenKind::Word && !IsStatementWord(Peek().text) &&
                             std::find(kShapeClauseWords.begin(), kShapeClauseWords.end(),
                                       Peek().text) == kShapeClauseWords.end())) {
          clauses.penColour = Colour("pen");
        }
      } else if (token.text == "fill") {
        Once(fill, Take(), "'fill'");
        clauses.fill = Colour("fill");
      } else if (token.text == "ring") {
        Once(ring, Take(), "'ring'");
        const Integer n = WholeNumber("ring");
        if (n.value != 0 && !IsRingCopies(n.value)) {
          Fail(n.where, "ring count " + std::to_string(n.value) +
                            ": a ring has 4, 8, 12, 48 or 60 copies (0 for none)");
        }
        clauses.ring = n.value;
        if (n.value != 0) {
          if (PeekWord("at")) {
            Take();
            std::tie(clauses.ringX, clauses.ringY) = Point("at");
          }
          ExpectWord("radius", "ring " + std::to_string(n.value) + " [at A,B]");
          clauses.ringRadius = Real("radius");
        } else if (PeekWord("at")) {
          Fail(Peek().where, "a ring of 0 copies is no ring and takes no 'at' or 'radius'");
        }
      } else if (token.text == "rotate") {
        if (!mayRotate) {
          Fail(token.where, "'rotate' turns ring copies of polylines and polygons only, not of a " +
                                std::string(shape));
        }
        Once(rotate, Take(), "'rotate'");
        clauses.rotate = true;
      } else {
        return clauses;
      }
    }
  }

  static void PutHeader(std::vector<Real6>& values, long long opcode, const ShapeClauses& c) {
    values.push_back(IntegerReal6(opcode));
    values.push_back(c.penWidth.value_or(Real6()));
    for (int component : {RedOf(c.penColour), GreenOf(c.penColour), BlueOf(c.penColour)}) {
      values.push_back(IntegerReal6(component));
    }
    const ColorRef brush = c.fill.value_or(0);
    for (int component : {RedOf(brush), GreenOf(brush), BlueOf(brush)}) {
      values.push_back(IntegerReal6(component));
    }
    values.push_back(IntegerReal6(c.fill ? 1 : 0));
  }

  static void PutRing(std::vector<Real6>& values, const ShapeClauses& c) {
    const long long n = c.ring.value_or(0);
    values.push_back(IntegerReal6(n));
    if (n != 0) {
      values.push_back(c.ringX);
      values.push_back(c.ringY);
      values.push_back(c.ringRadius);
    }
  }

  std::vector<std::pair<Real6, Real6>> Points(std::string_view after) {
    std::vector<std::pair<Real6, Real6>> points;
    while (PeekNumber()) points.push_back(Point(after));
    return points;
  }

  void ShapeStatement() {
    const Token& keyword = Take();
    CheckRecordOrder(keyword);
    const std::string shape = keyword.text;
    RecordSource record{keyword.where, shape, {}};
    std::vector<Real6>& v = record.values;

    if (shape == "ellipse" || shape == "rectangle" || shape == "roundrect") {
      const auto first = Point(shape);
      const auto second = Point(shape);
      std::optional<std::pair<Real6, Real6>> corner;
      if (shape == "roundrect") {
        ExpectWord("corner", "the two corners of a roundrect");
        corner = Point("corner");
      }
      const ShapeClauses c = Clauses(shape, false);
      PutHeader(v, shape == "ellipse" ? 0 : shape == "rectangle" ? 1 : 2, c);
      for (const auto& point : {first, second}) {
        v.push_back(point.first);
        v.push_back(point.second);
      }
      if (corner) {
        v.push_back(corner->first);
        v.push_back(corner->second);
      }
      PutRing(v, c);
    } else if (shape == "polyline" || shape == "polygon") {
      const auto points = Points(shape);
      if (points.empty() || points.size() > static_cast<std::size_t>(kMaxFacePoints)) {
        Fail(keyword.where, "a " + shape + " has 1 to " + std::to_string(kMaxFacePoints) +
                                " points, this one has " + std::to_string(points.size()));
      }
      const ShapeClauses c = Clauses(shape, true);
      const auto count = static_cast<long long>(points.size());
      PutHeader(v, shape == "polyline" ? 3 : 4, c);
      if (shape == "polygon") {
        v.push_back(IntegerReal6(1));
        v.push_back(IntegerReal6(count));
      }
      v.push_back(IntegerReal6(count));
      for (const auto& [x, y] : points) {
        v.push_back(x);
        v.push_back(y);
      }
      v.push_back(IntegerReal6(c.rotate ? 1 : 0));
      PutRing(v, c);
    } else {
      std::vector<std::vector<std::pair<Real6, Real6>>> polygons;
      if (Peek().kind != TokenKind::LeftBracket) Expected("'[' and the first polygon's points");
      while (Peek().kind == TokenKind::LeftBracket) {
        Take();
        polygons.push_back(Points("["));
        Expect(TokenKind::RightBracket, "']' or another point of the polygon");
      }
      std::size_t total = 0;
      for (const auto& polygon : polygons) total += polygon.size();
      if (polygons.size() > static_cast<std::size_t>(kMaxFacePolygons)) {
        Fail(keyword.where, "polygons holds 1 to " + std::to_string(kMaxFacePolygons) +
                                " polygons, this one has " + std::to_string(polygons.size()));
      }
      if (total == 0 || total > static_cast<std::size_t>(kMaxFacePoints)) {
        Fail(keyword.where, "polygons have 1 to " + std::to_string(kMaxFacePoints) +
                                " points in all, these have " + std::to_string(total));
      }
      const ShapeClauses c = Clauses(shape, true);
      PutHeader(v, 4, c);
      v.push_back(IntegerReal6(static_cast<long long>(polygons.size())));
      for (const auto& polygon : polygons) {
        v.push_back(IntegerReal6(static_cast<long long>(polygon.size())));
      }
      v.push_back(IntegerReal6(static_cast<long long>(total)));
      for (const auto& polygon : polygons) {
        for (const auto& [x, y] : polygon) {
          v.push_back(x);
          v.push_back(y);
        }
      }
      v.push_back(IntegerReal6(c.rotate ? 1 : 0));
      PutRing(v, c);
    }
    model_.records.push_back(std::move(record));
  }

  void HandStatement() {
    const Token& keyword = Take();
    const Token& which = Peek();
    const auto found = std::find(kHandNames.begin(), kHandNames.end(), which.text);
    if (which.kind != TokenKind::Word || found == kHandNames.end()) {
      Expected("hour, minute or second after 'hand'");
    }
    Take();
    const auto h = static_cast<std::size_t>(found - kHandNames.begin());
    const std::string name(kHandNames[h]);
    HandSource& hand = model_.hands[h];
    if (hand.where) {
      Fail(keyword.where,
           "hand " + name + " is given twice (first at " + PositionText(*hand.where) + ")");
    }
    hand.where = keyword.where;

    std::optional<SourcePosition> colour, pivot, points, count, extra, onTop;
    SourcePosition lastPoint;
    SourcePosition countAt, extraAt;
    for (;;) {
      const Token& token = Peek();
      if (token.kind != TokenKind::Word) break;
      if (token.text == "color" || token.text == "colour" || token.text == "colorref" ||
          token.text == "colourref") {
        const bool raw = token.text.ends_with("ref");
        Once(colour, Take(), "the colour of hand " + name);
        if (raw) {
          hand.colour =
              static_cast<ColorRef>(WholeNumberIn("colorref", 0, 0xFFFFFFFF, "colorref").value);
        } else {
          hand.colour = Colour("color");
        }
      } else if (token.text == "pivot") {
        Once(pivot, Take(), "'pivot'");
        std::tie(hand.pivotX, hand.pivotY) = Point("pivot");
      } else if (token.text == "points") {
        Once(points, Take(), "'points'");
        while (PeekNumber()) {
          lastPoint = Peek().where;
          hand.points.push_back(Point("points"));
        }
        if (hand.points.empty()) Expected("the points of hand " + name + " after 'points'");
      } else if (token.text == "count") {
        Once(count, Take(), "'count'");
        countAt = Peek().where;
        hand.count = Real("count");
      } else if (token.text == "extra") {
        Once(extra, Take(), "'extra'");
        extraAt = Peek().where;
        hand.extra = Reals("extra");
      } else if (token.text == "on-top") {
        if (h != 2) Fail(token.where, "only the second hand can be drawn on top ('on-top')");
        Once(onTop, Take(), "'on-top'");
        hand.onTop = 1;
        if (Peek().kind == TokenKind::Number || Peek().kind == TokenKind::HexInteger) {
          hand.onTop =
              static_cast<std::uint8_t>(WholeNumberIn("on-top", 1, 255, "the on-top byte").value);
        }
      } else {
        break;
      }
    }

    if (!points) Fail(keyword.where, "hand " + name + " needs its outline: points X,Y ...");
    const std::size_t u = hand.points.size();
    if (u > static_cast<std::size_t>(kMaxHandPoints)) {
      Fail(*points, "the " + name + " hand has " + std::to_string(u) + " points; a hand has 1 to " +
                        std::to_string(kMaxHandPoints));
    }
    if (hand.count && RoundField(*hand.count) != static_cast<long long>(u)) {
      Fail(countAt, "count " + Real6Text(*hand.count) + " rounds to " +
                        std::to_string(RoundField(*hand.count)) + ", but the " + name +
                        " hand has " + std::to_string(u) + " points");
    }
    const std::size_t room = kHandOutlineSize - 1 - 2 * u;
    if (hand.extra.size() > room) {
      Fail(extraAt, "the " + name + " hand has room for " + std::to_string(room) +
                        " extra values after its " + std::to_string(u) + " points, not " +
                        std::to_string(hand.extra.size()));
    }
    if (!hand.points.back().second.IsZero()) {
      model_.warnings.push_back(SourceMessage{
          lastPoint, "the tip of the " + name +
                         " hand (its last point) should lie on the axis, "
                         "y = 0; the clock puts the mirror of this point in its place"});
    }
  }

  void ReservedStatement() {
    const Token& keyword = Take();
    const Token& which = Peek();
    if (which.kind != TokenKind::Word ||
        (which.text != "reference" && which.text != "hands" && which.text != "object")) {
      Expected("reference, hands or object after 'reserved'");
    }
    const std::string part = Take().text;
    if (part == "reference") {
      Once(referenceSeen_, keyword, "'reserved reference'");
      const Token& bytes = Peek();
      if (bytes.kind != TokenKind::Bytes)
        Expected("a byte string <...> after 'reserved reference'");
      if (bytes.bytes.size() != model_.reference.size()) {
        Fail(bytes.where, "reserved reference wants exactly 4 bytes, found " +
                              std::to_string(bytes.bytes.size()));
      }
      std::copy(bytes.bytes.begin(), bytes.bytes.end(), model_.reference.begin());
      Take();
    } else if (part == "hands") {
      Once(handsSeen_, keyword, "'reserved hands'");
      const Token& bytes = Peek();
      if (bytes.kind != TokenKind::Bytes) Expected("a byte string <...> after 'reserved hands'");
      if (bytes.bytes.size() > kHandReservedSize) {
        Fail(bytes.where, "reserved hands holds at most " + std::to_string(kHandReservedSize) +
                              " bytes, found " + std::to_string(bytes.bytes.size()));
      }
      std::copy(bytes.bytes.begin(), bytes.bytes.end(), model_.handReserved.begin());
      Take();
    } else {
      Once(objectSeen_, keyword, "'reserved object'");
      // Checked before the bytes are read, which would name a lesser fault.
      if (PeekWord("stream") && Peek(1).kind == TokenKind::Bytes) {
        const std::vector<std::uint8_t>& bytes = Peek(1).bytes;
        if (bytes.size() >= 2 && bytes[0] == (ClockDesign::kStreamType & 0xFF) &&
            bytes[1] == (ClockDesign::kStreamType >> 8)) {
          Fail(Peek().where,
               "the reserved object cannot be a clock design: the clock refuses such a file");
        }
      }
      model_.reservedObject = ObjectSource{keyword.where, StreamObject(0)};
    }
  }

  std::int16_t ListField(std::optional<SourcePosition>& seen, std::string_view name) {
    Once(seen, Take(), "'" + std::string(name) + "'");
    return static_cast<std::int16_t>(WholeNumberIn(name, std::numeric_limits<std::int16_t>::min(),
                                                   std::numeric_limits<std::int16_t>::max(), name)
                                         .value);
  }

  static void PutListHeader(std::vector<std::uint8_t>& out, std::size_t count, std::int16_t limit,
                            std::int16_t delta) {
    PutU16(out, static_cast<std::uint16_t>(count));
    PutU16(out, static_cast<std::uint16_t>(limit));
    PutU16(out, static_cast<std::uint16_t>(delta));
  }

  // The items of an object list between braces, each a stream object.
  std::vector<std::uint8_t> ListItems(int depth, std::size_t& count) {
    Expect(TokenKind::LeftBrace, "'{' and the items of the list");
    std::vector<std::uint8_t> items;
    count = 0;
    while (Peek().kind != TokenKind::RightBrace) {
      const Token& token = Peek();
      if (count == static_cast<std::size_t>(kMaxListCount)) {
        Fail(token.where, "a list holds at most " + std::to_string(kMaxListCount) + " items");
      }
      const std::vector<std::uint8_t> item = StreamObject(depth + 1);
      items.insert(items.end(), item.begin(), item.end());
      ++count;
    }
    Take();
    return items;
  }

  // One object: none, strings, list or stream, as the file holds it.
  std::vector<std::uint8_t> StreamObject(int depth) {
    const Token& token = Peek();
    std::vector<std::uint8_t> out;
    if (token.kind == TokenKind::Word && token.text == "none") {
      Take();
      PutU16(out, 0);
      return out;
    }
    // The reader counts the design around the object as a level too; no
    // object takes no level.
    if (depth + 1 >= kMaxStreamNesting) {
      Fail(token.where, "objects nest at most " + std::to_string(kMaxStreamNesting - 1) +
                            " deep inside a design");
    }
    if (token.kind == TokenKind::Word && token.text == "stream") {
      Take();
      const Token& bytes = Peek();
      if (bytes.kind != TokenKind::Bytes) Expected("a byte string <...> after 'stream'");
      CheckStream(bytes);
      Take();
      return bytes.bytes;
    }
    if (token.kind == TokenKind::Word && (token.text == "strings" || token.text == "list")) {
      const bool strings = token.text == "strings";
      Take();
      std::optional<SourcePosition> limitSeen, deltaSeen, duplicatesSeen;
      std::int16_t limit = ObjectList::kDefaultLimit;
      std::int16_t delta = ObjectList::kDefaultDelta;
      std::uint8_t duplicates = 0;
      for (;;) {
        if (PeekWord("limit")) {
          limit = ListField(limitSeen, "limit");
        } else if (PeekWord("delta")) {
          delta = ListField(deltaSeen, "delta");
        } else if (strings && PeekWord("duplicates")) {
          Once(duplicatesSeen, Take(), "'duplicates'");
          duplicates =
              static_cast<std::uint8_t>(WholeNumberIn("duplicates", 0, 255, "duplicates").value);
        } else {
          break;
        }
      }
      if (!strings) {
        std::size_t count = 0;
        const std::vector<std::uint8_t> items = ListItems(depth, count);
        PutU16(out, ObjectList::kStreamType);
        PutListHeader(out, count, limit, delta);
        out.insert(out.end(), items.begin(), items.end());
        return out;
      }
      Expect(TokenKind::LeftBrace, "'{' and the strings of the list");
      std::vector<std::uint8_t> items;
      std::size_t count = 0;
      while (Peek().kind != TokenKind::RightBrace) {
        const Token& item = Peek();
        if (count == static_cast<std::size_t>(kMaxListCount)) {
          Fail(item.where, "a list holds at most " + std::to_string(kMaxListCount) + " strings");
        }
        if (item.kind == TokenKind::Word && item.text == "none") {
          PutU16(items, 0);
        } else if (item.kind == TokenKind::String) {
          if (item.bytes.size() > StringList::kMaxStringLength) {
            Fail(item.where, "a string holds at most " +
                                 std::to_string(StringList::kMaxStringLength) + " bytes");
          }
          PutU16(items, static_cast<std::uint16_t>(item.bytes.size()));
          items.insert(items.end(), item.bytes.begin(), item.bytes.end());
        } else {
          Expected("a string, none or '}' in the string list");
        }
        Take();
        ++count;
      }
      Take();
      PutU16(out, StringList::kStreamType);
      PutListHeader(out, count, limit, delta);
      out.insert(out.end(), items.begin(), items.end());
      out.push_back(duplicates);
      return out;
    }
    Expected("an object: none, strings, list or stream");
  }

  // A stream object given as bytes must be exactly one object that the
  // clock's reader takes.
  static void CheckStream(const Token& token) {
    MemorySource source(token.bytes);
    ObjectReader reader(source, DesignStreamTypes());
    const std::unique_ptr<Object> object = reader.ReadObject();
    if (reader.Failed()) {
      const StreamError& error = *reader.Error();
      Fail(token.where, "the stream object does not read" +
                            (error.offset ? " (at its byte " + std::to_string(*error.offset) + ")"
                                          : std::string()) +
                            ": " + error.what);
    }
    if (source.Remaining() != 0) {
      Fail(token.where, "the stream object ends after " + std::to_string(reader.Offset()) +
                            " of its " + std::to_string(token.bytes.size()) + " bytes");
    }
  }

  void ShapesStatement() {
    const Token& keyword = Take();
    Once(shapesSeen_, keyword, "'shapes'");
    std::optional<SourcePosition> limitSeen, deltaSeen;
    std::int16_t limit = ObjectList::kDefaultLimit;
    std::int16_t delta = ObjectList::kDefaultDelta;
    for (;;) {
      if (PeekWord("limit")) {
        limit = ListField(limitSeen, "limit");
      } else if (PeekWord("delta")) {
        delta = ListField(deltaSeen, "delta");
      } else {
        break;
      }
    }
    std::size_t count = 0;
    std::vector<std::uint8_t> items;
    if (Peek().kind == TokenKind::LeftBrace) items = ListItems(0, count);
    ObjectSource shapes{keyword.where, {}};
    PutU16(shapes.bytes, ObjectList::kStreamType);
    PutListHeader(shapes.bytes, count, limit, delta);
    shapes.bytes.insert(shapes.bytes.end(), items.begin(), items.end());
    model_.shapes = std::move(shapes);
  }

  std::vector<Token> tokens_;
  std::size_t next_ = 0;
  DesignSourceModel model_;
  std::optional<SourcePosition> clockSeen_, radiusSeen_, backgroundSeen_, terminatorSeen_,
      tailSeen_, referenceSeen_, handsSeen_, objectSeen_, shapesSeen_, trailingSeen_;
};

// Raw records may hold values that the clock reads differently from the
// way the records are written: a record may run on past the end of its raw
// record, or a value may end the description early. Readable records always
// have the length the clock reads, so only raw ones can be the cause; the
// warning names the statement in which the clock's record begins.
std::optional<SourceMessage> CheckRecordWalk(const DesignSourceModel& model,
                                             std::span<const Real6> values) {
  std::size_t i = 0;
  std::size_t recordEnd = 0;
  for (const RecordSource& record : model.records) {
    recordEnd += record.values.size();
    const std::string prefix = "the clock reads the face description differently: ";
    while (i < recordEnd) {
      if (IsTerminator(values[i])) {
        return SourceMessage{record.where,
                             prefix + "a value of 999 or more at element " + std::to_string(i) +
                                 " in this " + record.name +
                                 " ends the description there, before the records after it"};
      }
      const std::optional<std::size_t> length = FaceRecordLength(values, i);
      if (!length) {
        return SourceMessage{record.where,
                             prefix + "it cannot tell the length of the record at element " +
                                 std::to_string(i) + " in this " + record.name +
                                 " (a count is negative or runs past the end) and stops there"};
      }
      if (i + *length > recordEnd) {
        return SourceMessage{record.where, prefix + "the record at element " + std::to_string(i) +
                                               " in this " + record.name + " takes " +
                                               std::to_string(*length) +
                                               " values and runs on past its end"};
      }
      i += *length;
    }
  }
  return std::nullopt;
}

// A design has no setter for its Shapes list: like every list of a design it
// comes from the file. A new design is therefore read from an image that
// holds nothing but the list, and all else is set field by field.
Result<std::unique_ptr<ClockDesign>, StreamError> DesignWithShapes(
    std::span<const std::uint8_t> shapes) {
  std::vector<std::uint8_t> image;
  const Real6 one = IntegerReal6(1);
  image.insert(image.end(), one.Bytes().begin(), one.Bytes().end());
  image.resize(image.size() + DesignFileLayout::FixedBlock.size, 0);
  PutU16(image, 0);
  image.insert(image.end(), shapes.begin(), shapes.end());
  const std::size_t handBlock = image.size();
  image.resize(image.size() + HandBlockLayout::kSize, 0);
  for (HandKind hand : kHandKinds) {
    PutReal(image, handBlock + HandBlockLayout::Outline(hand).offset, one);
  }
  MemorySource source(image);
  ObjectReader reader(source, DesignStreamTypes());
  std::unique_ptr<ClockDesign> design = ClockDesign::Load(reader);
  if (reader.Failed()) return Fail(*reader.Error());
  return design;
}

Result<std::unique_ptr<Object>, StreamError> ReadObjectBytes(std::span<const std::uint8_t> bytes) {
  MemorySource source(bytes);
  ObjectReader reader(source, DesignStreamTypes());
  std::unique_ptr<Object> object = reader.ReadObject();
  if (reader.Failed()) return Fail(*reader.Error());
  return object;
}

std::string StreamErrorText(const StreamError& error) {
  return error.offset ? "at byte " + std::to_string(*error.offset) + " of it: " + error.what
                      : error.what;
}

CompileResult Build(DesignSourceModel& model) {
  const auto failure = [](std::optional<SourcePosition> where, std::string text) -> CompileResult {
    return Fail(SourceMessage{where, std::move(text)});
  };

  // The description: the records, the terminator, the tail.
  const std::size_t terminatorValues = model.terminator ? 1 : 0;
  std::size_t used = 0;
  for (const RecordSource& record : model.records) {
    used += record.values.size();
    if (used + terminatorValues > kFaceDescriptionSize) {
      return failure(record.where, "the face description is full: this " + record.name +
                                       " ends at value " + std::to_string(used + terminatorValues) +
                                       ", but a design holds " +
                                       std::to_string(kFaceDescriptionSize) + " values" +
                                       (model.terminator ? ", the terminator included" : ""));
    }
  }
  used += terminatorValues;
  if (used + model.tail.size() > kFaceDescriptionSize) {
    return failure(model.tailWhere,
                   "the tail has " + std::to_string(model.tail.size()) + " values, but only " +
                       std::to_string(kFaceDescriptionSize - used) + " of the " +
                       std::to_string(kFaceDescriptionSize) + " are left after the records");
  }
  FaceDescriptionValues description{};
  std::size_t at = 0;
  for (const RecordSource& record : model.records) {
    for (const Real6& value : record.values) description[at++] = value;
  }
  if (model.terminator) description[at++] = *model.terminator;
  for (const Real6& value : model.tail) description[at++] = value;
  if (model.terminator) {
    if (auto warning = CheckRecordWalk(model, description)) {
      model.warnings.push_back(std::move(*warning));
    }
  }

  // The hand block.
  HandBlock::Image hands{};
  std::copy(model.handReserved.begin(), model.handReserved.end(), hands.begin());
  for (std::size_t h = 0; h < kHandKinds.size(); ++h) {
    const HandKind kind = kHandKinds[h];
    const HandSource& hand = model.hands[h];
    const std::size_t outline = HandBlockLayout::Outline(kind).offset;
    PutReal(hands, outline,
            hand.count.value_or(IntegerReal6(static_cast<long long>(hand.points.size()))));
    std::size_t element = 1;
    for (const auto& [x, y] : hand.points) {
      PutReal(hands, outline + kReal6Size * element++, x);
      PutReal(hands, outline + kReal6Size * element++, y);
    }
    for (const Real6& value : hand.extra) PutReal(hands, outline + kReal6Size * element++, value);
    const std::size_t colour = HandBlockLayout::Color(kind).offset;
    for (std::size_t b = 0; b < 4; ++b) {
      hands[colour + b] = static_cast<std::uint8_t>(hand.colour >> (8 * b));
    }
    PutReal(hands, HandBlockLayout::Pivot(kind).offset, hand.pivotX);
    PutReal(hands, HandBlockLayout::Pivot(kind).offset + kReal6Size, hand.pivotY);
  }
  hands[HandBlockLayout::SecondOnTop.offset] = model.hands[2].onTop;

  // The design, and its file through Store.
  std::unique_ptr<ClockDesign> design;
  if (model.shapes) {
    auto withShapes = DesignWithShapes(model.shapes->bytes);
    if (!withShapes) {
      return failure(model.shapes->where,
                     "the shapes list does not load: " + StreamErrorText(withShapes.error()));
    }
    design = std::move(withShapes).value();
  } else {
    design = std::make_unique<ClockDesign>();
  }
  design->SetRadius(*model.radius);
  design->SetReservedReference(model.reference);
  design->FaceDescription() = description;
  design->SetBackgroundIndex(model.background);
  design->HandBlock() = HandBlock(hands);
  if (model.reservedObject) {
    auto object = ReadObjectBytes(model.reservedObject->bytes);
    if (!object) {
      return failure(model.reservedObject->where,
                     "the reserved object does not load: " + StreamErrorText(object.error()));
    }
    design->SetReservedObject(std::move(object).value());
  }

  auto stored = StoreDesign(*design);
  if (!stored) {
    return failure(std::nullopt,
                   "internal error: the design does not store: " + stored.error().Message());
  }
  CompiledDesign compiled;
  compiled.bytes = std::move(stored).value();
  const std::size_t designSize = compiled.bytes.size();
  compiled.bytes.insert(compiled.bytes.end(), model.trailing.begin(), model.trailing.end());

  // The file must load as the clock loads it. A nested object that nests
  // too deep only shows here, inside the design; point at its statement.
  const LoadedDesign loaded = LoadDesign(compiled.bytes);
  if (!loaded) {
    const StreamError& error = loaded.error();
    const std::uint64_t offset = error.offset.value_or(0);
    const std::size_t reservedEnd = DesignFileLayout::ReservedObject +
                                    (model.reservedObject ? model.reservedObject->bytes.size() : 2);
    const std::size_t shapesEnd = designSize - HandBlockLayout::kSize;
    if (model.reservedObject && offset >= DesignFileLayout::ReservedObject &&
        offset < reservedEnd) {
      return failure(model.reservedObject->where,
                     "the reserved object does not load in the design: " + error.what);
    }
    if (model.shapes && offset >= reservedEnd && offset < shapesEnd) {
      return failure(model.shapes->where,
                     "the shapes list does not load in the design: " + error.what);
    }
    return failure(std::nullopt,
                   "internal error: the compiled design does not load: " + error.Message());
  }
  // Without a terminator the clock reads every value there is.
  compiled.valuesUsed = model.terminator ? used : kFaceDescriptionSize;
  compiled.warnings = std::move(model.warnings);
  std::stable_sort(compiled.warnings.begin(), compiled.warnings.end(),
                   [](const SourceMessage& a, const SourceMessage& b) {
                     const SourcePosition x = a.where.value_or(SourcePosition{});
                     const SourcePosition y = b.where.value_or(SourcePosition{});
                     return x.line != y.line ? x.line < y.line : x.column < y.column;
                   });
  return compiled;
}

}  // namespace

CompileResult CompileDesignSource(std::string_view source) {
  try {
    DesignSourceModel model = Parser(Tokenize(source)).Parse();
    return Build(model);
  } catch (const ParseFailure& failure) {
    return Fail(failure.message);
  }
}

}  // namespace horalux
