/*
 * Tests the little-endian helpers in both directions: each case is read from bytes and written
 * back, for signed and unsigned values of two and four bytes. A second test checks that reads and
 * in-place writes keep to their own width within a larger buffer.
 */
#include "design/LittleEndian.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace horalux {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(LittleEndian, TheLeastSignificantByteComesFirst) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::int64_t value;  // as read into the type of the case's width and sign
    int width;
    bool isSigned;
  };
  const Case cases[] = {
      {"u16 200, the design type number", {0xC8, 0x00}, 200, 2, false},
      {"u16 top bit", {0x00, 0x80}, 0x8000, 2, false},
      {"i16 minus one", {0xFF, 0xFF}, -1, 2, true},
      {"i16 smallest", {0x00, 0x80}, -32768, 2, true},
      {"i32 minus 150", {0x6A, 0xFF, 0xFF, 0xFF}, -150, 4, true},
      {"u32 a colour", {0x11, 0x22, 0x33, 0x00}, 0x332211, 4, false},
      {"u32 all ones", {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 64 bits hold both 0xFFFFFFFF and -150 unchanged, so a read with the wrong sign shows up as a
    // different number.
    std::int64_t read = 0;
    Bytes written;
    if (c.width == 2 && !c.isSigned) {
      read = ReadLittleEndian<std::uint16_t>(c.bytes);
      AppendLittleEndian(written, static_cast<std::uint16_t>(c.value));
    } else if (c.width == 2) {
      read = ReadLittleEndian<std::int16_t>(c.bytes);
      AppendLittleEndian(written, static_cast<std::int16_t>(c.value));
    } else if (!c.isSigned) {
      read = ReadLittleEndian<std::uint32_t>(c.bytes);
      AppendLittleEndian(written, static_cast<std::uint32_t>(c.value));
    } else {
      read = ReadLittleEndian<std::int32_t>(c.bytes);
      AppendLittleEndian(written, static_cast<std::int32_t>(c.value));
    }
    EXPECT_EQ(read, c.value);
    EXPECT_EQ(written, c.bytes);
  }
}

TEST(LittleEndian, WritesInPlaceAndReadsOnlyItsOwnWidth) {
  std::array<std::uint8_t, 6> image{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  // -2 is 0xFFFFFFFE, stored as FE FF FF FF from index 1. The AA on either side must survive.
  WriteLittleEndian(std::span(image).subspan(1), std::int32_t{-2});
  EXPECT_EQ(image, (std::array<std::uint8_t, 6>{0xAA, 0xFE, 0xFF, 0xFF, 0xFF, 0xAA}));
  // Starts at the last written byte: FF is the low half and the untouched AA the high half.
  EXPECT_EQ(ReadLittleEndian<std::uint16_t>(std::span(image).subspan(4)), 0xAAFF);
}

}  // namespace
}  // namespace horalux
