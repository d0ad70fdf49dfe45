/*
 * Tests the object stream, which stores objects as a type number followed by their fields, from
 * single fields up to nested lists. ReadOne and StoreOne run a whole object through a reader or a
 * writer, so that bytes can be compared after a round trip and errors compared by their full
 * message. Both sides keep an error to be asked for afterwards, and the reader also reports it
 * through ReportError, which CountingReader overrides to show that it runs once. Further tests
 * cover the registry that links type numbers to classes and the ownership of list items.
 */
#include "design/ObjectStream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "design/ClockDesign.h"
#include "design/ObjectList.h"
#include "design/StringList.h"
#include "tests/support/DesignFileWriter.h"
#include "tests/support/TemporaryDirectory.h"

namespace horalux {
namespace {

using fixture::Bytes;
using fixture::NestedObjectLists;
using fixture::NoObject;
using fixture::ObjectListObject;
using fixture::StringListObject;

// A reader that counts how often its error operation runs.
class CountingReader final : public ObjectReader {
 public:
  // The source is handed over by reference and read later, so it has to outlive the reader.
  CountingReader(ByteSource& source) : ObjectReader(source, DesignStreamTypes()) {}
  int reports = 0;
  std::optional<StreamError> reported;

 protected:
  void ReportError(const StreamError& error) override {
    ++reports;
    // Keeps a copy, so that a test can compare the reported error with the one the reader itself
    // holds.
    reported = error;
  }
};

// Reads one stream object from bytes; the reader's error stays in error.
std::unique_ptr<Object> ReadOne(const Bytes& bytes, std::optional<StreamError>* error = nullptr,
                                int* reports = nullptr) {
  MemorySource source(bytes);
  CountingReader reader(source);
  std::unique_ptr<Object> object = reader.ReadObject();
  if (error != nullptr) *error = reader.Error();
  if (reports != nullptr) *reports = reader.reports;
  return object;
}

// Returns whatever was written, even after a failure; only the error parameter tells a complete
// result from a broken one.
Bytes StoreOne(const Object& object, std::optional<StreamError>* error = nullptr) {
  ObjectWriter writer(DesignStreamTypes());
  writer.WriteObject(&object);
  if (error != nullptr) *error = writer.Error();
  return writer.TakeBytes();
}

// An object with no stream type, as a face shape is.
class Unstreamable final : public Object {};

// Counts the objects alive, to see a list free its items.
class Tracked final : public Object {
 public:
  // The counter is held by reference and changed in the destructor too, so it has to be alive
  // whenever a Tracked is freed.
  explicit Tracked(int& alive) : alive_(alive) { ++alive_; }
  ~Tracked() override { --alive_; }

