// The decompiler: a design file as a design source. Every part of the file
// is written in the readable statements wherever they give back exactly the
// bytes that are there, and in the raw forms (raw records, r6: reals,
// byte strings, stream objects) wherever they do not, so that compiling
// the text reproduces the file byte for byte. The text is compiled once
// before it is handed out, to prove it.

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "design/ClockDesign.h"
#include "design/FaceShape.h"
#include "design/ObjectList.h"
#include "design/Palette.h"
#include "design/StringList.h"
#include "tools/clkc/DesignSource.h"
#include "tools/clkc/SourceFormat.h"

namespace horalux {

namespace {

// Lines of the text are wrapped before this many characters; continuation
// lines are indented.
constexpr std::size_t kLineWidth = 90;
// Byte strings are broken by this count and not by kLineWidth; 24 bytes with the spaces between
// them take 71 characters.
constexpr std::size_t kBytesPerLine = 24;
constexpr std::string_view kIndent = "    ";

using Groups = std::vector<std::string>;

// Groups of words that stay together ("pen 1 black", "12,-80"), joined by
// spaces and wrapped between groups.
std::string Wrap(const Groups& groups) {
  std::string text;
  std::size_t line = 0;
  for (const std::string& group : groups) {
    if (text.empty()) {
      text = group;
      line = group.size();
    } else if (line + 1 + group.size() > kLineWidth) {
      // With 80 characters on the line, a group of 9 still fits (80 + 1 + 9 = 90) and one of 10
      // moves down. A group is never split, so one longer than the width gets a line that is too
      // long.
      text += "\n";
      text += kIndent;
      text += group;
      line = kIndent.size() + group.size();
    } else {
      text += ' ';
      text += group;
      line += 1 + group.size();
    }
  }
  return text;
}

std::string Number(const Real6& value) { return Real6Text(value); }

std::string PointText(const Real6& x, const Real6& y) { return Number(x) + "," + Number(y); }

std::string ColourText(ColorRef colour) {
  if (const auto name = ColourName(colour)) return std::string(*name);
  return HexColourText(colour);
}

// Gives a string literal in plain ASCII: quote and backslash get a backslash, and bytes outside
// 0x20 to 0x7E that have no short escape become two hex digits, as 0xE9 becomes \xE9. The unsigned
// copy of the character keeps the shift from giving a negative index into kHex.
std::string Quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out + "\"";
}

// <DE AD BE EF>, wrapped, continuation lines indented by `indent`.
std::string ByteString(std::span<const std::uint8_t> bytes, std::string_view indent) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "<";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // No separator goes before the first byte, so an empty span gives "<>". Bytes 24, 48 and so on
    // start a new line.
    if (i > 0) {
      if (i % kBytesPerLine == 0) {
        out += "\n";
        out += indent;
        out += ' ';
      } else {
        out += ' ';
      }
    }
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0xF];
  }
  return out + ">";
}

void AddValues(Groups& groups, std::span<const Real6> values) {
  for (const Real6& value : values) groups.push_back(Number(value));
}

void AddPoints(Groups& groups, std::span<const Real6> coordinates) {
  // Takes the values in pairs; an odd value at the end would be left out, so callers pass spans of
  // even length.
  for (std::size_t j = 0; 2 * j + 1 < coordinates.size(); ++j) {
    groups.push_back(PointText(coordinates[2 * j], coordinates[2 * j + 1]));
  }
}

// The values of a readable record as integer fields, each within low..high.
std::optional<long long> Field(const Real6& value, long long low, long long high) {
  const std::optional<long long> k = ExactInteger(value);
  // None here means that the value has no place in a readable statement, and the callers then give
  // up the whole record.
  if (!k || *k < low || *k > high) return std::nullopt;
  return k;
}

// Needs at least three values, red, green and blue in that order; a single one that is not a whole
// number from 0 to 255 rules out the colour.
std::optional<ColorRef> ColourField(std::span<const Real6> rgb) {
  std::array<long long, 3> c{};
  for (std::size_t k = 0; k < c.size(); ++k) {
    const auto component = Field(rgb[k], 0, 255);
    if (!component) return std::nullopt;
    c[k] = *component;
  }
  return Rgb(static_cast<int>(c[0]), static_cast<int>(c[1]), static_cast<int>(c[2]));
}

