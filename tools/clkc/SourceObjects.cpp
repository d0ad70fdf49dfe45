/*
 * Reads the objects of a design source and writes them straight into the bytes of their stream
 * form, without building the objects first. ReadStreamObject chooses by keyword; for a list,
 * ReadList reads the fields and then the items, and each item of an object list goes through
 * ReadStreamObject again one level deeper. Each list thus gets the finished bytes of its items and
 * puts its own header before them. The cursor is shared by all of these, and the first mistake is
 * passed up unchanged and ends the reading.
 */
#include "tools/clkc/SourceObjects.h"

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "design/ClockDesign.h"
#include "design/LittleEndian.h"
#include "design/ObjectList.h"
#include "design/StringList.h"

namespace horalux {
namespace {

using Bytes = std::vector<std::uint8_t>;

void PutU16(Bytes& out, std::uint16_t value) { AppendLittleEndian(out, value); }

// A field whose keyword is absent from the source keeps the value given here.
struct ListFields {
  std::int16_t limit = ObjectList::kDefaultLimit;
  std::int16_t delta = ObjectList::kDefaultDelta;
  std::uint8_t duplicates = 0;
};

// The items of a list as the file holds them, and how many there are.
struct ListItems {
  Bytes bytes;
  // Counted apart, because items differ in length and the number cannot be told from the bytes.
  std::size_t count = 0;
};

Parsed<std::int16_t> ListField(SourceCursor& cursor, std::optional<SourcePosition>& seen,
                               std::string_view name) {
  // The caller has only peeked at the keyword; it is taken here, and Once records its place or
  // reports the repetition.
  if (auto once = cursor.Once(seen, cursor.Take(), "'" + std::string(name) + "'"); !once) {
    return Fail(once.error());
  }
  // The limits are those of the 16-bit field, so the cast below loses nothing.
  const auto n = cursor.WholeNumberIn(name, std::numeric_limits<std::int16_t>::min(),
                                      std::numeric_limits<std::int16_t>::max(), name);
  if (!n) return Fail(n.error());
  return static_cast<std::int16_t>(n->value);
}

// limit, delta and, for a string list, duplicates, each at most once, in
// any order.
Parsed<ListFields> ReadListFields(SourceCursor& cursor, bool strings) {
  ListFields fields;
  std::optional<SourcePosition> limitSeen, deltaSeen, duplicatesSeen;
  for (;;) {
    if (cursor.PeekWord("limit") || cursor.PeekWord("delta")) {
      const bool limit = cursor.PeekWord("limit");
      auto value =
          limit ? ListField(cursor, limitSeen, "limit") : ListField(cursor, deltaSeen, "delta");
      if (!value) return Fail(value.error());
      (limit ? fields.limit : fields.delta) = *value;
    } else if (strings && cursor.PeekWord("duplicates")) {
      if (auto once = cursor.Once(duplicatesSeen, cursor.Take(), "'duplicates'"); !once) {
        return Fail(once.error());
      }
      const auto n = cursor.WholeNumberIn("duplicates", 0, 255, "duplicates");
      if (!n) return Fail(n.error());
      fields.duplicates = static_cast<std::uint8_t>(n->value);
    } else {
      // The first other token ends the fields and is left for the caller. In an object list that
      // includes 'duplicates', which is then reported where the opening brace is expected if the
      // list needs one.
      return fields;
    }
  }
}

// Writes type, count, limit and delta as 16 bits each, then the items. Negative fields keep their
// bit pattern: a delta of -1 goes out as FFFF.
Bytes ListBytes(std::uint16_t type, const ListFields& fields, const ListItems& items) {
  Bytes out;
  PutU16(out, type);
  PutU16(out, static_cast<std::uint16_t>(items.count));
  PutU16(out, static_cast<std::uint16_t>(fields.limit));
  PutU16(out, static_cast<std::uint16_t>(fields.delta));
  out.insert(out.end(), items.bytes.begin(), items.bytes.end());
  return out;
}

// The items of an object list between braces, each a stream object.
Parsed<ListItems> ReadListItems(SourceCursor& cursor, int depth) {
  if (auto open = cursor.Expect(TokenKind::LeftBrace, "'{' and the items of the list"); !open) {
    return Fail(open.error());
  }
  ListItems items;
  // A missing closing brace cannot keep this running: the End token is no object, so
  // ReadStreamObject fails on it.
  while (cursor.Peek().kind != TokenKind::RightBrace) {
    // Tested before the next item is read, so a list of exactly kMaxListCount items passes and the
    // mistake stands at the first item too many.
    if (items.count == static_cast<std::size_t>(kMaxListCount)) {
      return Mistake(cursor.Peek().where,
                     "a list holds at most " + std::to_string(kMaxListCount) + " items");
    }
    const auto item = ReadStreamObject(cursor, depth + 1);
    if (!item) return Fail(item.error());
    items.bytes.insert(items.bytes.end(), item->begin(), item->end());
    ++items.count;
  }
  cursor.Take();
  return items;
}

// The strings of a string list between braces, none for an empty place.
Parsed<ListItems> ReadStringItems(SourceCursor& cursor) {
  if (auto open = cursor.Expect(TokenKind::LeftBrace, "'{' and the strings of the list"); !open) {
    return Fail(open.error());
  }
  ListItems items;
  while (cursor.Peek().kind != TokenKind::RightBrace) {
    const Token& item = cursor.Peek();
    if (items.count == static_cast<std::size_t>(kMaxListCount)) {
      return Mistake(item.where,
                     "a list holds at most " + std::to_string(kMaxListCount) + " strings");
    }
    if (item.kind == TokenKind::Word && item.text == "none") {
      // An empty place is a length of 0 with nothing after it, the same two bytes that "" gives.
      PutU16(items.bytes, 0);
    } else if (item.kind == TokenKind::String) {
      if (item.bytes.size() > StringList::kMaxStringLength) {
        return Mistake(item.where, "a string holds at most " +
                                       std::to_string(StringList::kMaxStringLength) + " bytes");
      }
      PutU16(items.bytes, static_cast<std::uint16_t>(item.bytes.size()));
      items.bytes.insert(items.bytes.end(), item.bytes.begin(), item.bytes.end());
    } else {
      return cursor.Expected("a string, none or '}' in the string list");
    }
    cursor.Take();
    ++items.count;
  }
  cursor.Take();
  return items;
}

// A stream object given as bytes must be exactly one object that the
// clock's reader takes.
Step CheckStream(const Token& token) {
  // A trial reading: the object is dropped afterwards, and the bytes of the token are what goes
  // into the design.
  MemorySource source(token.bytes);
  ObjectReader reader(source, DesignStreamTypes());
  const std::unique_ptr<Object> object = reader.ReadObject();
  if (reader.Failed()) {
    const StreamError& error = *reader.Error();
    return Mistake(token.where,
                   "the stream object does not read" +
                       (error.offset ? " (at its byte " + std::to_string(*error.offset) + ")"
                                     : std::string()) +
                       ": " + error.what);
  }
  // Items are joined without separators, so bytes left over here would be read as the start of
  // whatever follows.
  if (source.Remaining() != 0) {
    return Mistake(token.where, "the stream object ends after " + std::to_string(reader.Offset()) +
                                    " of its " + std::to_string(token.bytes.size()) + " bytes");
  }
  return {};
}

Parsed<Bytes> ReadStream(SourceCursor& cursor) {
  cursor.Take();
  // Looked at without taking it, so that Expected reports at this token.
  const Token& bytes = cursor.Peek();
  if (bytes.kind != TokenKind::Bytes) return cursor.Expected("a byte string <...> after 'stream'");
  if (auto checked = CheckStream(bytes); !checked) return Fail(checked.error());
  cursor.Take();
  return bytes.bytes;
}

Parsed<Bytes> ReadList(SourceCursor& cursor, int depth, bool strings) {
  cursor.Take();
  const auto fields = ReadListFields(cursor, strings);
  if (!fields) return Fail(fields.error());
  // Strings take no depth, since they hold no further objects.
  const auto items = strings ? ReadStringItems(cursor) : ReadListItems(cursor, depth);
  if (!items) return Fail(items.error());
  if (!strings) return ListBytes(ObjectList::kStreamType, *fields, *items);
  Bytes out = ListBytes(StringList::kStreamType, *fields, *items);
  // The duplicates byte of a string list follows the strings instead of standing in the header.
  out.push_back(fields->duplicates);
  return out;
}

}  // namespace

Parsed<Bytes> ReadStreamObject(SourceCursor& cursor, int depth) {
  const Token& token = cursor.Peek();
  if (token.kind == TokenKind::Word && token.text == "none") {
    cursor.Take();
    Bytes out;
    // No object is a type of 0 and nothing more.
    PutU16(out, 0);
    return out;
  }
  // The reader counts the design around the object as a level too; no
  // object takes no level.
  if (depth + 1 >= kMaxStreamNesting) {
    return Mistake(token.where, "objects nest at most " + std::to_string(kMaxStreamNesting - 1) +
                                    " deep inside a design");
  }
  if (token.kind == TokenKind::Word && token.text == "stream") return ReadStream(cursor);
  if (token.kind == TokenKind::Word && (token.text == "strings" || token.text == "list")) {
    return ReadList(cursor, depth, token.text == "strings");
  }
  return cursor.Expected("an object: none, strings, list or stream");
}

// Starts directly at the fields, with no keyword of its own to take. The braces may be left out,
// which gives a list with a count of 0.
Parsed<Bytes> ReadShapesList(SourceCursor& cursor) {
  const auto fields = ReadListFields(cursor, false);
  if (!fields) return Fail(fields.error());
  ListItems items;
  if (cursor.Peek().kind == TokenKind::LeftBrace) {
    // The list itself stands at depth 0, so its items are read at depth 1.
    auto read = ReadListItems(cursor, 0);
    if (!read) return Fail(read.error());
    items = std::move(read).value();
  }
  return ListBytes(ObjectList::kStreamType, *fields, items);
}

}  // namespace horalux