 private:
  int& alive_;
};

TEST(ObjectReader, ReadsLittleEndianFieldsAndCountsTheOffset) {
  const Bytes bytes = {0x34, 0x12, 0xFE, 0xFF, 0x7F, 0x81, 0, 0, 0, 0, 0x80, 0xAA, 0xBB};
  MemorySource source(bytes);
  CountingReader reader(source);
  EXPECT_EQ(reader.ReadU16("a"), 0x1234);
  EXPECT_EQ(reader.ReadI16("b"), -2);
  EXPECT_EQ(reader.ReadU8("c"), 0x7F);
  EXPECT_EQ(reader.ReadReal6("d").ToDouble(), -1.0);
  // The fields before this take 2 + 2 + 1 + 6 = 11 bytes, which leaves AA BB for the string.
  EXPECT_EQ(reader.Offset(), 11u);
  EXPECT_EQ(reader.ReadString(2, "e"), "\xAA\xBB");
  EXPECT_EQ(reader.Remaining(), 0u);
  EXPECT_FALSE(reader.Failed());
  EXPECT_EQ(reader.reports, 0);
}

TEST(ObjectReader, KeepsTheFirstFailureAndThenYieldsOnlyZeros) {
  // Three bytes for two 16-bit fields: the first takes two, and the second fails at offset 2 with
  // one byte left.
  const Bytes bytes = {0x01, 0x02, 0x03};
  MemorySource source(bytes);
  CountingReader reader(source);
  EXPECT_EQ(reader.ReadU16("first field"), 0x0201);
  EXPECT_EQ(reader.ReadU16("second field"), 0);
  ASSERT_TRUE(reader.Error());
  EXPECT_EQ(reader.Error()->Message(),
            "design file, offset 2: expected 2 bytes of second field, 1 left");

  // The byte that is still there is not read any more, and nothing more is
  // reported, not even a failure of another kind.
  EXPECT_EQ(reader.ReadU8("third field"), 0);
  EXPECT_EQ(reader.ReadString(1, "fourth field"), "");
  EXPECT_EQ(reader.ReadObject(), nullptr);
  // A failure raised by the caller counts as a later one too, so it replaces neither the message
  // nor the offset, and does not report again.
  reader.Fail(0, "a later refusal");
  EXPECT_EQ(reader.Error()->Message(),
            "design file, offset 2: expected 2 bytes of second field, 1 left");
  EXPECT_EQ(reader.reports, 1);
  EXPECT_EQ(reader.reported, reader.Error());
}

TEST(ObjectReader, UnknownTypeYieldsNoneAtItsPlace) {
  // A list of two items: none, then an unknown type 77.
  Bytes bytes = ObjectListObject(2, 4, 2, {NoObject(), Bytes{77, 0, 1, 2}});
  std::optional<StreamError> error;
  int reports = 0;
  std::unique_ptr<Object> object = ReadOne(bytes, &error, &reports);
  auto* list = dynamic_cast<ObjectList*>(object.get());
  // An ASSERT, since the list is dereferenced next; the cast also gives null if no object came
  // back.
  ASSERT_NE(list, nullptr) << "the object being read is still returned";
  ASSERT_EQ(list->Count(), 2u);
  EXPECT_EQ(list->Items()[0], nullptr);
  // The refused item still takes its place as null, so the count of 2 from the header holds.
  EXPECT_EQ(list->Items()[1], nullptr);
  ASSERT_TRUE(error);
  // The list's type number takes 2 bytes, its header 6 and the absent first item 2, so the unknown
  // type starts at offset 10.
  EXPECT_EQ(error->Message(), "design file, offset 10: unknown stream object type 77");
  EXPECT_EQ(reports, 1);
}

// The reader says why the bytes could not be had, not only that they
// could not: here the file shrank after it was opened.
TEST(ObjectReader, AFileThatShrinksWhileReadSaysWhereItEnds) {
  const fixture::TemporaryDirectory dir("hx-stream");
  const std::filesystem::path file = dir.path() / "shrinking.clk";
  std::ofstream(file, std::ios::binary) << "0123456789";
  auto source = FileSource::Open(file);
  ASSERT_TRUE(source) << source.error().Message();
  // The file is cut after opening, when its size of 10 is already known to the source.
  std::filesystem::resize_file(file, 4);
  ObjectReader reader(*source, DesignStreamTypes());
  // Two bytes are asked for and four remain, yet the read fails: the source fetches more than the
  // field needs, and so meets the new end of the file.
  reader.ReadU16("the radius");
  ASSERT_TRUE(reader.Failed());
  // The offset is where the field starts; the place where the file now ends appears only in the
  // text.
  EXPECT_EQ(reader.Error()->offset, 0u);
  EXPECT_THAT(reader.Error()->what,
              ::testing::HasSubstr("the file could not be read (the radius)"));
  EXPECT_THAT(reader.Error()->what,
              ::testing::HasSubstr("it ends at offset 4, before its 10 bytes"));
}

TEST(FileSource, OpenSaysWhyAFileCannotBeRead) {
  const fixture::TemporaryDirectory dir("hx-stream");
  const auto missing = FileSource::Open(dir.path() / "missing.clk");
  ASSERT_FALSE(missing);
  EXPECT_THAT(missing.error().Message(), ::testing::HasSubstr("no such file"));
  const auto folder = FileSource::Open(dir.path());
  ASSERT_FALSE(folder);
  EXPECT_THAT(folder.error().Message(), ::testing::HasSubstr("is not a regular file"));
}

TEST(StreamRegistry, FindsTypesByNumberAndByClass) {
  const StreamRegistry& types = DesignStreamTypes();
  ASSERT_NE(types.Find(50), nullptr);
  EXPECT_EQ(types.Find(50)->name, "object list");
  EXPECT_EQ(types.Find(101)->name, "string list");
  EXPECT_EQ(types.Find(200)->name, "clock design");
  EXPECT_EQ(types.Find(0), nullptr);
  EXPECT_EQ(types.Find(77), nullptr);
  // The lookup by object goes by its class and gives a writer the number to store. A class that
  // was not registered gives null.
  EXPECT_EQ(types.Find(StringList())->number, 101);
  EXPECT_EQ(types.Find(Unstreamable()), nullptr);
  // Type 0 has no entry in the registry and yet gets wording of its own, while an unknown number
  // is described by the number alone.
  EXPECT_EQ(DescribeStreamType(types, 0), "no object (type 0)");
  EXPECT_EQ(DescribeStreamType(types, 50), "an object list (type 50)");
  EXPECT_EQ(DescribeStreamType(types, 101), "a string list (type 101)");
  EXPECT_EQ(DescribeStreamType(types, 77), "type 77");
}

struct RoundTripCase {
  const char* name;
  Bytes bytes;
};

TEST(ObjectStream, ListsStoreBackByteForByte) {
  // Limit and delta are carried along unjudged, so -7 or 32767 must come back as they were, and a
  // duplicates byte of 2 must not turn into 1. The string with a zero byte inside is given its
  // length of 3, as it would otherwise end at that byte.
  const RoundTripCase cases[] = {
      {"empty object list", ObjectListObject(0, 10, 5)},
      {"odd limit and delta", ObjectListObject(0, -7, 0)},
      {"object list of none, a string list and a list",
       ObjectListObject(3, 1, 32767,
                        {NoObject(), StringListObject({"one", std::nullopt, "three"}, 3, 1, 0),
                         ObjectListObject(1, 0, 0, {NoObject()})})},
      {"string list with absent strings and duplicates byte 2",
       StringListObject({std::nullopt, "x", std::string("a\0b", 3), std::nullopt}, -1, 9, 2)},
      {"empty string list", StringListObject({}, 0, 0, 1)},
      {"lists nested as deep as allowed", NestedObjectLists(kMaxStreamNesting)},
  };
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<StreamError> readError;
    std::unique_ptr<Object> object = ReadOne(c.bytes, &readError);
    // Stops here on a read error, since the object is dereferenced for storing below.
    ASSERT_FALSE(readError) << readError->Message();
    ASSERT_NE(object, nullptr);
    std::optional<StreamError> writeError;
    EXPECT_EQ(StoreOne(*object, &writeError), c.bytes);
    EXPECT_FALSE(writeError);
  }
}

TEST(StringList, KeepsStringsInOrderWithAbsentOnes) {
  // The numbers after the strings are limit 5, delta 3 and the duplicates byte 1.
  const Bytes bytes = StringListObject({"alpha", std::nullopt, std::string("n\0l", 3)}, 5, 3, 1);
  std::unique_ptr<Object> object = ReadOne(bytes);
  auto* list = dynamic_cast<StringList*>(object.get());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 3u);
  EXPECT_EQ(list->Items()[0], "alpha");
  // An absent string keeps its place as nullopt, so the items after it do not move up.
  EXPECT_EQ(list->Items()[1], std::nullopt);
  EXPECT_EQ(list->Items()[2], std::string("n\0l", 3));
  EXPECT_EQ(list->Limit(), 5);
  EXPECT_EQ(list->Delta(), 3);
  EXPECT_TRUE(list->Duplicates());
}

