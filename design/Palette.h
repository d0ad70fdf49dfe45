#pragma once

// The 48 colours a design may choose its window background from, by index.
// Face shapes and hands carry their own colours; only the background comes
// from here.

#include <array>
#include <cstddef>
#include <optional>

#include "framework/DrawingSurface.h"

namespace horalux {

inline constexpr std::size_t kPaletteSize = 48;

// The colours in index order, 0..47.
const std::array<ColorRef, kPaletteSize>& Palette();

// The colour of index, or no value for an index outside 0..47. The design
// loader refuses such an index before any colour is wanted, so no value here
// means a caller skipped that check.
std::optional<ColorRef> PaletteColor(int index);

}  // namespace horalux
