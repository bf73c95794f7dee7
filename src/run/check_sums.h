// The sums behind the WordCheck and the ByteCheck: 32-bit running sums of
// big-endian 16-bit words and of bytes. The checks keep their low 16 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "io/coding.h"

namespace brovik {

// Adds the big-endian words of `bytes` (an even number of bytes, the first
// byte of each pair the high byte) to `sum`.
inline std::uint32_t add_be16_words(std::uint32_t sum, std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) sum += be16(bytes[i], bytes[i + 1]);
  return sum;
}

// Adds the bytes to `sum`.
inline std::uint32_t add_bytes(std::uint32_t sum, std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t b : bytes) sum += b;
  return sum;
}

}  // namespace brovik
