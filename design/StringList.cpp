/*
 * Reads a list of optional strings from an object stream and writes it back in the same layout:
 * header, length-prefixed strings, then one flag byte. Absent strings and length 0 stand for each
 * other in both directions, and limit, delta and the flag byte are carried through. Errors are
 * kept by the reader or writer, so the loops here stop early once something fails.
 */
#include "design/StringList.h"

#include <algorithm>
#include <span>
#include <utility>

#include "design/ObjectList.h"

namespace horalux {

StringList::~StringList() = default;

void StringList::Append(std::optional<std::string> text) {
  if (text && text->empty()) text.reset();
  items_.push_back(std::move(text));
}

// The list is returned even when reading failed part way, so the caller has to ask the reader
// before using it.
std::unique_ptr<StringList> StringList::Load(ObjectReader& reader) {
  const ListHeader header = ReadListHeader(reader, kStreamName);
  // The false is a placeholder: the flag comes last in the stream and is set after the strings.
  auto list = std::make_unique<StringList>(header.limit, header.delta, false);
  // Every string takes at least its two-byte length.
  list->items_.reserve(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(header.count), reader.Remaining() / 2));
  // The messages name the string only when it is cut short, so that good
  // strings cost no message text.
  const auto name = [](const char* what, std::int16_t i) {
    return std::string(what) + std::to_string(i) + " of the string list";
  };
  for (std::int16_t i = 0; i < header.count && !reader.Failed(); ++i) {
    if (reader.Remaining() < 2) {
      reader.ReadU16(name("length of string ", i));
      break;
    }
    const std::uint16_t length = reader.ReadU16("string length");
    if (length == 0) {
      list->items_.emplace_back();
    } else if (reader.Remaining() < length) {
      reader.ReadString(length, name("string ", i));
    } else {
      list->items_.emplace_back(reader.ReadString(length, "string"));
    }
  }
  list->duplicates_ = reader.ReadU8("duplicates flag of the string list");
  return list;
}

Result<void, StreamError> StringList::Store(ObjectWriter& writer) const {
  WriteListHeader(writer, items_.size(), limit_, delta_, kStreamName);
  if (items_.size() > static_cast<std::size_t>(kMaxListCount)) return writer.Outcome();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const std::optional<std::string>& text = items_[i];
    if (!text) {
      writer.WriteU16(0);
      continue;
    }
    // Checked before the cast to 16 bits below, where a length of 65536 would turn into 0 and read
    // back as an absent string.
    if (text->size() > kMaxStringLength) {
      writer.Fail("string " + std::to_string(i) + " of the string list is longer than " +
                  std::to_string(kMaxStringLength) + " bytes");
      return writer.Outcome();
    }
    writer.WriteU16(static_cast<std::uint16_t>(text->size()));
    writer.WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()));
  }
  // Written as the raw byte, so a value such as 2 is not reduced to 1.
  writer.WriteU8(duplicates_);
  return writer.Outcome();
}

}  // namespace horalux
