/*
 * Assembles design files for tests by appending little-endian numbers and stream objects to a byte
 * vector, then writes them to disk. DesignFile::Build joins the parts in file order and compares
 * the running size with the offset table, so a part of the wrong length is reported where it
 * occurs. The hand block is filled by offset instead of appended, since its size is fixed.
 */
#include "tests/support/DesignFileWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <variant>

#include "design/LittleEndian.h"

namespace horalux::fixture {

using namespace DesignFileOffsets;

// ADD_FAILURE does not leave the function, so after a failure the caller goes on with a default
// value.
Real6Bytes R6(double value) {
  const auto encoded = Real6::FromDouble(value);
  if (encoded) return encoded->Bytes();
  ADD_FAILURE() << value << " has no six-byte real";
  return {};
}

void PutU16(Bytes& out, std::uint16_t value) { AppendLittleEndian(out, value); }

void PutI16(Bytes& out, std::int16_t value) { AppendLittleEndian(out, value); }

void PutU32(Bytes& out, std::uint32_t value) { AppendLittleEndian(out, value); }

void PutReal6(Bytes& out, const Real6Bytes& value) {
  out.insert(out.end(), value.begin(), value.end());
}

void PutBytes(Bytes& out, const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

Bytes NoObject() { return Bytes{0x00, 0x00}; }

Bytes ObjectListObject(std::int16_t count, std::int16_t limit, std::int16_t delta,
                       std::initializer_list<Bytes> items) {
  Bytes out;
  PutU16(out, 50);
  PutI16(out, count);
  PutI16(out, limit);
  PutI16(out, delta);
  for (const Bytes& item : items) PutBytes(out, item);
  return out;
}

Bytes StringListObject(const std::vector<std::optional<std::string>>& strings, std::int16_t limit,
                       std::int16_t delta, std::uint8_t duplicates) {
  Bytes out;
  PutU16(out, 101);
  PutI16(out, static_cast<std::int16_t>(strings.size()));
  PutI16(out, limit);
  PutI16(out, delta);
  for (const auto& text : strings) {
    // An absent string and an empty one give the same two zero bytes.
    if (!text) {
      PutU16(out, 0);
      continue;
    }
    PutU16(out, static_cast<std::uint16_t>(text->size()));
    out.insert(out.end(), text->begin(), text->end());
  }
  out.push_back(duplicates);
  return out;
}

// For n = 2 the counts are 1 and 0, 16 bytes in all; for n = 0 the result is empty, without even
// the two bytes of NoObject.
Bytes NestedObjectLists(int n) {
  // Every header but the innermost says Count 1; the innermost says 0.
  Bytes out;
  for (int i = 0; i < n; ++i) {
    PutU16(out, 50);
    PutI16(out, i + 1 < n ? 1 : 0);
    PutI16(out, 4);
    PutI16(out, 2);
  }
  return out;
}

namespace {

void PlaceReal6(HandBlockBytes& block, std::size_t offset, double value) {
  const Real6Bytes bytes = R6(value);
  std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(offset));
}

void PlaceU32(HandBlockBytes& block, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    block[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// A hand of `count` points along the x axis, ending on it.
void PlaceOutline(HandBlockBytes& block, std::size_t offset, int count, double length) {
  PlaceReal6(block, offset, count);
  for (int j = 0; j < count; ++j) {
    // Count 3 and length 50 give (0, 4), (25, 3) and (50, 0). The divisor is kept at 1 or more, as
    // a single point would otherwise divide by zero.
    const double x = length * j / (count - 1 > 0 ? count - 1 : 1);
    const double y = j + 1 < count ? 4.0 - j : 0.0;
    // Element 0 holds the count, so point j takes elements 2j + 1 and 2j + 2.
    PlaceReal6(block, offset + 6 * static_cast<std::size_t>(2 * j + 1), x);
    PlaceReal6(block, offset + 6 * static_cast<std::size_t>(2 * j + 2), y);
  }
}

}  // namespace

HandBlockBytes ValidHandBlock() {
  HandBlockBytes block{};
  // Seven is odd, so the 180 values all differ although they wrap at 256: byte 36 is 253 and byte
  // 37 is 4.
  for (std::size_t i = 0; i < kHourOutline; ++i) block[i] = static_cast<std::uint8_t>(i * 7 + 1);
  PlaceOutline(block, kHourOutline, 3, 50.0);
  PlaceOutline(block, kMinuteOutline, 4, 80.0);
  PlaceOutline(block, kSecondOutline, 2, 90.0);
  PlaceU32(block, kHourColor, 0x00112233);
  PlaceU32(block, kMinuteColor, 0x00445566);
  PlaceU32(block, kSecondColor, 0x000000FF);
  PlaceReal6(block, kHourPivot, 0.0);
  PlaceReal6(block, kHourPivot + 6, -1.5);
  PlaceReal6(block, kMinutePivot, 2.0);
  PlaceReal6(block, kMinutePivot + 6, 0.25);
  PlaceReal6(block, kSecondPivot, -3.0);
  PlaceReal6(block, kSecondPivot + 6, 12.0);
  block[kSecondOnTop] = 1;
  return block;
}

// The points stay as they are, so the count can be made to disagree with them; as a double it may
// also be negative or fractional.
void SetHandCount(HandBlockBytes& block, std::size_t outlineOffset, double count) {
  PlaceReal6(block, outlineOffset, count);
}

std::array<Real6Bytes, kFaceElements> DesignFile::DefaultFace() {
  std::array<Real6Bytes, kFaceElements> face{};
  face[0] = R6(999.0);
  for (std::size_t k = 1; k < face.size(); ++k) face[k] = R6(static_cast<double>(k) / 4.0);
  return face;
}

Bytes DesignFile::Build() const {
  Bytes out;
  PutU16(out, typeNumber);
  EXPECT_EQ(out.size(), kRadius);
  PutReal6(out, radius);
  EXPECT_EQ(out.size(), kIgnored);
  out.insert(out.end(), ignored.begin(), ignored.end());
  EXPECT_EQ(out.size(), kFaceDescription);
  for (const Real6Bytes& value : faceDescription) PutReal6(out, value);
  EXPECT_EQ(out.size(), kBackgroundIndex);
  PutI16(out, backgroundIndex);
  EXPECT_EQ(out.size(), kReservedObject);
  PutBytes(out, reservedObject);
  PutBytes(out, shapes);
  // From here the offsets depend on the parts: the defaults give 3020 + 2 + 8 = 3030, and a longer
  // reservedObject or shapes moves the hand block back.
  EXPECT_EQ(out.size(), HandBlockOffset());
  out.insert(out.end(), handBlock.begin(), handBlock.end());
  PutBytes(out, trailing);
  return out;
}

std::size_t DesignFile::HandBlockOffset() const {
  return kReservedObject + reservedObject.size() + shapes.size();
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error shows in the stream state checked next.
  // ASSERT_TRUE leaves only this function; the calling test continues.
  file.close();
  ASSERT_TRUE(file) << "cannot write " << path;
}

}  // namespace horalux::fixture
