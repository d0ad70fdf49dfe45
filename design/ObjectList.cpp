/*
 * Reads and writes a counted list of owned stream objects and the six-byte header before it. Load
 * takes the header and then one object from the reader for each counted item; Store writes the
 * same header and passes each item to the writer, so both must keep the same field order. Failures
 * are recorded in the reader or writer, and the item loops stop once it has failed.
 */
#include "design/ObjectList.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "design/LittleEndian.h"

namespace horalux {

ListHeader ReadListHeader(ObjectReader& reader, std::string_view listName) {
  constexpr std::size_t kHeaderSize = 6;
  std::array<std::uint8_t, kHeaderSize> bytes{};
  const std::uint64_t countOffset = reader.Offset();
  // The message names the list only when the header is cut short, so that
  // a good header costs no string.
  if (reader.Remaining() < kHeaderSize) {
    // Fewer than six bytes are left, so this call records the failure and the caller gets a header
    // of zeros.
    reader.ReadBytes(bytes, std::string(listName) + " header");
    return {};
  }
  reader.ReadBytes(bytes, "list header");
  const auto field = [&](std::size_t at) {
    return ReadLittleEndian<std::int16_t>(std::span(bytes).subspan(at));
  };
  // The bytes 03 00 0A 00 05 00 give count 3, limit 10 and delta 5. Only count is checked below.
  ListHeader header{field(0), field(2), field(4)};
  if (header.count < 0) {
    reader.Fail(countOffset,
                std::string(listName) + " count " + std::to_string(header.count) + " is negative");
    header.count = 0;
  } else if (header.count > kMaxListCount) {
    reader.Fail(countOffset, std::string(listName) + " count " + std::to_string(header.count) +
                                 " is beyond " + std::to_string(kMaxListCount));
    header.count = 0;
  }
  return header;
}

void WriteListHeader(ObjectWriter& writer, std::size_t count, std::int16_t limit,
                     std::int16_t delta, std::string_view listName) {
  // Checked before the cast to 16 bits below, which would turn 65537 into 1.
  if (count > static_cast<std::size_t>(kMaxListCount)) {
    writer.Fail(std::string(listName) + " of " + std::to_string(count) + " items is beyond " +
                std::to_string(kMaxListCount));
    count = 0;
  }
  writer.WriteI16(static_cast<std::int16_t>(count));
  writer.WriteI16(limit);
  writer.WriteI16(delta);
}

ObjectList::~ObjectList() = default;

void ObjectList::Append(std::unique_ptr<Object> item) { items_.push_back(std::move(item)); }

void ObjectList::FreeAll() { items_.clear(); }

std::vector<std::unique_ptr<Object>> ObjectList::ReleaseAll() { return std::exchange(items_, {}); }

std::unique_ptr<ObjectList> ObjectList::Load(ObjectReader& reader) {
  const ListHeader header = ReadListHeader(reader, kStreamName);
  auto list = std::make_unique<ObjectList>(header.limit, header.delta);
  // Every item takes at least its two-byte type number, so a count that the
  // bytes left cannot hold reserves no more than they can.
  list->items_.reserve(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(header.count), reader.Remaining() / 2));
  // An item of type 0 is appended as null. The item at which the reader fails is appended too,
  // perhaps as null, before the loop ends.
  for (std::int16_t i = 0; i < header.count && !reader.Failed(); ++i) {
    list->Append(reader.ReadObject());
  }
  return list;
}

Result<void, StreamError> ObjectList::Store(ObjectWriter& writer) const {
  WriteListHeader(writer, items_.size(), limit_, delta_, kStreamName);
  if (items_.size() > static_cast<std::size_t>(kMaxListCount)) return writer.Outcome();
  for (std::size_t i = 0; i < items_.size() && !writer.Failed(); ++i) {
    const Object* item = items_[i].get();
    // WriteObject would refuse such an item as well, but only here is its index known for the
    // message. Null passes and is written as type 0.
    if (item != nullptr && writer.Types().Find(*item) == nullptr) {
      writer.Fail("item " + std::to_string(i) + " of the object list has no stream type");
      break;
    }
    writer.WriteObject(item);
  }
  return writer.Outcome();
}

}  // namespace horalux
