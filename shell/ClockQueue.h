#pragma once

// The clock queue: horalux.que names the designs that screen-saver mode
// shows one after another, one base name per line (the program adds ".clk").
// An empty line ends the usable part of the queue. In memory the names lie
// back to back in a fixed buffer, each followed by a zero byte, and the
// persisted QueuePosition is a byte offset into that buffer, so the next
// screen-saver mode goes on where the last one stopped.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "framework/Result.h"

namespace horalux {

inline constexpr const char* kQueueFileName = "horalux.que";

class ClockQueue {
 public:
  // Bytes of names and terminators the buffer holds.
  static constexpr std::size_t kCapacity = 533;
  // Characters of a line that are read; the rest of a longer line is skipped.
  static constexpr std::size_t kLineLimit = 140;

  // The largest queue file that is read. The buffer holds far less; the
  // rest is room for long lines, which are cut to kLineLimit.
  static constexpr std::uint64_t kMaxFileSize = 64 * 1024;

  // Reads the queue file. Lines may end in CR LF or LF. A name that no longer
  // fits the buffer is skipped, and reading ends once the buffer is full. A
  // missing file reads as empty; so does one that cannot be used (not a
  // regular file, larger than kMaxFileSize, unreadable), which is a failure
  // whose text says why.
  // The failure names the file as shownAs when given: the file may be
  // opened by a short name and told of by its whole path.
  Result<void, std::string> Load(const std::filesystem::path& file,
                                 const std::filesystem::path& shownAs = {});

  // The file held no line at all when it was read.
  bool Empty() const { return empty_; }
  // Bytes stored, terminators included.
  std::size_t Size() const { return size_; }

  // A stored position survives only if a name character and its terminator
  // lie at or after it; anything else (a negative one included) becomes 0.
  std::int16_t CheckedPosition(std::int16_t position) const;
  // The name that starts at position; position must be checked.
  std::string NameAt(std::int16_t position) const;
  // The position after the name at position, wrapping to 0 after the last
  // name and at an empty line.
  std::int16_t Next(std::int16_t position) const;

 private:
  // One zero byte more than the capacity, so that looking one byte past the
  // last terminator always stays inside the buffer.
  std::array<char, kCapacity + 1> buffer_{};
  std::size_t size_ = 0;
  bool empty_ = true;
};

// Writes the queue file in directory when it does not exist: one line, ended
// in CR LF, for each built-in clock name whose design file lies in directory,
// in the order of the string table. An empty directory is the current one,
// whose files are then named without any path. Success when it was written
// or already there; otherwise why it could not be written.
Result<void, std::string> CreateQueueFile(const std::filesystem::path& directory);

}  // namespace horalux
