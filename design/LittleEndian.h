#pragma once

// Integers stored least significant byte first, as every integer of the
// design files and of horal.dat is, whatever the byte order of the machine
// that reads them. A signed value is stored as its two's complement bytes.

#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace horalux {

// The integer of type T held by the first sizeof(T) bytes.
template <std::integral T>
constexpr T ReadLittleEndian(std::span<const std::uint8_t> bytes) {
  assert(bytes.size() >= sizeof(T));
  std::uint64_t value = 0;
  for (std::size_t i = sizeof(T); i-- > 0;) value = (value << 8) | bytes[i];
  // Through the unsigned type of the same width, whose conversion to T is
  // exact for every bit pattern.
  return static_cast<T>(static_cast<std::make_unsigned_t<T>>(value));
}

// Writes value into the first sizeof(T) bytes of out.
template <std::integral T>
constexpr void WriteLittleEndian(std::span<std::uint8_t> out, T value) {
  assert(out.size() >= sizeof(T));
  auto bits = static_cast<std::make_unsigned_t<T>>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    out[i] = static_cast<std::uint8_t>(bits & 0xFFu);
    bits = static_cast<std::make_unsigned_t<T>>(static_cast<std::uint64_t>(bits) >> 8);
  }
}

// Appends the sizeof(T) bytes of value to out.
template <std::integral T>
void AppendLittleEndian(std::vector<std::uint8_t>& out, T value) {
  const std::size_t at = out.size();
  out.resize(at + sizeof(T));
  WriteLittleEndian(std::span(out).subspan(at), value);
}

}  // namespace horalux
