/*
 * Turns bytes into trees of stream objects and back. ObjectReader takes fields from a ByteSource,
 * such as memory or a buffered file, and ObjectWriter appends them to a vector. For each object
 * they look up a StreamType in the registry, by number when reading and by class when writing, and
 * call its function, which may come back for nested objects; depth_ follows that recursion. The
 * first failure stays and later ones are ignored, so a caller can handle several fields and test
 * once. Source and registry are held by reference and must outlive their users.
 */
#include "design/ObjectStream.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "design/LittleEndian.h"

namespace horalux {

std::string StreamError::Message() const {
  if (!offset) return "design file: " + what;
  return "design file, offset " + std::to_string(*offset) + ": " + what;
}

Result<void, std::string> MemorySource::Read(std::span<std::uint8_t> out) {
  const std::size_t left = bytes_.size() - position_;
  // A refused read copies nothing and leaves position_ where it was.
  if (out.size() > left) {
    return Fail(std::to_string(out.size()) + " bytes asked for, " + std::to_string(left) + " left");
  }
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), out.size(), out.begin());
  position_ += out.size();
  return {};
}

Result<FileSource, InputFileError> FileSource::Open(const std::filesystem::path& path,
                                                    std::uint64_t maxSize) {
  auto file = InputFile::Open(path, maxSize, "a design file");
  if (!file) return Fail(file.error());
  return FileSource(std::make_unique<InputFile>(std::move(file).value()));
}

// Members are initialised in the order they are declared, file_ before size_. The size is
// therefore asked of file_, since the parameter is already empty.
FileSource::FileSource(std::unique_ptr<InputFile> file)
    : file_(std::move(file)), size_(file_->Size()) {}

FileSource::FileSource(FileSource&&) noexcept = default;
FileSource& FileSource::operator=(FileSource&&) noexcept = default;
FileSource::~FileSource() = default;

// position_ counts the bytes handed out, while file_ runs ahead of it by what is still buffered.
// Asked for 6 bytes at the start of a 200000-byte file, this reads a block of 65536, copies 6 and
// keeps 65530 for later calls.
Result<void, std::string> FileSource::Read(std::span<std::uint8_t> out) {
  constexpr std::size_t kBlock = 64 * 1024;
  if (out.size() > size_ - position_) {
    return Fail(std::to_string(out.size()) + " bytes asked for, " +
                std::to_string(size_ - position_) + " left");
  }
  std::size_t done = 0;
  while (done < out.size()) {
    // Only with the buffer empty does file_ stand at the next byte wanted, which the direct read
    // below relies on. With 100 bytes buffered, a field of 70000 takes those first and then 69900
    // directly.
    if (bufferStart_ == bufferEnd_) {
      const std::size_t wanted = out.size() - done;
      // A large field goes straight to its place.
      if (wanted >= kBlock) {
        if (auto read = file_->Read(out.subspan(done)); !read) return Fail(read.error().reason);
        done = out.size();
        break;
      }
      // position_ does not move until the end of the call, so done is subtracted as well. The last
      // block may be short: a file of 70000 bytes gives 65536 and then 4464. The result is above
      // zero because the span was checked against the bytes left.
      const auto next =
          static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, size_ - position_ - done));
      buffer_.resize(kBlock);
      if (auto read = file_->Read(std::span(buffer_.data(), next)); !read) {
        return Fail(read.error().reason);
      }
      bufferStart_ = 0;
      bufferEnd_ = next;
    }
    const std::size_t step = std::min(bufferEnd_ - bufferStart_, out.size() - done);
    std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(bufferStart_), step,
                out.begin() + static_cast<std::ptrdiff_t>(done));
    bufferStart_ += step;
    done += step;
  }
  position_ += out.size();
  return {};
}

void StreamRegistry::Register(const StreamType& type) {
  assert(type.number != 0 && "type number 0 stands for no object");
  assert(type.load != nullptr && type.store != nullptr);
  assert(Find(type.number) == nullptr && "stream type number registered twice");
  assert(std::none_of(types_.begin(), types_.end(),
                      [&](const StreamType& known) { return known.type == type.type; }) &&
         "stream class registered twice");
  types_.push_back(type);
}