struct BadStreamCase {
  const char* name;
  Bytes bytes;
  const char* message;
};

TEST(ObjectStream, RefusesMalformedLists) {
  // A string list by hand: type 101, then count, limit and delta of 1 each, then a string length
  // of 65535 with only three bytes behind it. The string starts at 2 + 6 + 2 = 10, the offset in
  // the expected message.
  Bytes hugeString;
  fixture::PutU16(hugeString, 101);
  fixture::PutI16(hugeString, 1);
  fixture::PutI16(hugeString, 1);
  fixture::PutI16(hugeString, 1);
  fixture::PutU16(hugeString, 65535);
  fixture::PutBytes(hugeString, {'a', 'b', 'c'});

  // One level too many. Each nested list takes 8 bytes, 2 for the type and 6 for the header, so
  // the seventeenth starts at 16 * 8 = 128.
  Bytes deep = NestedObjectLists(kMaxStreamNesting + 1);
  // Must be refused at the same offset 128: the depth is checked on the way down, so the recursion
  // stays bounded however deep the input goes.
  Bytes veryDeep = NestedObjectLists(200'000);

  // The offsets show when each check runs. A bad count is reported at offset 2, where the header
  // starts, before any item is read; a list that promises three items and holds one fails at 8 + 2
  // = 10, where the second should start.
  const BadStreamCase cases[] = {
      {"negative-count", ObjectListObject(-4, 0, 0),
       "design file, offset 2: object list count -4 is negative"},
      {"most-negative-count", ObjectListObject(-32768, 0, 0),
       "design file, offset 2: object list count -32768 is negative"},
      {"count-beyond-16380", ObjectListObject(16381, 0, 0),
       "design file, offset 2: object list count 16381 is beyond 16380"},
      {"string-count-beyond-16380", Bytes{101, 0, 0xFD, 0x3F, 0, 0, 0, 0},
       "design file, offset 2: string list count 16381 is beyond 16380"},
      {"huge-string-length", hugeString,
       "design file, offset 10: expected 65535 bytes of string 0 of the string list, 3 left"},
      {"nested-lists-too-deep", deep,
       "design file, offset 128: stream objects nested deeper than 16 levels"},
      {"nested-lists-far-too-deep", veryDeep,
       "design file, offset 128: stream objects nested deeper than 16 levels"},
      {"truncated-list-header", Bytes{50, 0, 1, 0},
       "design file, offset 2: expected 6 bytes of object list header, 2 left"},
      {"truncated-string-length", Bytes{101, 0, 1, 0, 0, 0, 0, 0, 9},
       "design file, offset 8: expected 2 bytes of length of string 0 of the string list, 1 "
       "left"},
      {"count-without-items", ObjectListObject(3, 0, 0, {NoObject()}),
       "design file, offset 10: expected 2 bytes of stream object type, 0 left"},
      {"string-list-without-duplicates-byte", Bytes{101, 0, 0, 0, 0, 0, 0, 0},
       "design file, offset 8: expected 1 byte of duplicates flag of the string list, 0 left"},
  };
  for (const BadStreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<StreamError> error;
    int reports = 0;
    // The object is dropped at once; only the error and the number of reports matter here.
    ReadOne(c.bytes, &error, &reports);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Message(), c.message);
    EXPECT_EQ(reports, 1);
  }
}

