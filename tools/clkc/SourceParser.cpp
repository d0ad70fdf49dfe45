/*
 * Turns the tokens of a design source into a DesignSourceModel by recursive descent, with one
 * token of lookahead in nearly every place. Each statement handler takes its own keyword, reads
 * its values through the shared cursor and writes into the shared model; shapes and raw lines
 * become records, kept in source order. Statements may come in any order, except that records must
 * precede 'terminator' and 'tail'. The first mistake ends the parse and travels back up as a
 * failed Step or Parsed, while warnings gather in the model and do not stop it. What must be
 * present, the radius and the three hands, is checked once the End token is reached.
 */
#include "tools/clkc/SourceParser.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "design/Palette.h"
#include "tools/clkc/FaceRecordValues.h"
#include "tools/clkc/SourceFormat.h"
#include "tools/clkc/SourceObjects.h"

namespace horalux {
namespace {

// The statement words; a word that is none of these where a colour may
// stand is taken for a misspelt colour.
constexpr std::array<std::string_view, 16> kStatementWords = {
    "clock",    "radius",   "background", "ellipse", "rectangle",  "roundrect",
    "polyline", "polygon",  "polygons",   "raw",     "terminator", "tail",
    "hand",     "reserved", "shapes",     "trailing"};
// These words serve twice: Clauses loops while it sees one, and PenClause uses them to tell the
// next clause from a misspelt pen colour. A new clause word has to be added here and in both
// selections inside Clauses.
constexpr std::array<std::string_view, 4> kShapeClauseWords = {"pen", "fill", "ring", "rotate"};
constexpr std::array<std::string_view, 6> kShapeWords = {"ellipse",  "rectangle", "roundrect",
                                                         "polyline", "polygon",   "polygons"};

template <std::size_t N>
bool IsOneOf(const std::array<std::string_view, N>& words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// Only the second hand can be drawn over the others.
constexpr std::size_t kSecondHand = 2;

// Good for one parse: the seen positions and the model fill up as statements are read, and Parse
// moves the model out at the end.
class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : cursor_(std::move(tokens)) {}

  Parsed<DesignSourceModel> Parse() {
    auto parsed = ParseStatements();
    if (!parsed) {
      // A lexical mistake known to the cursor takes the place of the parser's own error, since a
      // token that could not be read tends to show up here only as an unexpected one.
      if (auto lexical = cursor_.LexicalMistake()) return Fail(*lexical);
      return Fail(parsed.error());
    }
    // A member is not moved implicitly on return, so without std::move the whole model would be
    // copied.
    return std::move(model_);
  }

 private:
  // Reads statements up to the End token, then checks for the parts that no single statement can
  // find missing. Those messages point at the end of the source, because an absent statement has
  // no position of its own.
  Step ParseStatements() {
    while (cursor_.Peek().kind != TokenKind::End) {
      if (auto statement = Statement(); !statement) return statement;
    }
    model_.end = cursor_.Peek().where;
    if (!model_.radius) {
      return Mistake(model_.end,
                     "missing 'radius': every design needs its radius, e.g. radius 100");
    }
    // A hand's position is set as soon as its statement starts, so an empty one means that the
    // hand was not given.
    for (std::size_t h = 0; h < kHandNames.size(); ++h) {
      if (!model_.hands[h].where) {
        return Mistake(model_.end, "missing 'hand " + std::string(kHandNames[h]) +
                                       "': a design has an hour, a minute and a second hand");
      }
    }
    return {};
  }

  // Chooses the handler by the peeked word and takes nothing itself; the handler takes the
  // keyword, because it needs that token for its duplicate check or its messages.
  Step Statement() {
    const Token& token = cursor_.Peek();
    if (token.kind != TokenKind::Word) {
      return cursor_.Expected("a statement (radius, background, a shape, hand, ...)");
    }
    const std::string& word = token.text;
    if (IsOneOf(kShapeWords, word)) return ShapeStatement();
    if (word == "raw") return RawStatement();
    if (word == "clock") return ClockStatement();
    if (word == "radius") return RadiusStatement();
    if (word == "background") return BackgroundStatement();
    if (word == "terminator") return TerminatorStatement();
    if (word == "tail") return TailStatement();
    if (word == "hand") return HandStatement();
    if (word == "reserved") return ReservedStatement();
    if (word == "shapes") return ShapesStatement();
    if (word == "trailing") return TrailingStatement();
    return Mistake(token.where, "unknown keyword '" + word + "'");
  }

  Step ClockStatement() {
    // Once remembers the position of the first keyword in the slot and fails when the slot is
    // already filled. The other statements that may stand only once use the same pattern.
    if (auto once = cursor_.Once(clockSeen_, cursor_.Take(), "'clock'"); !once) return once;
    if (cursor_.Peek().kind != TokenKind::String) {
      return cursor_.Expected("the clock's name as a string after 'clock'");
    }
    // The name must be a string but is not kept: nothing of it goes into the model.
    cursor_.Take();
    return {};
  }

  Step RadiusStatement() {
    if (auto once = cursor_.Once(radiusSeen_, cursor_.Take(), "'radius'"); !once) return once;
    // The position is noted before the number is read, because afterwards the cursor stands on the
    // next token and the message would point there.
    const SourcePosition at = cursor_.Peek().where;
    const auto radius = cursor_.Real("radius");
    if (!radius) return Fail(radius.error());
    if (!(radius->ToDouble() > 0.0)) {
      return Mistake(at, "the radius must be more than 0, found " + Real6Text(*radius));
    }
    model_.radius = *radius;
    return {};
  }

  // Sets the terminator, or empties it for 'none'. Either form fills terminatorSeen_, so face
  // records are refused even after 'terminator none'.
  Step TerminatorStatement() {
    if (auto once = cursor_.Once(terminatorSeen_, cursor_.Take(), "'terminator'"); !once) {
      return once;
    }
    if (cursor_.PeekWord("none")) {
      cursor_.Take();
      model_.terminator.reset();
      return {};
    }
    const SourcePosition at = cursor_.Peek().where;
    const auto value = cursor_.Real("terminator");
    if (!value) return Fail(value.error());
    if (!IsTerminator(*value)) {
      return Mistake(at, "a terminator is 999 or more, found " + Real6Text(*value));
    }
    model_.terminator = *value;
    return {};
  }

  Step TailStatement() {
    if (auto once = cursor_.Once(tailSeen_, cursor_.Take(), "'tail'"); !once) return once;
    // Once has just filled tailSeen_, so this gives the model the position of the 'tail' keyword
    // for later messages.
    model_.tailWhere = tailSeen_;
    auto tail = cursor_.Reals("tail");
    if (!tail) return Fail(tail.error());
    model_.tail = std::move(tail).value();
    return {};
  }

  Step TrailingStatement() {
    if (auto once = cursor_.Once(trailingSeen_, cursor_.Take(), "'trailing'"); !once) {
      return once;
    }
    if (cursor_.Peek().kind != TokenKind::Bytes) {
      return cursor_.Expected("a byte string <...> after 'trailing'");
    }
    model_.trailing = cursor_.Take().bytes;
    return {};
  }

  // A word that is no statement where a colour may stand is taken for a
  // misspelt colour, so that the message names the colour.
  bool PeekColourOr(bool (*alsoWord)(std::string_view)) {
    // A colour that can be read is accepted without asking alsoWord. Otherwise only a word counts,
    // and a statement word never does, so that a following statement is not swallowed as a bad
    // colour.
    if (cursor_.PeekColour()) return true;
    const Token& token = cursor_.Peek();
    return token.kind == TokenKind::Word && !IsOneOf(kStatementWords, token.text) &&
           alsoWord(token.text);
  }

  // Stores a Palette index whichever way the background is written. A colour is looked up and
  // replaced by its place in the Palette, so the colour of the fourth entry is stored as 3; a
  // colour outside the Palette is an error and is not matched to a near one.
  Step BackgroundStatement() {
    if (auto once = cursor_.Once(backgroundSeen_, cursor_.Take(), "'background'"); !once) {
      return once;
    }
    // No other word may follow 'background', so the callback accepts every word. 'background blak'
    // therefore fails in Colour with a message about the colour, not with one about a missing
    // index.
    if (PeekColourOr([](std::string_view) { return true; })) {
      const SourcePosition at = cursor_.Peek().where;
      const auto colour = cursor_.Colour("background");
      if (!colour) return Fail(colour.error());
      const auto& palette = Palette();
      // The search stops at the first match, so if two entries held the same colour the lower
      // index would be stored.
      const auto found = std::find(palette.begin(), palette.end(), *colour);
      if (found == palette.end()) {
        return Mistake(at, "no Palette colour is " + HexColourText(*colour) +
                               "; give a Palette index 0..47 or one of its colours");
      }
      model_.background = static_cast<std::int16_t>(found - palette.begin());
      return {};
    }
    const auto index =
        cursor_.WholeNumberIn("background", 0, kBackgroundIndexCount - 1, "Palette index");
    if (!index) return Fail(index.error());
    model_.background = static_cast<std::int16_t>(index->value);
    return {};
  }

  // Called by the shape and raw statements before they read any values, so that a misplaced record
  // is reported at its keyword and not at some later fault inside it.
  Step CheckRecordOrder(const Token& token) {
    if (terminatorSeen_ || tailSeen_) {
      return Mistake(token.where, "face records must come before 'terminator' and 'tail'");
    }
    return {};
  }

  // The values go into the record as written; unlike the shapes, no count or range is checked
  // here.
  Step RawStatement() {
    const Token& keyword = cursor_.Take();
    if (auto order = CheckRecordOrder(keyword); !order) return order;
    auto values = cursor_.Reals("raw");
    if (!values) return Fail(values.error());
    model_.records.push_back(RecordSource{keyword.where, "raw record", std::move(values).value()});
    return {};
  }

  // Clauses

  Step PenClause(ShapeClauses& clauses) {
    const SourcePosition widthAt = cursor_.Peek().where;
    const auto width = cursor_.Real("pen");
    if (!width) return Fail(width.error());
    clauses.penWidth = *width;
    // Warns only about a width that looks visible but is not: 'pen 0.5' is not zero yet rounds to
    // 0, while 'pen 0' asks for no outline and passes silently.
    if (!width->IsZero() && RoundField(*width) == 0) {
      model_.warnings.push_back(SourceMessage{
          widthAt, "pen " + Real6Text(*width) +
                       " draws no outline: the clock rounds the width in design units, and "
                       "widths of 0.5 or less round to 0"});
    }
    // The colour is optional. After 'pen 2' the words 'fill' and 'hand' end the clause, being a
    // clause word and a statement word, while 'blak' is neither and goes to Colour to be reported
    // as a misspelt colour.
    if (PeekColourOr([](std::string_view word) { return !IsOneOf(kShapeClauseWords, word); })) {
      const auto colour = cursor_.Colour("pen");
      if (!colour) return Fail(colour.error());
      clauses.penColour = *colour;
    }
    return {};
  }

  // Reads N [at A,B] radius R. Without 'at' the ring's centre keeps the value that ShapeClauses
  // starts with; the radius must be given for every count but 0.
  Step RingClause(ShapeClauses& clauses) {
    const auto n = cursor_.WholeNumber("ring");
    if (!n) return Fail(n.error());
    if (n->value != 0 && !IsRingCopies(n->value)) {
      return Mistake(n->where, "ring count " + std::to_string(n->value) +
                                   ": a ring has 4, 8, 12, 48 or 60 copies (0 for none)");
    }
    clauses.ring = n->value;
    // Only 'at' is refused here. A 'radius' after 'ring 0' is left in place, since it may be the
    // design's own radius statement following the shape.
    if (n->value == 0) {
      if (cursor_.PeekWord("at")) {
        return Mistake(cursor_.Peek().where,
                       "a ring of 0 copies is no ring and takes no 'at' or 'radius'");
      }
      return {};
    }
    if (cursor_.PeekWord("at")) {
      cursor_.Take();
      const auto centre = cursor_.Point("at");
      if (!centre) return Fail(centre.error());
      std::tie(clauses.ringX, clauses.ringY) = *centre;
    }
    auto radius = cursor_.ExpectWord("radius", "ring " + std::to_string(n->value) + " [at A,B]");
    if (!radius) return radius;
    const auto ringRadius = cursor_.Real("radius");
    if (!ringRadius) return Fail(ringRadius.error());
    clauses.ringRadius = *ringRadius;
    return {};
  }

  Step FillClause(ShapeClauses& clauses) {
    const auto colour = cursor_.Colour("fill");
    if (!colour) return Fail(colour.error());
    clauses.fill = *colour;
    return {};
  }

  // Reads clauses in any order, each at most once, and returns at the first token that is no
  // clause word, leaving it for the caller. A shape without clauses gets the defaults of
  // ShapeClauses.
  Parsed<ShapeClauses> Clauses(std::string_view shape, bool mayRotate) {
    ShapeClauses clauses;
    // These slots are local, so a clause may come again in the next shape but not twice in the
    // same one.
    std::optional<SourcePosition> pen, fill, ring, rotate;
    for (;;) {
      const Token& token = cursor_.Peek();
      if (token.kind != TokenKind::Word || !IsOneOf(kShapeClauseWords, token.text)) return clauses;
      // The word is read again after its token has been taken, so this reference relies on the
      // token outliving Take.
      const std::string& word = token.text;
      if (word == "rotate" && !mayRotate) {
        return Mistake(token.where,
                       "'rotate' turns ring copies of polylines and polygons only, not of a " +
                           std::string(shape));
      }
      // The last case can only be 'rotate', because the loop has already returned for words
      // outside the four.
      std::optional<SourcePosition>& seen = word == "pen"    ? pen
                                            : word == "fill" ? fill
                                            : word == "ring" ? ring
                                                             : rotate;
      if (auto once = cursor_.Once(seen, cursor_.Take(), "'" + word + "'"); !once) {
        return Fail(once.error());
      }
      // Joined with the old value so that a clause after 'rotate' does not clear it: in 'rotate
      // pen 2' the second round keeps true.
      clauses.rotate = clauses.rotate || word == "rotate";
      // 'rotate' has no value to read, so it yields an empty Step, which counts as success.
      const Step step = word == "pen"    ? PenClause(clauses)
                        : word == "fill" ? FillClause(clauses)
                        : word == "ring" ? RingClause(clauses)
                                         : Step();
      if (!step) return Fail(step.error());
    }
  }

  // Shapes

  Step ShapeStatement() {
    const Token& keyword = cursor_.Take();
    if (auto order = CheckRecordOrder(keyword); !order) return order;
    const std::string& shape = keyword.text;
    // The words left for the last case are ellipse, rectangle and roundrect, all given by two
    // corners.
    Parsed<std::vector<Real6>> values = shape == "polyline" || shape == "polygon"
                                            ? PointsRecord(keyword)
                                        : shape == "polygons" ? PolygonsRecord(keyword)
                                                              : BoxRecordOf(shape);
    if (!values) return Fail(values.error());
    model_.records.push_back(RecordSource{keyword.where, shape, std::move(values).value()});
    return {};
  }

  // Reads the two corners, for a roundrect also the required 'corner' point, then the clauses. For
  // the other two shapes corner stays empty when it is passed to BoxRecord.
  Parsed<std::vector<Real6>> BoxRecordOf(const std::string& shape) {
    const auto first = cursor_.NamedPoint(shape, "the first corner X1,Y1 of the " + shape);
    if (!first) return Fail(first.error());
    const auto second = cursor_.NamedPoint(shape, "the second corner X2,Y2 of the " + shape);
    if (!second) return Fail(second.error());
    std::optional<SourcePoint> corner;
    if (shape == "roundrect") {
      auto word = cursor_.ExpectWord("corner", "the two corners of a roundrect");
      if (!word) return Fail(word.error());
      const auto point = cursor_.Point("corner");
      if (!point) return Fail(point.error());
      corner = *point;
    }
    const auto clauses = Clauses(shape, false);
    if (!clauses) return Fail(clauses.error());
    const ShapeKind kind = shape == "ellipse"     ? ShapeKind::Ellipse
                           : shape == "rectangle" ? ShapeKind::Rectangle
                                                  : ShapeKind::RoundRect;
    return BoxRecord(kind, *clauses, *first, *second, corner);
  }

  // A polyline or a polygon: the points, then the clauses.
  Parsed<std::vector<Real6>> PointsRecord(const Token& keyword) {
    const std::string& shape = keyword.text;
    auto points = cursor_.Points(shape);
    if (!points) return Fail(points.error());
    // Checked before the clauses are read, so a wrong number of points is reported ahead of any
    // mistake in a clause.
    if (points->empty() || points->size() > static_cast<std::size_t>(kMaxFacePoints)) {
      return Mistake(keyword.where, "a " + shape + " has 1 to " + std::to_string(kMaxFacePoints) +
                                        " points, this one has " + std::to_string(points->size()));
    }
    const auto clauses = Clauses(shape, true);
    if (!clauses) return Fail(clauses.error());
    if (shape == "polyline") return PolylineRecord(*clauses, *points);
    // A polygon is written as a poly-polygon record that holds a single polygon, so it has no
    // record function of its own.
    return PolyPolygonRecord(*clauses, {std::move(points).value()});
  }

  Parsed<std::vector<Real6>> PolygonsRecord(const Token& keyword) {
    std::vector<std::vector<SourcePoint>> polygons;
    // Without this check the loop below would run zero times and the source would be told of a
    // missing point, not of the missing bracket.
    if (cursor_.Peek().kind != TokenKind::LeftBracket) {
      return cursor_.Expected("'[' and the first polygon's points");
    }
    while (cursor_.Peek().kind == TokenKind::LeftBracket) {
      cursor_.Take();
      auto points = cursor_.Points("[");
      if (!points) return Fail(points.error());
      polygons.push_back(std::move(points).value());
      auto close = cursor_.Expect(TokenKind::RightBracket, "']' or another point of the polygon");
      if (!close) return Fail(close.error());
    }
    // The point limit applies to the sum over all polygons: one of 4 points and one of 3 count as
    // 7. The number of polygons has its own limit.
    std::size_t total = 0;
    for (const auto& polygon : polygons) total += polygon.size();
    if (polygons.size() > static_cast<std::size_t>(kMaxFacePolygons)) {
      return Mistake(keyword.where, "polygons holds 1 to " + std::to_string(kMaxFacePolygons) +
                                        " polygons, this one has " +
                                        std::to_string(polygons.size()));
    }
    if (total == 0 || total > static_cast<std::size_t>(kMaxFacePoints)) {
      return Mistake(keyword.where, "polygons have 1 to " + std::to_string(kMaxFacePoints) +
                                        " points in all, these have " + std::to_string(total));
    }
    const auto clauses = Clauses(keyword.text, true);
    if (!clauses) return Fail(clauses.error());
    return PolyPolygonRecord(*clauses, polygons);
  }

  // Hands

  // Where the clauses of a hand stand, for the messages about them.
  struct HandClauses {
    // The optionals hold the positions of the clause keywords and detect duplicates. The plain
    // positions below point at values and mean something only once their clause has been read,
    // which is the only case where CheckHand uses them.
    std::optional<SourcePosition> colour, pivot, points, count, extra, onTop;
    SourcePosition lastPoint, countAt, extraAt;
  };

  Step HandStatement() {
    const Token& keyword = cursor_.Take();
    const Token& which = cursor_.Peek();
    // The text is compared before the kind is known, so the test below must also ask for a word;
    // otherwise a string holding \"hour\" would pass as the hand's name.
    const auto found = std::find(kHandNames.begin(), kHandNames.end(), which.text);
    if (which.kind != TokenKind::Word || found == kHandNames.end()) {
      return cursor_.Expected("hour, minute or second after 'hand'");
    }
    cursor_.Take();
    const auto h = static_cast<std::size_t>(found - kHandNames.begin());
    const std::string name(kHandNames[h]);
    HandSource& hand = model_.hands[h];
    // This position doubles as the seen mark of the hand, so it is set before the clauses are read
    // and ParseStatements tests it at the end.
    if (hand.where) {
      return Mistake(keyword.where, "hand " + name + " is given twice (first at " +
                                        PositionText(*hand.where) + ")");
    }
    hand.where = keyword.where;
    HandClauses seen;
    for (;;) {
      // There are three outcomes: an error, false when the next token belongs to the following
      // statement and was not taken, and true when a clause was read and another may follow.
      auto clause = HandClause(h, hand, seen);
      if (!clause) return Fail(clause.error());
      if (!*clause) break;
    }
    return CheckHand(keyword, name, hand, seen);
  }

  // One clause of the hand; false when the next word is none of them.
  Parsed<bool> HandClause(std::size_t h, HandSource& hand, HandClauses& seen) {
    const Token& token = cursor_.Peek();
    if (token.kind != TokenKind::Word) return false;
    const std::string name(kHandNames[h]);
    const std::string& word = token.text;
    const bool colour =
        word == "color" || word == "colour" || word == "colorref" || word == "colourref";
    // Points at the slot of the clause and also names the clause for the dispatch below; null
    // means the word is none of them. All four colour spellings share one slot, so 'color' and
    // 'colorref' in the same hand are a duplicate.
    std::optional<SourcePosition>* const where = colour             ? &seen.colour
                                                 : word == "pivot"  ? &seen.pivot
                                                 : word == "points" ? &seen.points
                                                 : word == "count"  ? &seen.count
                                                 : word == "extra"  ? &seen.extra
                                                 : word == "on-top" ? &seen.onTop
                                                                    : nullptr;
    if (!where) return false;
    if (where == &seen.onTop && h != kSecondHand) {
      return Mistake(token.where, "only the second hand can be drawn on top ('on-top')");
    }
    const std::string what = colour ? "the colour of hand " + name : "'" + word + "'";
    if (auto once = cursor_.Once(*where, cursor_.Take(), what); !once) return Fail(once.error());
    const Step step = colour                  ? HandColour(hand, word.ends_with("ref"))
                      : where == &seen.pivot  ? HandPivot(hand)
                      : where == &seen.points ? HandPoints(name, hand, seen)
                      : where == &seen.count  ? HandCount(hand, seen)
                      : where == &seen.extra  ? HandExtra(hand, seen)
                                              : HandOnTop(hand);
    if (!step) return Fail(step.error());
    return true;
  }

  Step HandPivot(HandSource& hand) {
    const auto pivot = cursor_.Point("pivot");
    if (!pivot) return Fail(pivot.error());
    std::tie(hand.pivotX, hand.pivotY) = *pivot;
    return {};
  }

  Step HandColour(HandSource& hand, bool raw) {
    if (raw) {
      // The raw form accepts any 32-bit value, so it can also carry values whose top byte is not
      // zero.
      const auto value = cursor_.WholeNumberIn("colorref", 0, 0xFFFFFFFF, "colorref");
      if (!value) return Fail(value.error());
      hand.colour = static_cast<ColorRef>(value->value);
      return {};
    }
    const auto colour = cursor_.Colour("color");
    if (!colour) return Fail(colour.error());
    hand.colour = *colour;
    return {};
  }

  Step HandPoints(const std::string& name, HandSource& hand, HandClauses& seen) {
    while (cursor_.PeekNumber()) {
      // Overwritten in each round, so after the loop it is the position of the last point, the tip
      // that CheckHand may warn about.
      seen.lastPoint = cursor_.Peek().where;
      const auto point = cursor_.Point("points");
      if (!point) return Fail(point.error());
      hand.points.push_back(*point);
    }
    if (hand.points.empty())
      return cursor_.Expected("the points of hand " + name + " after 'points'");
    return {};
  }

  // Only stores the value. It cannot be compared with the points yet, because 'count' may stand
  // before 'points'.
  Step HandCount(HandSource& hand, HandClauses& seen) {
    seen.countAt = cursor_.Peek().where;
    const auto count = cursor_.Real("count");
    if (!count) return Fail(count.error());
    hand.count = *count;
    return {};
  }

  Step HandExtra(HandSource& hand, HandClauses& seen) {
    seen.extraAt = cursor_.Peek().where;
    auto extra = cursor_.Reals("extra");
    if (!extra) return Fail(extra.error());
    hand.extra = std::move(extra).value();
    return {};
  }

  // A bare 'on-top' means 1, and a number after it gives the byte itself, from 1 to 255. Zero is
  // refused, as leaving the clause out already says that.
  Step HandOnTop(HandSource& hand) {
    hand.onTop = 1;
    const TokenKind kind = cursor_.Peek().kind;
    if (kind != TokenKind::Number && kind != TokenKind::HexInteger) return {};
    const auto value = cursor_.WholeNumberIn("on-top", 1, 255, "the on-top byte");
    if (!value) return Fail(value.error());
    hand.onTop = static_cast<std::uint8_t>(value->value);
    return {};
  }

  // What only the whole hand statement shows.
  Step CheckHand(const Token& keyword, const std::string& name, const HandSource& hand,
                 const HandClauses& seen) {
    // Clauses may come in any order, so these checks wait until all of them have been read.
    if (!seen.points) {
      return Mistake(keyword.where, "hand " + name + " needs its outline: points X,Y ...");
    }
    const std::size_t u = hand.points.size();
    if (u > static_cast<std::size_t>(kMaxHandPoints)) {
      return Mistake(*seen.points, "the " + name + " hand has " + std::to_string(u) +
                                       " points; a hand has 1 to " +
                                       std::to_string(kMaxHandPoints));
    }
    // The count may carry a fraction as long as it rounds to the number of points: 4.2 agrees with
    // 4 points, but not with 5.
    if (hand.count && RoundField(*hand.count) != static_cast<long long>(u)) {
      return Mistake(seen.countAt, "count " + Real6Text(*hand.count) + " rounds to " +
                                       std::to_string(RoundField(*hand.count)) + ", but the " +
                                       name + " hand has " + std::to_string(u) + " points");
    }
    // The outline sets aside one value and two for each point, so 3 points use 7 and the rest is
    // room for extras. The subtraction is unsigned and would wrap for too many points, so the
    // limit above must be checked first.
    const std::size_t room = kHandOutlineSize - 1 - 2 * u;
    if (hand.extra.size() > room) {
      return Mistake(seen.extraAt, "the " + name + " hand has room for " + std::to_string(room) +
                                       " extra values after its " + std::to_string(u) +
                                       " points, not " + std::to_string(hand.extra.size()));
    }
    // HandPoints refuses an empty list, so there is a last point to look at. A tip off the axis is
    // only a warning, and the point stays in the model as written.
    if (!hand.points.back().second.IsZero()) {
      model_.warnings.push_back(SourceMessage{
          seen.lastPoint, "the tip of the " + name +
                              " hand (its last point) should lie on the axis, "
                              "y = 0; the clock puts the mirror of this point in its place"});
    }
    return {};
  }

  // Reserved parts and lists

  Step ReservedStatement() {
    const Token& keyword = cursor_.Take();
    const Token& which = cursor_.Peek();
    if (which.kind != TokenKind::Word ||
        (which.text != "reference" && which.text != "hands" && which.text != "object")) {
      return cursor_.Expected("reference, hands or object after 'reserved'");
    }
    const std::string part = cursor_.Take().text;
    if (part == "reference") return ReservedReference(keyword);
    if (part == "hands") return ReservedHands(keyword);
    return ReservedObject(keyword);
  }

  Step ReservedReference(const Token& keyword) {
    // The keyword has already been taken by ReservedStatement, so the position kept is that of
    // 'reserved'. Each of the three parts has its own slot, and a design may give all of them.
    if (auto once = cursor_.Once(referenceSeen_, keyword, "'reserved reference'"); !once) {
      return once;
    }
    const Token& bytes = cursor_.Peek();
    if (bytes.kind != TokenKind::Bytes) {
      return cursor_.Expected("a byte string <...> after 'reserved reference'");
    }
    // The exact size matters because the copy below writes into an array of fixed length: more
    // bytes would run past its end, and fewer would leave part of it unset.
    if (bytes.bytes.size() != model_.reference.size()) {
      return Mistake(bytes.where, "reserved reference wants exactly 4 bytes, found " +
                                      std::to_string(bytes.bytes.size()));
    }
    std::copy(bytes.bytes.begin(), bytes.bytes.end(), model_.reference.begin());
    cursor_.Take();
    return {};
  }

  Step ReservedHands(const Token& keyword) {
    if (auto once = cursor_.Once(handsSeen_, keyword, "'reserved hands'"); !once) return once;
    const Token& bytes = cursor_.Peek();
    if (bytes.kind != TokenKind::Bytes) {
      return cursor_.Expected("a byte string <...> after 'reserved hands'");
    }
    // Fewer bytes than the limit are accepted; the rest of handReserved then keeps what the model
    // held before.
    if (bytes.bytes.size() > kHandReservedSize) {
      return Mistake(bytes.where, "reserved hands holds at most " +
                                      std::to_string(kHandReservedSize) + " bytes, found " +
                                      std::to_string(bytes.bytes.size()));
    }
    std::copy(bytes.bytes.begin(), bytes.bytes.end(), model_.handReserved.begin());
    cursor_.Take();
    return {};
  }

  Step ReservedObject(const Token& keyword) {
    if (auto once = cursor_.Once(objectSeen_, keyword, "'reserved object'"); !once) return once;
    // Checked before the bytes are read, which would name a lesser fault.
    if (cursor_.PeekWord("stream") && cursor_.Peek(1).kind == TokenKind::Bytes) {
      // The type number stands low byte first: a type of 0x0102 would be matched by the bytes 02
      // 01. The tokens are only peeked at, so ReadStreamObject still finds the whole object,
      // 'stream' included.
      const std::vector<std::uint8_t>& bytes = cursor_.Peek(1).bytes;
      if (bytes.size() >= 2 && bytes[0] == (ClockDesign::kStreamType & 0xFF) &&
          bytes[1] == (ClockDesign::kStreamType >> 8)) {
        return Mistake(cursor_.Peek().where,
                       "the reserved object cannot be a clock design: the clock refuses such a "
                       "file");
      }
    }
    // Depth 0 because this object stands in the design itself, with no list around it.
    auto object = ReadStreamObject(cursor_, 0);
    if (!object) return Fail(object.error());
    model_.reservedObject = ObjectSource{keyword.where, std::move(object).value()};
    return {};
  }

  Step ShapesStatement() {
    const Token& keyword = cursor_.Take();
    if (auto once = cursor_.Once(shapesSeen_, keyword, "'shapes'"); !once) return once;
    // The list reader expects to start after the word 'shapes', which is why the keyword is taken
    // first.
    auto list = ReadShapesList(cursor_);
    if (!list) return Fail(list.error());
    model_.shapes = ObjectSource{keyword.where, std::move(list).value()};
    return {};
  }

  SourceCursor cursor_;
  DesignSourceModel model_;
  // One slot for each statement that may stand only once, empty until its keyword is read. The
  // slots of 'terminator' and 'tail' also tell CheckRecordOrder that the face records are over;
  // the hands keep their marks in the model.
  std::optional<SourcePosition> clockSeen_, radiusSeen_, backgroundSeen_, terminatorSeen_,
      tailSeen_, referenceSeen_, handsSeen_, objectSeen_, shapesSeen_, trailingSeen_;
};

}  // namespace

// Takes the tokens by value and moves them into a Parser made for this call, so no state passes
// from one source to the next.
Parsed<DesignSourceModel> ParseDesignSource(std::vector<Token> tokens) {
  return Parser(std::move(tokens)).Parse();
}

}  // namespace horalux
