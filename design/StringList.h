#pragma once

// The list of strings that a design file may hold as stream type 101, kept
// in the order the strings were added. In the file it is the list header of
// ObjectList, then Count strings, each a u16 length L and L bytes (L = 0 for
// an absent string), then one byte that says whether the list took
// duplicates. The clock itself never uses one; it is read and kept so that
// a design stores back as it was.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/Object.h"
#include "design/ObjectStream.h"

namespace horalux {

class StringList : public Object {
 public:
  static constexpr std::uint16_t kStreamType = 101;
  static constexpr std::string_view kStreamName = "string list";
  static constexpr std::int16_t kDefaultLimit = 10;
  static constexpr std::int16_t kDefaultDelta = 5;
  // The longest string the file can hold.
  static constexpr std::size_t kMaxStringLength = 0xFFFF;

  StringList() = default;
  StringList(std::int16_t limit, std::int16_t delta, bool duplicates)
      : limit_(limit), delta_(delta), duplicates_(duplicates ? 1 : 0) {}
  ~StringList() override;

  // Appends a string, or an absent one. An empty string is stored as an
  // absent one: the file knows no difference.
  void Append(std::optional<std::string> text);
  void FreeAll() { items_.clear(); }

  std::size_t Count() const { return items_.size(); }
  const std::vector<std::optional<std::string>>& Items() const { return items_; }
  std::int16_t Limit() const { return limit_; }
  std::int16_t Delta() const { return delta_; }
  bool Duplicates() const { return duplicates_ != 0; }
  // The duplicates byte as it was read, written back unchanged.
  std::uint8_t DuplicatesByte() const { return duplicates_; }

  static std::unique_ptr<StringList> Load(ObjectReader& reader);
  // A string longer than kMaxStringLength, or more than kMaxListCount
  // strings, is an error: the writer's first failure.
  Result<void, StreamError> Store(ObjectWriter& writer) const;

 private:
  std::vector<std::optional<std::string>> items_;
  std::int16_t limit_ = kDefaultLimit;
  std::int16_t delta_ = kDefaultDelta;
  std::uint8_t duplicates_ = 0;
};

}  // namespace horalux
