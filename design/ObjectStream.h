#pragma once

// The object stream of the design files. A stream object is a u16 type
// number, 0 for no object, followed by a body that the type registered under
// that number reads; bodies may hold further stream objects. All integers
// are little-endian.
//
// ObjectReader reads from a ByteSource and checks the bytes left before
// every read. Its first failure (a read beyond the end, an unknown type
// number, a value a type refuses) is kept as a StreamError that says where
// and what was expected, and is handed once to the overridable error
// operation. From then on every read yields zeros without touching the
// source and nothing more is reported, so one bad file gives one report.
// ObjectWriter is the mirror image and writes into memory.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "design/InputFile.h"
#include "design/Object.h"
#include "framework/Real6.h"
#include "framework/Result.h"

namespace horalux {

class ObjectReader;
class ObjectWriter;

// Stream objects may hold stream objects; deeper nesting than this is a
// failure, so that a file of nested lists cannot exhaust the stack.
inline constexpr int kMaxStreamNesting = 16;

// What went wrong in a design file, and where.
struct StreamError {
  // Bytes from the start of the file; none for failures that belong to no
  // place in it, such as a file that cannot be opened.
  std::optional<std::uint64_t> offset;
  std::string what;

  // "design file, offset 3020: unknown stream object type 77"
  std::string Message() const;
  friend bool operator==(const StreamError&, const StreamError&) = default;
};

// Where a reader gets its bytes. Reads come in whole fields, never byte by
// byte, so one virtual call covers a field or a block.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The bytes from the current position to the end.
  virtual std::uint64_t Remaining() const = 0;
  // Copies the next out.size() bytes, at most Remaining(), or says why they
  // could not all be had after all (a read error, a file that shrank).
  virtual Result<void, std::string> Read(std::span<std::uint8_t> out) = 0;
};

// Bytes in memory, which must outlive the source.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Remaining() const override { return bytes_.size() - position_; }
  Result<void, std::string> Read(std::span<std::uint8_t> out) override;

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

// The largest design file that is read. The format itself sets no useful
// bound (a reserved object may hold lists of long strings); this is
// thousands of times the largest face ever drawn, and keeps what a hostile
// file can cost in memory and time small.
inline constexpr std::uint64_t kMaxDesignFileSize = 64 * 1024 * 1024;

// A file, opened for reading only, so that a write-protected design loads.
// Only regular files of at most maxSize bytes are taken (design/InputFile.h):
// a device or a pipe has no end to check against.
class FileSource final : public ByteSource {
 public:
  // The opened file, or why it cannot be read.
  static Result<FileSource, InputFileError> Open(const std::filesystem::path& path,
                                                 std::uint64_t maxSize = kMaxDesignFileSize);
  FileSource(FileSource&&) noexcept;
  FileSource& operator=(FileSource&&) noexcept;
  ~FileSource() override;

  std::uint64_t Remaining() const override { return size_ - position_; }
  Result<void, std::string> Read(std::span<std::uint8_t> out) override;

 private:
  explicit FileSource(std::unique_ptr<InputFile> file);

  std::unique_ptr<InputFile> file_;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
  // Fields are small and many: they are served from a block read ahead.
  std::vector<std::uint8_t> buffer_;
  std::size_t bufferStart_ = 0;
  std::size_t bufferEnd_ = 0;
};

// The constructor from a stream and the writer of one stream type. Load is
// called once the type number has been read and reads the body; it always
// returns an object, with zeros where the stream failed. Store writes the
// body of an object of exactly this type.
struct StreamType {
  using LoadFunction = std::unique_ptr<Object> (*)(ObjectReader&);
  using StoreFunction = void (*)(const Object&, ObjectWriter&);

  std::uint16_t number = 0;
  std::string_view name;  // for messages: "object list"
  std::type_index type = typeid(void);
  LoadFunction load = nullptr;
  StoreFunction store = nullptr;
};

// The stream types known to a reader or writer, by number and by class.
class StreamRegistry {
 public:
  // Registering number 0, or a number or class a second time, is a
  // programming error.
  void Register(const StreamType& type);

  // T provides kStreamType, kStreamName, a static Load(ObjectReader&)
  // returning std::unique_ptr<T>, and Store(ObjectWriter&) const.
  template <class T>
  void Register() {
    Register(
        StreamType{T::kStreamType, T::kStreamName, typeid(T),
                   [](ObjectReader& reader) -> std::unique_ptr<Object> { return T::Load(reader); },
                   [](const Object& object, ObjectWriter& writer) {
                     (void)static_cast<const T&>(object).Store(writer);
                   }});
  }

  // None when nothing is registered under number.
  const StreamType* Find(std::uint16_t number) const;
  // The type registered for the object's own class (not a base of it).
  const StreamType* Find(const Object& object) const;

