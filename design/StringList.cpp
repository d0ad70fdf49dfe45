#include "design/StringList.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <span>
#include <utility>

#include "design/ObjectList.h"

namespace horalux {

StringList::~StringList() = default;

void StringList::Append(std::optional<std::string> text) {
  if (text) text_ += *text;
  assert(text_.size() <= std::numeric_limits<std::uint32_t>::max() &&
         "a string list holds at most 4 GiB of text");
  ends_.push_back(static_cast<std::uint32_t>(text_.size()));
}

void StringList::FreeAll() {
  text_.clear();
  ends_.clear();
}

std::optional<std::string_view> StringList::At(std::size_t i) const {
  const std::uint32_t start = i == 0 ? 0 : ends_[i - 1];
  if (ends_[i] == start) return std::nullopt;
  return std::string_view(text_).substr(start, ends_[i] - start);
}

std::vector<std::optional<std::string>> StringList::Items() const {
  std::vector<std::optional<std::string>> items;
  items.reserve(Count());
  for (std::size_t i = 0; i < Count(); ++i) {
    const auto text = At(i);
    items.push_back(text ? std::optional<std::string>(*text) : std::nullopt);
  }
  return items;
}

std::unique_ptr<StringList> StringList::Load(ObjectReader& reader) {
  const ListHeader header = ReadListHeader(reader, kStreamName);
  auto list = std::make_unique<StringList>(header.limit, header.delta, false);
  // Every string takes at least its two-byte length.
  if (!reader.Dropping()) {
    list->ends_.reserve(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(header.count), reader.Remaining() / 2));
  }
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
    if (reader.Remaining() < length) {
      reader.ReadString(length, name("string ", i));
      break;
    }
    if (reader.Dropping()) {
      reader.Skip(length, "string");
      continue;
    }
    // The string is read straight into the block of all of them.
    const std::size_t start = list->text_.size();
    list->text_.resize(start + length);
    reader.ReadBytes(std::span(reinterpret_cast<std::uint8_t*>(list->text_.data() + start), length),
                     "string");
    list->ends_.push_back(static_cast<std::uint32_t>(list->text_.size()));
  }
  list->text_.shrink_to_fit();
  list->duplicates_ = reader.ReadU8("duplicates flag of the string list");
  return list;
}

Result<void, StreamError> StringList::Store(ObjectWriter& writer) const {
  WriteListHeader(writer, Count(), limit_, delta_, kStreamName);
  if (Count() > static_cast<std::size_t>(kMaxListCount)) return writer.Outcome();
  for (std::size_t i = 0; i < Count(); ++i) {
    const std::optional<std::string_view> text = At(i);
    if (!text) {
      writer.WriteU16(0);
      continue;
    }
    if (text->size() > kMaxStringLength) {
      writer.Fail("string " + std::to_string(i) + " of the string list is longer than " +
                  std::to_string(kMaxStringLength) + " bytes");
      return writer.Outcome();
    }
    writer.WriteU16(static_cast<std::uint16_t>(text->size()));
    writer.WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()));
  }
  writer.WriteU8(duplicates_);
  return writer.Outcome();
}

}  // namespace horalux
