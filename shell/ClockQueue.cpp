/*
 * Turns the queue file into zero-terminated names packed in one buffer, and steps through them by
 * byte offset. Load rebuilds the buffer; NameAt and Next both pass their offset through
 * CheckedPosition, so a stale one falls back to the first name. CreateQueueFile works apart from
 * the buffer and only writes a starting file.
 */
#include "shell/ClockQueue.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>

#include "design/InputFile.h"
#include "resources/StringTable.h"
#include "shell/ReplaceFile.h"

namespace horalux {

Result<void, std::string> ClockQueue::Load(const std::filesystem::path& file,
                                           const std::filesystem::path& shownAs) {
  buffer_.fill(0);
  size_ = 0;
  empty_ = true;

  std::error_code ec;
  // The link itself is looked at, so a dangling link is not taken for a missing file and goes on
  // to the read, which can report it.
  if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) {
    return {};
  }
  auto bytes = ReadInputFile(file, kMaxFileSize, "a clock queue");
  if (!bytes) {
    InputFileError error = bytes.error();
    if (!shownAs.empty()) error.path = shownAs.string();
    return Fail(error.Message());
  }

  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  std::size_t start = 0;
  // Once the buffer cannot take even an empty name, nothing more is stored.
  while (start < text.size() && size_ < kCapacity) {
    empty_ = false;
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kLineLimit) line = line.substr(0, kLineLimit);
    // A zero byte inside a line would cut the name short in the buffer.
    line = line.substr(0, std::min(line.find('\0'), line.size()));
    // Only this name is dropped: with 500 bytes stored, 40 characters need 541 and are skipped,
    // yet a later name of 20 still fits.
    if (size_ + line.size() + 1 > kCapacity) continue;
    std::memcpy(buffer_.data() + size_, line.data(), line.size());
    // The terminator is already there, since the buffer was zeroed above.
    size_ += line.size() + 1;
  }
  return {};
}

std::int16_t ClockQueue::CheckedPosition(std::int16_t position) const {
  if (position < 0 || static_cast<std::size_t>(position) + 2 > size_) return 0;
  return position;
}

std::string ClockQueue::NameAt(std::int16_t position) const {
  const std::size_t start = static_cast<std::size_t>(CheckedPosition(position));
  return std::string(buffer_.data() + start);
}

std::int16_t ClockQueue::Next(std::int16_t position) const {
  std::size_t p = static_cast<std::size_t>(CheckedPosition(position));
  do {
    ++p;
  } while (p < kCapacity && buffer_[p] != 0);
  // With "ab" and "cd" stored, 0 leads to 3, and 3 finds a second zero at 6 and wraps to 0.
  if (p >= kCapacity || buffer_[p + 1] == 0) return 0;
  return static_cast<std::int16_t>(p + 1);
}

Result<void, std::string> CreateQueueFile(const std::filesystem::path& directory) {
  const std::filesystem::path file = directory / kQueueFileName;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) return {};

  std::string text;
  for (int id = IDS_FIRST_CLOCK_NAME;; ++id) {
    const std::string name = LoadString(id, kMessageLimit);
    // The ids must run without a gap, as the first empty string ends the list.
    if (name.empty()) break;
    if (std::filesystem::is_regular_file(directory / (name + ".clk"), ec)) text += name + "\r\n";
  }

  // Replaced as a whole, so that a failed write never leaves a queue file
  // that lists only some of the clocks.
  if (auto written = ReplaceFile(file, text); !written) {
    return Fail("could not write " + file.string() + ": " + written.error());
  }
  return {};
}

}  // namespace horalux