TEST(ObjectStream, TakesTheLargestCount) {
  // The limit is inclusive: 16380 items are read, while 16381 are refused in the malformed cases
  // above.
  Bytes bytes = ObjectListObject(kMaxListCount, 0, 0);
  for (int i = 0; i < kMaxListCount; ++i) fixture::PutBytes(bytes, NoObject());
  std::optional<StreamError> error;
  std::unique_ptr<Object> object = ReadOne(bytes, &error);
  EXPECT_FALSE(error);
  auto* list = dynamic_cast<ObjectList*>(object.get());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count(), static_cast<std::size_t>(kMaxListCount));
}

TEST(ObjectList, TakesAnyNumberOfItemsWhateverLimitAndDelta) {
  ObjectList list(1, 0);
  // Destroyed before the list, being declared after it, so the list has to be emptied before the
  // test ends. FreeAll below does that.
  int alive = 0;
  for (int i = 0; i < 1000; ++i) list.Append(std::make_unique<Tracked>(alive));
  EXPECT_EQ(list.Count(), 1000u);
  EXPECT_EQ(alive, 1000);
  EXPECT_EQ(list.Limit(), 1);
  EXPECT_EQ(list.Delta(), 0);

  // Ownership moves to the vector, so the list is empty while no item has been destroyed.
  std::vector<std::unique_ptr<Object>> released = list.ReleaseAll();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(alive, 1000) << "emptying without freeing keeps the items alive";
  // Moves the items back into the list. The vector keeps only null pointers, so FreeAll is what
  // destroys them.
  for (auto& item : released) list.Append(std::move(item));

  list.FreeAll();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(list.Limit(), 1) << "Limit and Delta survive for Store";
}

