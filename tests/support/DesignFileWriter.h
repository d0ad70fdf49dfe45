#pragma once

// Builds design files byte by byte for the tests, from its own table of the
// file layout rather than through ClockDesign::Store, so that a fault in the
// loader's layout cannot hide behind the same fault in the writer. Every
// part of the file can be replaced by raw bytes to make a malformed one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "framework/Real6.h"

namespace horalux::fixture {

using Bytes = std::vector<std::uint8_t>;

// Where the parts of a design file lie.
namespace DesignFileOffsets {
inline constexpr std::size_t kTypeNumber = 0;
inline constexpr std::size_t kRadius = 2;
inline constexpr std::size_t kIgnored = 8;  // four bytes the loader skips
inline constexpr std::size_t kFaceDescription = 12;
inline constexpr std::size_t kFaceElements = 501;
inline constexpr std::size_t kBackgroundIndex = 3018;
inline constexpr std::size_t kReservedObject = 3020;
inline constexpr std::size_t kHandBlockSize = 1327;
// With no ReservedObject and an empty Shapes list.
inline constexpr std::size_t kMinimalShapes = 3022;
inline constexpr std::size_t kMinimalHandBlock = 3030;
inline constexpr std::size_t kMinimalFileSize = 4357;
static_assert(kFaceDescription + 6 * kFaceElements == kBackgroundIndex);
static_assert(kMinimalHandBlock + kHandBlockSize == kMinimalFileSize);

// Inside the hand block.
inline constexpr std::size_t kHourOutline = 180;
inline constexpr std::size_t kMinuteOutline = 546;
inline constexpr std::size_t kSecondOutline = 912;
inline constexpr std::size_t kHourColor = 1278;
inline constexpr std::size_t kMinuteColor = 1282;
inline constexpr std::size_t kSecondColor = 1286;
inline constexpr std::size_t kHourPivot = 1290;
inline constexpr std::size_t kMinutePivot = 1302;
inline constexpr std::size_t kSecondPivot = 1314;
inline constexpr std::size_t kSecondOnTop = 1326;
}  // namespace DesignFileOffsets

// The six bytes of value; the test fails if it has none.
Real6Bytes R6(double value);

void PutU16(Bytes& out, std::uint16_t value);
void PutI16(Bytes& out, std::int16_t value);
void PutU32(Bytes& out, std::uint32_t value);
void PutReal6(Bytes& out, const Real6Bytes& value);
void PutBytes(Bytes& out, const Bytes& bytes);

// Stream objects as raw bytes.
Bytes NoObject();  // u16 0
// u16 50, Count, Limit, Delta, then the items as given.
Bytes ObjectListObject(std::int16_t count, std::int16_t limit, std::int16_t delta,
                       std::initializer_list<Bytes> items = {});
// u16 101, Count, Limit, Delta, the strings (none for an absent one), then
// the duplicates byte.
Bytes StringListObject(const std::vector<std::optional<std::string>>& strings, std::int16_t limit,
                       std::int16_t delta, std::uint8_t duplicates);
// n object lists, each the only item of the one around it, the innermost
// empty.
Bytes NestedObjectLists(int n);

using HandBlockBytes = std::array<std::uint8_t, DesignFileOffsets::kHandBlockSize>;

// A hand block for three hands of 3, 4 and 2 points, with colours, pivots,
// the second hand on top, and a recognisable pattern in the 180 bytes that
// the clock does not interpret.
HandBlockBytes ValidHandBlock();
// Sets element 0 of the hand outline that starts at outlineOffset.
void SetHandCount(HandBlockBytes& block, std::size_t outlineOffset, double count);

// The parts of a design file; the defaults make the minimal file of 4357
// bytes that loads.
struct DesignFile {
  std::uint16_t typeNumber = 200;
  Real6Bytes radius = R6(100.0);
  std::array<std::uint8_t, 4> ignored = {0xDE, 0xAD, 0xBE, 0xEF};
  // Element 0 is 999.0, which ends the description at once; the rest are
  // small distinct values, so that a misplaced element shows.
  std::array<Real6Bytes, DesignFileOffsets::kFaceElements> faceDescription = DefaultFace();
  std::int16_t backgroundIndex = 7;
  Bytes reservedObject = NoObject();
  Bytes shapes = ObjectListObject(0, 7, 3);
  HandBlockBytes handBlock = ValidHandBlock();
  Bytes trailing;  // bytes after the hand block

  static std::array<Real6Bytes, DesignFileOffsets::kFaceElements> DefaultFace();

  Bytes Build() const;
  // Where the hand block starts in Build().
  std::size_t HandBlockOffset() const;
};

// Writes bytes to path, replacing it; the test fails if it cannot.
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace horalux::fixture
