#pragma once

// A file of outside input, opened for reading. Every reader of the program
// and its tools opens its file here, so that all of them take the same care:
//
//  - The file is opened without blocking, so that a FIFO given in place of a
//    file cannot hold the program in open() for ever.
//  - Only a regular file is taken, and that is decided on the opened
//    descriptor: a name checked first could be replaced before it is
//    opened. A device such as /dev/zero, a FIFO, a socket or a directory is
//    refused, also behind a symbolic link.
//  - A file larger than its format can hold is refused before a byte of it
//    is read, and nothing beyond that size is ever read should it grow.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "framework/Result.h"

namespace horalux {

// Why a file could not be had.
struct InputFileError {
  std::string path;
  // The defect without the file's name: "no such file", "not a regular
  // file", "2000 bytes, more than the 65536 of a clock queue".
  std::string reason;
  bool opened = false;  // false: the failure came before or at open()
  bool notRegular = false;

  // "cannot open P: no such file", "P is not a regular file",
  // "P holds 2000 bytes, more than ...", "cannot read P: ...".
  std::string Message() const;
};

class InputFile {
 public:
  // Opens path for reading. maxSize is the most its format holds; what
  // names the content for the message: "a clock queue".
  static Result<InputFile, InputFileError> Open(const std::filesystem::path& path,
                                                std::uint64_t maxSize, std::string_view what);

  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // The size of the file when it was opened.
  std::uint64_t Size() const { return size_; }
  // Reads the next out.size() bytes, or says why the file could not give
  // them all: a read error with the system's reason, a file that ends
  // before its size (it shrank), or bytes asked for beyond Size().
  Result<void, InputFileError> Read(std::span<std::uint8_t> out);
  // The rest of the file up to Size().
  Result<std::vector<std::uint8_t>, InputFileError> ReadAll();

 private:
  InputFile(int descriptor, std::uint64_t size, std::string name)
      : descriptor_(descriptor), size_(size), name_(std::move(name)) {}

  int descriptor_ = -1;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
  std::string name_;
};

// The whole of a file of at most maxSize bytes, opened as above.
Result<std::vector<std::uint8_t>, InputFileError> ReadInputFile(const std::filesystem::path& path,
                                                                std::uint64_t maxSize,
                                                                std::string_view what);

}  // namespace horalux