// The pointer leads into types_, so a later Register may invalidate it.
const StreamType* StreamRegistry::Find(std::uint16_t number) const {
  for (const StreamType& type : types_) {
    if (type.number == number) return &type;
  }
  return nullptr;
}

const StreamType* StreamRegistry::Find(const Object& object) const {
  // Object has a virtual destructor, so typeid gives the class of the object itself, not Object.
  const std::type_index wanted = typeid(object);
  for (const StreamType& type : types_) {
    if (type.type == wanted) return &type;
  }
  return nullptr;
}

std::string DescribeStreamType(const StreamRegistry& types, std::uint16_t number) {
  const std::string tag = "(type " + std::to_string(number) + ")";
  if (number == 0) return "no object " + tag;
  const StreamType* type = types.Find(number);
  // Without a name only the tag is left, stripped of its parentheses: "(type 77)" becomes "type
  // 77".
  if (type == nullptr || type->name.empty()) return tag.substr(1, tag.size() - 2);
  const bool vowel = std::string_view("aeiou").find(type->name.front()) != std::string_view::npos;
  return std::string(vowel ? "an " : "a ") + std::string(type->name) + " " + tag;
}

ObjectReader::ObjectReader(ByteSource& source, const StreamRegistry& types)
    : source_(source), types_(types) {}

void ObjectReader::ReportError(const StreamError&) {}

// Fail and FailWithoutOffset both end here. failed_ is set before ReportError runs, so an override
// that records a failure of its own does not cause a second report.
void ObjectReader::Record(StreamError error) {
  if (failed_) return;
  failed_ = true;
  error_ = std::move(error);
  ReportError(*error_);
}

void ObjectReader::Fail(std::uint64_t offset, std::string what) {
  Record(StreamError{offset, std::move(what)});
}

void ObjectReader::FailWithoutOffset(std::string what) {
  Record(StreamError{std::nullopt, std::move(what)});
}

// Takes no bytes, it only compares. A reader that has already failed is turned away first, without
// a new message. With 4 bytes left, a 6-byte field gives "expected 6 bytes of ..., 4 left".
bool ObjectReader::Require(std::size_t count, std::string_view what) {
  if (failed_) return false;
  const std::uint64_t left = source_.Remaining();
  if (count > left) {
    Fail(offset_, "expected " + std::to_string(count) + (count == 1 ? " byte of " : " bytes of ") +
                      std::string(what) + ", " + std::to_string(left) + " left");
    return false;
  }
  return true;
}

void ObjectReader::ReadBytes(std::span<std::uint8_t> out, std::string_view what) {
  if (!Require(out.size(), what)) {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    return;
  }
  if (auto read = source_.Read(out); !read) {
    // The source may have filled part of the span before it failed; callers get zeros throughout,
    // never a mixture. offset_ has not moved yet, so the failure points at the start of the field.
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    Fail(offset_, "the file could not be read (" + std::string(what) + "): " + read.error());
    return;
  }
  offset_ += out.size();
}

std::uint8_t ObjectReader::ReadU8(std::string_view what) {
  std::uint8_t byte = 0;
  ReadBytes(std::span(&byte, 1), what);
  return byte;
}

std::uint16_t ObjectReader::ReadU16(std::string_view what) {
  std::array<std::uint8_t, 2> bytes{};
  ReadBytes(bytes, what);
  return ReadLittleEndian<std::uint16_t>(bytes);
}

std::int16_t ObjectReader::ReadI16(std::string_view what) {
  return static_cast<std::int16_t>(ReadU16(what));
}

Real6 ObjectReader::ReadReal6(std::string_view what) {
  Real6Bytes bytes{};
  ReadBytes(bytes, what);
  return Real6(bytes);
}

