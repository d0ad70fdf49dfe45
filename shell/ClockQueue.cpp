#include "shell/ClockQueue.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include "resources/StringTable.h"
#include "shell/ReplaceFile.h"

namespace horalux {

void ClockQueue::Load(const std::filesystem::path& file) {
  buffer_.fill(0);
  size_ = 0;
  empty_ = true;

  std::ifstream in(file, std::ios::binary);
  if (!in) return;

  std::string line;
  bool any = false;
  while (std::getline(in, line)) {
    any = true;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLineLimit) line.resize(kLineLimit);
    // A zero byte inside a line would cut the name short in the buffer.
    line.erase(std::find(line.begin(), line.end(), '\0'), line.end());
    if (size_ + line.size() + 1 > kCapacity) continue;
    std::memcpy(buffer_.data() + size_, line.data(), line.size());
    size_ += line.size() + 1;
  }
  empty_ = !any;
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
  if (p >= kCapacity || buffer_[p + 1] == 0) return 0;
  return static_cast<std::int16_t>(p + 1);
}

Result<void, std::string> CreateQueueFile(const std::filesystem::path& directory) {
  const std::filesystem::path file = directory / kQueueFileName;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) return {};

  std::string text;
  for (int id = IDS_FIRST_CLOCK_NAME;; ++id) {
    const std::string name = LoadString(id, 140);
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