// The shape word and the points of a record, from r[at] on, for each kind:
// at moves past them. A point shape gives its rotate flag, or none when its
// values cannot be written back exactly.
void AddBox(Groups& groups, std::span<const Real6> r, std::size_t& at, ShapeKind kind) {
  // Indexed by the number of the kind, so the order of the words has to match the values of
  // ShapeKind. Only the three box kinds may come here.
  static constexpr std::array<std::string_view, 3> kNames = {"ellipse", "rectangle", "roundrect"};
  groups.push_back(std::string(kNames[static_cast<std::size_t>(kind)]));
  AddPoints(groups, r.subspan(at, 4));
  at += 4;
  if (kind == ShapeKind::RoundRect) {
    groups.push_back("corner " + PointText(r[at], r[at + 1]));
    at += 2;
  }
}

// Reads the point count, the coordinate pairs and the rotate flag: 3 points take 1 + 6 + 1 = 8
// values. Groups may already hold the points when the flag turns out unusable, so the caller must
// drop them on none.
std::optional<long long> AddPolyline(Groups& groups, std::span<const Real6> r, std::size_t& at) {
  const auto m = Field(r[at], 1, kMaxFacePoints);
  if (!m) return std::nullopt;
  ++at;
  const auto n = static_cast<std::size_t>(*m);
  groups.push_back("polyline");
  AddPoints(groups, r.subspan(at, 2 * n));
  at += 2 * n;
  return Field(r[at++], 0, 1);
}

// One polygon is written as a polygon statement, more as polygons.
std::optional<long long> AddPolyPolygon(Groups& groups, std::span<const Real6> r, std::size_t& at) {
  // The values are the number of polygons, a point count for each, the total of points, the
  // coordinates and the rotate flag. Polygons of 3 and 4 points are 2, 3, 4, 7, then 14
  // coordinates and the flag.
  const auto p = Field(r[at], 1, kMaxFacePolygons);
  if (!p) return std::nullopt;
  ++at;
  std::vector<std::size_t> counts;
  std::size_t sum = 0;
  for (long long k = 0; k < *p; ++k) {
    const auto c = Field(r[at++], 0, kMaxFacePoints);
    if (!c) return std::nullopt;
    counts.push_back(static_cast<std::size_t>(*c));
    sum += counts.back();
  }
  const auto t = Field(r[at], 1, kMaxFacePoints);
  // The statement does not show the total, so a total that differs from the sum of the counts
  // would be lost; such a record is left to the raw form.
  if (!t || static_cast<std::size_t>(*t) != sum) return std::nullopt;
  ++at;
  // The total is at least 1, so a single polygon always has points; an empty one can only stand
  // among several, where it is written as "[]".
  groups.push_back(counts.size() == 1 ? "polygon" : "polygons");
  for (std::size_t count : counts) {
    if (counts.size() == 1) {
      AddPoints(groups, r.subspan(at, 2 * count));
    } else if (count == 0) {
      groups.push_back("[]");
    } else {
      const std::size_t first = groups.size();
      AddPoints(groups, r.subspan(at, 2 * count));
      // The brackets are joined to the first and last point, which keeps Wrap from separating
      // them. With one point both go onto the same group.
      groups[first] = "[" + groups[first];
      groups.back() += "]";
    }
    at += 2 * count;
  }
  return Field(r[at++], 0, 1);
}