 private:
  std::vector<StreamType> types_;
};

// "no object (type 0)", "an object list (type 50)", "type 77".
std::string DescribeStreamType(const StreamRegistry& types, std::uint16_t number);

class ObjectReader {
 public:
  ObjectReader(ByteSource& source, const StreamRegistry& types);
  virtual ~ObjectReader() = default;
  ObjectReader(const ObjectReader&) = delete;
  ObjectReader& operator=(const ObjectReader&) = delete;

  // Bytes read so far: the offset of the next read in the file.
  std::uint64_t Offset() const { return offset_; }
  std::uint64_t Remaining() const { return failed_ ? 0 : source_.Remaining(); }
  bool Failed() const { return failed_; }
  // The first failure, if there was one.
  const std::optional<StreamError>& Error() const { return error_; }
  const StreamRegistry& Types() const { return types_; }

  // The reads of fixed-size fields. `what` names the field for the message
  // when the bytes run out: "expected 1327 bytes of hand block, 7 left".
  void ReadBytes(std::span<std::uint8_t> out, std::string_view what);
  std::uint8_t ReadU8(std::string_view what);
  std::uint16_t ReadU16(std::string_view what);
  std::int16_t ReadI16(std::string_view what);
  Real6 ReadReal6(std::string_view what);
  // length bytes as a string. Nothing is allocated before the bytes are
  // known to be there, so a huge length in a short file costs nothing.
  std::string ReadString(std::size_t length, std::string_view what);
  // Reads length bytes and keeps none of them.
  void Skip(std::size_t length, std::string_view what);

  // What a reader does with the objects that a design holds and the clock
  // never uses (its reserved object and the items of its Shapes list).
  // Kept, the default, a design stores back exactly as it was read; not
  // kept, they are read and checked all the same but dropped as they are
  // read, so that a file full of them costs no memory.
  void SetKeepUnused(bool keep) { keepUnused_ = keep; }
  bool KeepsUnused() const { return keepUnused_; }
  // While set, the lists being read drop their items as they read them; a
  // design sets it around what it does not keep.
  void SetDropping(bool dropping) { dropping_ = dropping; }
  bool Dropping() const { return dropping_; }

  // One stream object: its type number, then its body. None for type 0,
  // for an unknown type (a failure) and once the stream has failed.
  std::unique_ptr<Object> ReadObject();
  // The two halves of ReadObject, for readers that check the type number
  // before the body is read. typeOffset is where the number stood.
  std::uint16_t ReadTypeNumber();
  std::unique_ptr<Object> ReadBody(std::uint16_t type, std::uint64_t typeOffset);

  // Records a failure of the value at offset: a type refuses what it read.
  // Only the first failure counts; the reader is failed afterwards.
  void Fail(std::uint64_t offset, std::string what);
  // A failure that belongs to no place in the file.
  void FailWithoutOffset(std::string what);

 protected:
  // The error operation: runs once, at the first failure, after Error() and
  // Failed() have been set. The default reports nothing.
  virtual void ReportError(const StreamError& error);

 private:
  void Record(StreamError error);
  // True when count bytes can be read; a failure otherwise.
  bool Require(std::size_t count, std::string_view what);

  ByteSource& source_;
  const StreamRegistry& types_;
  std::uint64_t offset_ = 0;
  int depth_ = 0;
  bool failed_ = false;
  bool keepUnused_ = true;
  bool dropping_ = false;
  std::optional<StreamError> error_;
};

class ObjectWriter {
 public:
  explicit ObjectWriter(const StreamRegistry& types) : types_(types) {}
  ObjectWriter(const ObjectWriter&) = delete;
  ObjectWriter& operator=(const ObjectWriter&) = delete;

  std::uint64_t Offset() const { return bytes_.size(); }
  bool Failed() const { return error_.has_value(); }
  const std::optional<StreamError>& Error() const { return error_; }
  // What the writes so far came to: success, or the first failure.
  Result<void, StreamError> Outcome() const;
  const StreamRegistry& Types() const { return types_; }

  void WriteBytes(std::span<const std::uint8_t> bytes);
  void WriteU8(std::uint8_t value);
  void WriteU16(std::uint16_t value);
  void WriteI16(std::int16_t value);
  void WriteReal6(const Real6& value);

  // One stream object: u16 0 for none, otherwise the number registered for
  // the object's class and its body. An object of a class with no stream
  // type, or nesting deeper than a reader takes, is a failure.
  void WriteObject(const Object* object);

  // Records a failure at the current offset; only the first one counts.
  void Fail(std::string what);

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t> TakeBytes() { return std::move(bytes_); }

 private:
  const StreamRegistry& types_;
  std::vector<std::uint8_t> bytes_;
  int depth_ = 0;
  std::optional<StreamError> error_;
};

}  // namespace horalux
