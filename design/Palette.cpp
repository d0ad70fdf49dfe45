/*
 * Holds a fixed table of 48 colours built at compile time, and hands it out whole by reference or
 * one entry at a time by index. The single-entry lookup checks its index and answers with no value
 * instead of reading outside the table.
 */
#include "design/Palette.h"

namespace horalux {

namespace {

// In index order, eight to a group.
constexpr std::array<ColorRef, kPaletteSize> kPalette = {
    Rgb(255, 255, 255), Rgb(224, 224, 224), Rgb(255, 192, 192), Rgb(255, 224, 192),
    Rgb(255, 255, 224), Rgb(192, 255, 192), Rgb(192, 255, 255), Rgb(192, 192, 255),

    Rgb(255, 192, 255), Rgb(192, 0, 0),     Rgb(192, 64, 0),    Rgb(192, 192, 0),
    Rgb(0, 192, 0),     Rgb(0, 192, 192),   Rgb(0, 0, 192),     Rgb(192, 0, 192),

    Rgb(192, 192, 192), Rgb(64, 64, 64),    Rgb(255, 128, 128), Rgb(255, 192, 128),
    Rgb(255, 255, 128), Rgb(128, 255, 128), Rgb(128, 255, 255), Rgb(128, 128, 255),

    Rgb(255, 128, 255), Rgb(128, 0, 0),     Rgb(128, 64, 0),    Rgb(128, 128, 0),
    Rgb(0, 128, 0),     Rgb(0, 128, 128),   Rgb(0, 0, 128),     Rgb(128, 0, 128),

    Rgb(128, 128, 128), Rgb(0, 0, 0),       Rgb(255, 0, 0),     Rgb(255, 128, 0),
    Rgb(255, 255, 0),   Rgb(0, 255, 0),     Rgb(0, 255, 255),   Rgb(0, 0, 255),

    Rgb(255, 0, 255),   Rgb(64, 0, 0),      Rgb(128, 64, 64),   Rgb(64, 64, 0),
    Rgb(0, 64, 0),      Rgb(0, 64, 64),     Rgb(0, 0, 64),      Rgb(64, 0, 64),
};

// A few landmarks of the table, so that a slipped entry cannot shift the
// rows after it unnoticed.
static_assert(kPalette[0] == 0x00FFFFFF);
// Red sits in the lowest byte of a ColorRef, so entry 9, Rgb(192, 0, 0), is 0x000000C0. An entry
// left out would fill the end of the array with zero, and the check of entry 47 would then stop
// the build.
static_assert(kPalette[9] == 0x000000C0);
static_assert(kPalette[16] == 0x00C0C0C0);
static_assert(kPalette[33] == 0x00000000);
static_assert(kPalette[47] == 0x00400040);

}  // namespace

const std::array<ColorRef, kPaletteSize>& Palette() { return kPalette; }

std::optional<ColorRef> PaletteColor(int index) {
  // The sign is tested before the cast, since -1 as a std::size_t would be a huge number.
  if (index < 0 || static_cast<std::size_t>(index) >= kPaletteSize) return std::nullopt;
  return kPalette[static_cast<std::size_t>(index)];
}

}  // namespace horalux