// The record r in the readable statements, or none when they cannot give
// back exactly its values.
std::optional<std::string> ReadableRecord(std::span<const Real6> r) {
  const auto opcode = Field(r[0], 0, static_cast<long long>(ShapeKind::PolyPolygon));
  if (!opcode) return std::nullopt;
  const auto kind = static_cast<ShapeKind>(*opcode);
  const Real6& penWidth = r[1];
  const auto pen = ColourField(r.subspan(2, 3));
  const auto brush = ColourField(r.subspan(5, 3));
  const auto fill = Field(r[8], 0, 1);
  // The brush colour is written only with the fill clause. A record without fill but with a brush
  // other than 0 would lose that colour, so it is not readable.
  if (!pen || !brush || !fill || (*fill == 0 && *brush != 0)) return std::nullopt;

  Groups groups;
  std::size_t at = kRecordHeaderSize;
  // Stays empty for the box shapes, which have no such flag. For the point shapes, empty means
  // that the record cannot be written readably.
  std::optional<long long> rotate;
  if (kind == ShapeKind::Polyline || kind == ShapeKind::PolyPolygon) {
    rotate =
        kind == ShapeKind::Polyline ? AddPolyline(groups, r, at) : AddPolyPolygon(groups, r, at);
    if (!rotate) return std::nullopt;
  } else {
    AddBox(groups, r, at, kind);
  }

  const auto ring = ExactInteger(r[at]);
  if (!ring || (*ring != 0 && !IsRingCopies(*ring))) return std::nullopt;
  ++at;

  // Width 0 together with colour 0 is what a missing pen clause stands for; if either differs,
  // both are written.
  if (penWidth != Real6() || *pen != 0) {
    groups.push_back("pen " + Number(penWidth) + " " + ColourText(*pen));
  }
  if (*fill == 1) groups.push_back("fill " + ColourText(*brush));
  if (rotate && *rotate == 1) groups.push_back("rotate");
  if (*ring != 0) {
    std::string clause = "ring " + std::to_string(*ring);
    // A centre of 0,0 is left out of the clause, so that only the number of copies and the radius
    // remain.
    if (r[at] != Real6() || r[at + 1] != Real6()) clause += " at " + PointText(r[at], r[at + 1]);
    groups.push_back(clause + " radius " + Number(r[at + 2]));
  }
  return Wrap(groups);
}

// The keyword is a group of its own, followed by one group for each value; the values go through
// Number unchecked, which is why this form serves for records that ReadableRecord turns down.
std::string Statement(std::string keyword, std::span<const Real6> values) {
  Groups groups{std::move(keyword)};
  AddValues(groups, values);
  return Wrap(groups);
}

// Gives the length that remains, not the values: 5, 0, 3, 0, 0 gives 3. Zeros between other values
// count, since dropping them would shift what follows.
std::size_t WithoutTrailingZeros(std::span<const Real6> values) {
  std::size_t size = values.size();
  while (size > 0 && values[size - 1] == Real6()) --size;
  return size;
}

// Builds the text of one design by appending to out_, so Write is meant to be called once for each
// writer. It keeps a reference to the design, which must outlive it.
class SourceWriter {
 public:
  explicit SourceWriter(const ClockDesign& design) : design_(design) {}

