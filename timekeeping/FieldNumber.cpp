#include "timekeeping/FieldNumber.h"

#include <algorithm>

namespace horalux {

std::optional<std::int32_t> ParseFieldNumber(std::string_view text, std::int32_t min,
                                             std::int32_t max) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  // Held at a bound beyond every range, so that a long number stays out of
  // range instead of wrapping into it.
  constexpr std::int64_t kBeyond = std::int64_t{1} << 40;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    magnitude = std::min(kBeyond, magnitude * 10 + (text[i] - '0'));
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < min || value > max) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ReadFieldNumber(const DialogControls& dialog, int id, int maxChars,
                                            std::int32_t min, std::int32_t max) {
  return ParseFieldNumber(dialog.ItemText(id, maxChars), min, max);
}

}  // namespace horalux