std::string ObjectReader::ReadString(std::size_t length, std::string_view what) {
  if (!Require(length, what)) return {};
  std::string text(length, '\0');
  ReadBytes(std::span(reinterpret_cast<std::uint8_t*>(text.data()), length), what);
  // The bytes were there by count, but the source can still fail to deliver them; the result is
  // then empty rather than a string of zero bytes.
  if (failed_) return {};
  return text;
}

void ObjectReader::Skip(std::size_t length, std::string_view what) {
  // The whole length is checked at once, so a short file is reported with the full amount and not
  // with one step of it. A length of 10000 is then read as 4096, 4096 and 1808.
  if (!Require(length, what)) return;
  std::array<std::uint8_t, 4096> scratch;
  while (length > 0 && !failed_) {
    const std::size_t step = std::min(length, scratch.size());
    ReadBytes(std::span(scratch.data(), step), what);
    length -= step;
  }
}

std::uint16_t ObjectReader::ReadTypeNumber() { return ReadU16("stream object type"); }

std::unique_ptr<Object> ObjectReader::ReadBody(std::uint16_t type, std::uint64_t typeOffset) {
  // Null with no failure means type 0; callers tell the two cases apart by Failed().
  if (failed_ || type == 0) return nullptr;
  const StreamType* known = types_.Find(type);
  if (known == nullptr) {
    Fail(typeOffset, "unknown stream object type " + std::to_string(type));
    return nullptr;
  }
  // depth_ counts the bodies now being loaded. The outermost object arrives with 0, so 16 levels
  // load and the 17th is refused.
  if (depth_ >= kMaxStreamNesting) {
    Fail(typeOffset,
         "stream objects nested deeper than " + std::to_string(kMaxStreamNesting) + " levels");
    return nullptr;
  }
  ++depth_;
  std::unique_ptr<Object> object = known->load(*this);
  --depth_;
  assert(object != nullptr && "a stream type's Load always returns an object");
  // An object here does not prove that its body was good, since a load function returns one even
  // after a failure. Failed() decides.
  return object;
}

std::unique_ptr<Object> ObjectReader::ReadObject() {
  // Taken before the number is read, so that a refused type is reported where its number stands.
  const std::uint64_t typeOffset = offset_;
  const std::uint16_t type = ReadTypeNumber();
  return ReadBody(type, typeOffset);
}

// Unlike the reader, the writer goes on after a failure and still appends, so the bytes count only
// if Outcome() reports success.
void ObjectWriter::WriteBytes(std::span<const std::uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void ObjectWriter::WriteU8(std::uint8_t value) { bytes_.push_back(value); }

void ObjectWriter::WriteU16(std::uint16_t value) { AppendLittleEndian(bytes_, value); }

// The cast keeps the bit pattern: -2 becomes 0xFFFE and is stored as FE FF.
void ObjectWriter::WriteI16(std::int16_t value) { WriteU16(static_cast<std::uint16_t>(value)); }

void ObjectWriter::WriteReal6(const Real6& value) { WriteBytes(value.Bytes()); }

void ObjectWriter::WriteObject(const Object* object) {
  if (object == nullptr) {
    WriteU16(0);
    return;
  }
  const StreamType* known = types_.Find(*object);
  if (known == nullptr) {
    Fail("the object has no stream type");
    return;
  }
  // The same limit and count as in ReadBody, so nesting that is accepted here is accepted on
  // reading. Both refusals come before the type number is written and leave no bytes of the object
  // behind.
  if (depth_ >= kMaxStreamNesting) {
    Fail("stream objects nested deeper than " + std::to_string(kMaxStreamNesting) + " levels");
    return;
  }
  WriteU16(known->number);
  ++depth_;
  // Store functions return nothing; a failure inside the body reaches the caller through error_.
  known->store(*object, *this);
  --depth_;
}

void ObjectWriter::Fail(std::string what) {
  if (error_) return;
  error_ = StreamError{Offset(), std::move(what)};
}

Result<void, StreamError> ObjectWriter::Outcome() const {
  // Qualified because plain Fail would name the member function, which returns nothing.
  if (error_) return horalux::Fail(*error_);
  return {};
}

}  // namespace horalux