  std::string Write(std::span<const std::uint8_t> trailing, std::string_view name) {
    // Face runs first, though its text goes further down, because it sets terminated_ and used_,
    // which the opening lines report.
    const std::string face = Face();
    out_ += "# The design file " + std::string(name) + ".clk as a design source.\n";
    if (terminated_) {
      out_ += "# The face description uses " + std::to_string(used_) + " of its " +
              std::to_string(kFaceDescriptionSize) + " values.\n";
    } else {
      out_ += "# The face description has no terminator: the clock reads all " +
              std::to_string(kFaceDescriptionSize) + " values.\n";
    }
    out_ += "\nclock " + Quoted(name) + "\n";
    out_ += "radius " + Number(design_.Radius()) + "\n";
    const std::int16_t background = design_.BackgroundIndex();
    const ColorRef backgroundColour = *PaletteColor(background);
    // The index is the value that counts; the colour after the # is a note for the reader.
    out_ +=
        "background " + std::to_string(background) + "  # " +
        (ColourName(backgroundColour) ? std::string(*ColourName(backgroundColour))
                                      : "rgb(" + std::to_string(RedOf(backgroundColour)) + ", " +
                                            std::to_string(GreenOf(backgroundColour)) + ", " +
                                            std::to_string(BlueOf(backgroundColour)) + ")") +
        "\n";
    const ReservedReferenceBytes& reference = design_.ReservedReference();
    // Parts that hold their default are left out from here on: reserved bytes that are all 0, no
    // reserved object, and an empty shape list with the usual limit and delta.
    if (std::any_of(reference.begin(), reference.end(), [](std::uint8_t b) { return b != 0; })) {
      out_ += "reserved reference " + ByteString(reference, "") + "\n";
    }
    if (design_.ReservedObject() != nullptr) {
      out_ += "reserved object " + ObjectText(design_.ReservedObject(), "") + "\n";
    }
    const ObjectList& shapes = design_.Shapes();
    if (shapes.Limit() != ObjectList::kDefaultLimit ||
        shapes.Delta() != ObjectList::kDefaultDelta || shapes.Count() != 0) {
      out_ += "shapes" + ListOptions(shapes.Limit(), shapes.Delta());
      if (shapes.Count() != 0) out_ += " " + Items(shapes, "");
      out_ += "\n";
    }
    out_ += "\n" + face + "\n";
    for (HandKind hand : kHandKinds) Hand(hand);
    const auto& handBytes = design_.HandBlock().Bytes();
    const auto reserved =
        std::span<const std::uint8_t>(handBytes.data(), HandBlockLayout::Reserved.size);
    std::size_t reservedSize = reserved.size();
    while (reservedSize > 0 && reserved[reservedSize - 1] == 0) --reservedSize;
    // Zeros at the end are cut off and those before another value stay: 00 07 00 00 is written as
    // <00 07>.
    if (reservedSize > 0) {
      out_ += "reserved hands " + ByteString(reserved.first(reservedSize), "   ") + "\n";
    }
    // Written in full, zeros at the end included, since their number is part of the length of the
    // file.
    if (!trailing.empty()) out_ += "trailing " + ByteString(trailing, "   ") + "\n";
    return out_;
  }

  // Has its value only after Write; before that it is 0.
  std::size_t ValuesUsed() const { return used_; }

 private:
  // The face records in order, then the terminator and the tail.
  std::string Face() {
    const FaceDescriptionValues& values = design_.FaceDescription();
    const std::span<const Real6> all(values);
    std::string text;
    std::size_t i = 0;
    for (;;) {
      if (i == all.size()) {
        // Records fill the description to its last value.
        terminated_ = false;
        break;
      }
      // Tested before the length is asked for, because a terminator is not a record.
      if (IsTerminator(all[i])) break;
      const std::optional<std::size_t> length = FaceRecordLength(all, i);
      if (!length) {
        // The clock cannot tell where this record ends, and reads nothing
        // after it: the rest is values as they stand, with no terminator.
        terminated_ = false;
        const std::size_t rest = WithoutTrailingZeros(all.subspan(i));
        if (rest > 0) text += Statement("raw", all.subspan(i, rest)) + "\n";
        i = i + rest;
        break;
      }
      const std::span<const Real6> record = all.subspan(i, *length);
      // The choice is made record by record: one that cannot be written readably becomes a raw
      // statement, and its neighbours keep their readable form.
      text += ReadableRecord(record).value_or(Statement("raw", record)) + "\n";
      i += *length;
    }
    if (!terminated_) {
      used_ = kFaceDescriptionSize;
      text += "terminator none\n";
      return text;
    }
    // Counts the terminator itself: records in values 0 to 40 and a terminator at 41 make 42 used.
    used_ = i + 1;
    // A terminator of 999 goes without saying. Another value that IsTerminator accepts has to be
    // written out, or it would come back as 999.
    if (all[i] != IntegerReal6(999)) text += "terminator " + Number(all[i]) + "\n";
    const std::span<const Real6> tail = all.subspan(i + 1);
    // The values behind the terminator are kept up to the last one that is not 0; when all are 0
    // there is no tail statement.
    const std::size_t tailSize = WithoutTrailingZeros(tail);
    if (tailSize > 0) text += Statement("tail", tail.first(tailSize)) + "\n";
    return text;
  }