TEST(ObjectWriter, RefusesWhatNoReaderWouldTakeBack) {
  struct Case {
    const char* name;
    std::unique_ptr<Object> object;
    const char* message;
  };
  // The null item is allowed and takes 2 bytes after the 8 of type and header, so the refusal of
  // item 1 comes at offset 10.
  auto withShape = std::make_unique<ObjectList>();
  withShape->Append(nullptr);
  withShape->Append(std::make_unique<Unstreamable>());

  auto tooMany = std::make_unique<ObjectList>();
  // The <= makes 16381 items, one more than the limit.
  for (int i = 0; i <= kMaxListCount; ++i) tooMany->Append(nullptr);

  std::unique_ptr<ObjectList> deep = std::make_unique<ObjectList>();
  // Wraps the innermost list 16 times, which makes 17 levels. The writer stops at the same offset
  // 128 as the reader does for that depth.
  for (int i = 0; i < kMaxStreamNesting; ++i) {
    auto outer = std::make_unique<ObjectList>();
    outer->Append(std::move(deep));
    deep = std::move(outer);
  }

  auto longString = std::make_unique<StringList>();
  // 70000 bytes do not fit the 16-bit length field, whose largest value is 65535. The error comes
  // at offset 8, where that length would be written.
  longString->Append(std::string(70000, 'x'));

  Case cases[] = {
      {"object-without-stream-type", std::make_unique<Unstreamable>(),
       "design file, offset 0: the object has no stream type"},
      {"list-holding-a-face-shape", std::move(withShape),
       "design file, offset 10: item 1 of the object list has no stream type"},
      {"more-than-16380-items", std::move(tooMany),
       "design file, offset 2: object list of 16381 items is beyond 16380"},
      {"nested-too-deep", std::move(deep),
       "design file, offset 128: stream objects nested deeper than 16 levels"},
      {"string-too-long", std::move(longString),
       "design file, offset 8: string 0 of the string list is longer than 65535 bytes"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<StreamError> error;
    StoreOne(*c.object, &error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Message(), c.message);
  }

  // Store on the list itself hands the same error back.
  ObjectList list;
  list.Append(std::make_unique<Unstreamable>());
  ObjectWriter writer(DesignStreamTypes());
  const auto stored = list.Store(writer);
  ASSERT_FALSE(stored);
  // Compares the reason alone; Message() would put the "design file, offset" part in front of it.
  EXPECT_EQ(stored.error().what, "item 0 of the object list has no stream type");
}

}  // namespace
}  // namespace horalux
