#pragma once

// Numbers typed into the edit fields of the settings dialogs. A field is
// read with a limit of characters: only its first five count (the Screen
// Saver dialog's fields: their first two). Its text
// is a number when, after any leading spaces, it is a decimal integer with
// an optional sign and nothing after it; a trailing space, an empty field,
// spaces alone or any other character make it no number. A number outside
// the field's range, however large, is refused as well.

#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/Dialog.h"

namespace horalux {

inline constexpr int kFieldReadLimit = 5;

// The number a text holds by the rules above, without the read limit; none
// when it holds none. A number too large for 32 bits is none too.
std::optional<std::int32_t> ParseFieldNumber(std::string_view text);

// The number in the first readLimit characters of field id, when it lies
// in lowest..highest; none otherwise.
std::optional<std::int32_t> ReadFieldNumber(const DialogControls& dialog, int id,
                                            std::int32_t lowest, std::int32_t highest,
                                            int readLimit = kFieldReadLimit);

}  // namespace horalux