  void Hand(HandKind kind) {
    const HandBlock& block = design_.HandBlock();
    const HandOutline outline = block.Outline(kind);
    // The number of points to write, which need not equal the count stored in outline[0]; that is
    // compared further down.
    const auto u = static_cast<std::size_t>(block.PointCount(kind));
    Groups groups{"hand " + std::string(HandName(kind))};
    const ColorRef colour = block.Color(kind);
    // A colour with something in its top byte is written as eight hex digits, highest first, so
    // that this byte is kept.
    if ((colour >> 24) == 0) {
      groups.push_back("color " + ColourText(colour));
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      std::string hex = "0x";
      for (int shift = 28; shift >= 0; shift -= 4) hex += kHex[(colour >> shift) & 0xF];
      groups.push_back("colorref " + hex);
    }
    groups.push_back("pivot " + PointText(block.PivotX(kind), block.PivotY(kind)));
    // The word "points" is joined to the first point so that no line break comes between them.
    // This needs a PointCount of at least 1, or groups[first] would not exist.
    const std::size_t first = groups.size();
    AddPoints(groups, std::span<const Real6>(outline).subspan(1, 2 * u));
    groups[first] = "points " + groups[first];
    // The count is written only when the stored one differs from the number of points listed.
    if (outline[0] != IntegerReal6(static_cast<long long>(u))) {
      groups.push_back("count " + Number(outline[0]));
    }
    const std::span<const Real6> extra = std::span<const Real6>(outline).subspan(1 + 2 * u);
    // Coordinates of the outline behind the points in use; they are kept as "extra" unless all are
    // 0.
    const std::size_t extraSize = WithoutTrailingZeros(extra);
    if (extraSize > 0) {
      const std::size_t firstExtra = groups.size();
      AddValues(groups, extra.first(extraSize));
      groups[firstExtra] = "extra " + groups[firstExtra];
    }
    // Only the second hand has this byte. 0 writes nothing, 1 writes "on-top", and a higher value
    // such as 2 is written as "on-top 2", so that the byte is not reduced to yes or no.
    if (kind == HandKind::Second) {
      const std::uint8_t onTop = block.Bytes()[HandBlockLayout::SecondOnTop.offset];
      if (onTop == 1) groups.push_back("on-top");
      if (onTop > 1) groups.push_back("on-top " + std::to_string(onTop));
    }
    out_ += Wrap(groups) + "\n";
  }

  // Names only what differs from the ObjectList defaults, and does so for string lists too; an
  // empty result means that both are the usual ones.
  static std::string ListOptions(std::int16_t limit, std::int16_t delta) {
    std::string text;
    if (limit != ObjectList::kDefaultLimit) text += " limit " + std::to_string(limit);
    if (delta != ObjectList::kDefaultDelta) text += " delta " + std::to_string(delta);
    return text;
  }

  // Calls ObjectText for each item, which calls back here for a list inside the list; each level
  // is indented by two more spaces.
  std::string Items(const ObjectList& list, const std::string& indent) {
    std::string text = "{\n";
    for (const auto& item : list.Items())
      text += indent + "  " + ObjectText(item.get(), indent + "  ") + "\n";
    return text + indent + "}";
  }

  // Gives the text without indent in front of its first line, which the caller has already begun;
  // indent is for the lines that follow.
  std::string ObjectText(const Object* object, const std::string& indent) {
    if (object == nullptr) return "none";
    if (const auto* strings = dynamic_cast<const StringList*>(object)) {
      std::string text = "strings" + ListOptions(strings->Limit(), strings->Delta());
      if (strings->DuplicatesByte() != 0) {
        text += " duplicates " + std::to_string(strings->DuplicatesByte());
      }
      text += " {";
      for (std::size_t i = 0; i < strings->Count(); ++i) {
        const auto item = strings->At(i);
        // A missing item is the bare word none, while a string with that text stands in quotes, so
        // the two stay apart.
        text += "\n" + indent + "  " + (item ? Quoted(*item) : std::string("none"));
      }
      return text + (strings->Count() != 0 ? "\n" + indent + "}" : "}");
    }
    if (const auto* list = dynamic_cast<const ObjectList*>(object)) {
      std::string text = "list" + ListOptions(list->Limit(), list->Delta()) + " ";
      return text + (list->Count() != 0 ? Items(*list, indent) : "{}");
    }
    // Anything else (a design inside a list) is written as its bytes.
    ObjectWriter writer(DesignStreamTypes());
    writer.WriteObject(object);
    // Six spaces and the one that ByteString adds put the continued bytes under the "<".
    return "stream " + ByteString(writer.Bytes(), indent + "      ");
  }

