/*
 * Turns the text of a dialog field into a number in two stages: the parser settles whether the
 * text is a 32-bit integer at all, then the reader applies the caller's range. Either failure
 * gives the same empty result.
 */
#include "timekeeping/FieldNumber.h"

#include <cstdint>

namespace horalux {

std::optional<std::int32_t> ParseFieldNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Stopping at the first digit past 2147483648 keeps the 64-bit value from overflowing on long
    // input. That bound itself passes, since -2147483648 is valid.
    if (value > INT32_MAX + std::int64_t{1}) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ReadFieldNumber(const DialogControls& dialog, int id,
                                            std::int32_t lowest, std::int32_t highest,
                                            int readLimit) {
  const std::optional<std::int32_t> number = ParseFieldNumber(dialog.ItemText(id, readLimit));
  if (!number || *number < lowest || *number > highest) return std::nullopt;
  return number;
}

}  // namespace horalux
