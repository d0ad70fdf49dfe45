#pragma once

// The growable list of objects that a design file stores as stream type 50,
// and the list header that it shares with StringList. In the file a list is
// i16 Count, i16 Limit, i16 Delta, then Count items, each a stream object of
// its own. Limit and Delta were the initial capacity and the growth step of
// the list that was stored; here they are only remembered so that Store
// writes them back, and a list takes any number of items whatever they say.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "design/Object.h"
#include "design/ObjectStream.h"

namespace horalux {

// The most items a list of the design files holds.
inline constexpr std::int16_t kMaxListCount = 16380;

struct ListHeader {
  std::int16_t count = 0;
  std::int16_t limit = 0;
  std::int16_t delta = 0;
};

// Reads Count, Limit and Delta. A Count below 0 or beyond kMaxListCount is a
// failure at its offset and reads as 0, so that no items follow.
ListHeader ReadListHeader(ObjectReader& reader, std::string_view listName);
// Writes the header of a list of count items. More than kMaxListCount items
// is a failure: no reader would take them back.
void WriteListHeader(ObjectWriter& writer, std::size_t count, std::int16_t limit,
                     std::int16_t delta, std::string_view listName);

class ObjectList : public Object {
 public:
  static constexpr std::uint16_t kStreamType = 50;
  static constexpr std::string_view kStreamName = "object list";
  // What a new list remembers for Store.
  static constexpr std::int16_t kDefaultLimit = 10;
  static constexpr std::int16_t kDefaultDelta = 5;

  ObjectList() = default;
  ObjectList(std::int16_t limit, std::int16_t delta) : limit_(limit), delta_(delta) {}
  ~ObjectList() override;
  ObjectList(const ObjectList&) = delete;
  ObjectList& operator=(const ObjectList&) = delete;

  // Appends item at the end; the list owns it from now on. A list read from
  // a file may hold empty items where the file had type 0.
  void Append(std::unique_ptr<Object> item);
  // Frees every item and empties the list.
  void FreeAll();
  // Empties the list without freeing the items: they go to the caller.
  std::vector<std::unique_ptr<Object>> ReleaseAll();

  std::size_t Count() const { return items_.size(); }
  // The items in the order they were appended.
  const std::vector<std::unique_ptr<Object>>& Items() const { return items_; }
  std::int16_t Limit() const { return limit_; }
  std::int16_t Delta() const { return delta_; }

  // The body after the type number, as the stream reads and writes it.
  static std::unique_ptr<ObjectList> Load(ObjectReader& reader);
  // An item of a class with no stream type makes this an error; so do
  // more than kMaxListCount items. The error is the
  // writer's first failure.
  Result<void, StreamError> Store(ObjectWriter& writer) const;

 private:
  std::vector<std::unique_ptr<Object>> items_;
  std::int16_t limit_ = kDefaultLimit;
  std::int16_t delta_ = kDefaultDelta;
};

}  // namespace horalux