  const ClockDesign& design_;
  std::string out_;
  // This and terminated_ are set by Face and read by Write.
  std::size_t used_ = 0;
  bool terminated_ = true;
};

// Stops at the end of the shorter span: if 100 bytes equal the first 100 of 104, the result is
// 100.
std::size_t FirstDifference(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  const auto [left, right] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return static_cast<std::size_t>(left - a.begin());
}

}  // namespace

// Loads the design, stores it again to find where its bytes end in the file, writes the source
// with the rest as trailing bytes, and compiles that source to compare the result with the whole
// file. The text is returned only if every byte agrees; each failure on the way gives an error
// instead.
DecompileResult DecompileDesignFile(std::span<const std::uint8_t> bytes, std::string_view name) {
  // Beyond the fixed part (a few thousand bytes of reals, which may print
  // shorter than they are) every byte of a design takes at least a character
  // of its source: a file this much longer than a source may be cannot
  // give one, and is refused before it costs anything.
  constexpr std::size_t kShorterInText = 64 * 1024;
  if (bytes.size() > kMaxSourceSize + kShorterInText) {
    return Fail(StreamError{std::nullopt, "a design of " + std::to_string(bytes.size()) +
                                              " bytes has a source of more than the " +
                                              std::to_string(kMaxSourceSize) +
                                              " bytes a source may hold"});
  }
  const LoadedDesign loaded = LoadDesign(bytes);
  if (!loaded) return Fail(loaded.error());
  const ClockDesign& design = *loaded.value();
  // For failures of the round trip, as opposed to a file that does not load or is too large; they
  // carry no file offset of their own but name it in the text where there is one.
  const auto internal = [](std::string what) -> DecompileResult {
    return Fail(StreamError{std::nullopt, "internal error: " + what});
  };

  // Store writes back exactly what Load read; what follows is bytes the
  // clock never reads.
  const auto storedDesign = StoreDesign(design);
  if (!storedDesign) {
    return internal("the design does not store: " + storedDesign.error().Message());
  }
  const std::vector<std::uint8_t>& stored = storedDesign.value();
  // The size is compared first because std::equal reads as many bytes from the file as stored has.
  // The file may be longer, but not shorter.
  if (stored.size() > bytes.size() || !std::equal(stored.begin(), stored.end(), bytes.begin())) {
    return internal("the design stores differently from the file, first at offset " +
                    std::to_string(FirstDifference(stored, bytes)));
  }

  SourceWriter writer(design);
  DecompiledDesign result;
  // The stored size is the offset at which the trailing bytes begin.
  result.text = writer.Write(bytes.subspan(stored.size()), name);
  result.valuesUsed = writer.ValuesUsed();
  // Checked on the finished text as well, since hex digits, escapes and indents can make it
  // several times as long as the bytes it stands for.
  if (result.text.size() > kMaxSourceSize) {
    return Fail(
        StreamError{std::nullopt, "its source would have " + std::to_string(result.text.size()) +
                                      " bytes, more than the " + std::to_string(kMaxSourceSize) +
                                      " a source may hold"});
  }

  const CompileResult compiled = CompileDesignSource(result.text);
  if (!compiled) {
    return internal("the decompiled text does not compile: " +
                    compiled.error().Format(std::string(name) + " (decompiled)"));
  }
  // Here the sizes must be equal, trailing bytes included, unlike in the comparison with stored.
  if (compiled->bytes.size() != bytes.size() ||
      !std::equal(bytes.begin(), bytes.end(), compiled->bytes.begin())) {
    return internal("the decompiled text compiles to other bytes, first at offset " +
                    std::to_string(FirstDifference(compiled->bytes, bytes)));
  }
  return result;
}

}  // namespace horalux
