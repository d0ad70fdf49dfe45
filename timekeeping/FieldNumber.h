#pragma once

// Numbers typed into the edit fields of the settings dialogs, all read by
// the same rules:
// - the field's text is read with a character limit: only its first
//   maxChars characters count, the rest is ignored;
// - after any leading spaces it must be a decimal integer with an optional
//   sign ("+" or "-" then at least one digit) and nothing after it, so a
//   trailing space, an empty field, a field of spaces only, or any other
//   character makes it invalid;
// - a valid number outside the field's range, however large, is invalid.

#include <cstdint>
#include <optional>
#include <string_view>

#include "shell/framework/Dialog.h"

namespace horalux {

// The number the text holds if it lies in min..max; none otherwise.
std::optional<std::int32_t> ParseFieldNumber(std::string_view text, std::int32_t min,
                                             std::int32_t max);

// The number in the dialog's field id, read with a limit of maxChars
// characters, if it lies in min..max; none otherwise.
std::optional<std::int32_t> ReadFieldNumber(const DialogControls& dialog, int id, int maxChars,
                                            std::int32_t min, std::int32_t max);

}  // namespace horalux
