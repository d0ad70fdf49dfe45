/*
 * Opens a regular file under a size limit and hands out its bytes in order through a descriptor
 * that one InputFile owns at a time. Open settles type and size on that descriptor, and the size
 * noted there bounds the later reads: Read advances position_ towards it, and ReadAll asks Read
 * for what is left. ReadInputFile chains the two. Failures come back as InputFileError, whose
 * flags and reason decide the sentence that Message builds.
 */
#include "design/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace horalux {

namespace {

std::string ErrorText(int error) {
  if (error == ENOENT) return "no such file";
  return std::strerror(error);
}

}  // namespace

// The order of the tests matters: a refused directory has both flags set and must be caught by
// notRegular. After that a reason that begins with "cannot" follows a colon, and any other follows
// "holds", so new reasons must fit one of the two forms.
std::string InputFileError::Message() const {
  if (notRegular) return path + " is not a regular file";
  if (!opened) return "cannot open " + path + ": " + reason;
  if (reason.starts_with("cannot")) return path + ": " + reason;
  return path + " holds " + reason;
}

Result<InputFile, InputFileError> InputFile::Open(const std::filesystem::path& path,
                                                  std::uint64_t maxSize, std::string_view what) {
  const std::string name = path.string();
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) return Fail(InputFileError{name, ErrorText(errno)});
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    // Kept before close(), which may overwrite errno.
    const int error = errno;
    ::close(descriptor);
    return Fail(InputFileError{name, "cannot examine it: " + ErrorText(error), true});
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return Fail(InputFileError{name, "not a regular file", true, true});
  }
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > maxSize) {
    ::close(descriptor);
    return Fail(InputFileError{name,
                               std::to_string(size) + " bytes, more than the " +
                                   std::to_string(maxSize) + " of " + std::string(what),
                               true});
  }
  return InputFile(descriptor, size, name);
}

InputFile::InputFile(InputFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      size_(other.size_),
      position_(other.position_),
      name_(std::move(other.name_)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  // Without this test a self-assignment would close the descriptor and then keep its number.
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    size_ = other.size_;
    position_ = other.position_;
    name_ = std::move(other.name_);
  }
  return *this;
}

InputFile::~InputFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

Result<void, InputFileError> InputFile::Read(std::span<std::uint8_t> out) {
  auto fail = [&](std::string reason) {
    return Fail(InputFileError{name_, "cannot read it: " + std::move(reason), true});
  };
  if (descriptor_ < 0) return fail("it is not open");
  // position_ never passes size_, so the subtraction cannot wrap. With size_ 100 and position_ 90,
  // a span of 20 is refused because 20 > 10.
  if (out.size() > size_ - position_) {
    return fail(std::to_string(out.size()) + " bytes asked for at offset " +
                std::to_string(position_) + ", beyond its " + std::to_string(size_) + " bytes");
  }
  std::size_t done = 0;
  // read() may return fewer bytes than asked for, so the loop goes on behind what has arrived; a
  // call interrupted by a signal is simply repeated.
  while (done < out.size()) {
    const ssize_t got = ::read(descriptor_, out.data() + done, out.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(ErrorText(errno));
    // The file was shorter when read than when it was opened.
    if (got == 0) {
      return fail("it ends at offset " + std::to_string(position_ + done) + ", before its " +
                  std::to_string(size_) + " bytes");
    }
    done += static_cast<std::size_t>(got);
  }
  // Moves only once the whole span is filled, which is why the message above adds done to it.
  position_ += done;
  return {};
}

Result<std::vector<std::uint8_t>, InputFileError> InputFile::ReadAll() {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size_ - position_));
  if (auto read = Read(bytes); !read) return Fail(read.error());
  return bytes;
}

Result<std::vector<std::uint8_t>, InputFileError> ReadInputFile(const std::filesystem::path& path,
                                                                std::uint64_t maxSize,
                                                                std::string_view what) {
  auto file = InputFile::Open(path, maxSize, what);
  if (!file) return Fail(file.error());
  return file->ReadAll();
}

}  // namespace horalux
