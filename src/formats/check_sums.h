// SPDX-License-Identifier: GPL-3.0-or-later
// The sums of the check stages, over a range of bytes at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "io/coding.h"

namespace brovik {

// Adds the big-endian 16-bit words of `bytes` (an even number of bytes) to sum.
inline std::uint32_t add_be16_words(std::uint32_t sum, std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) sum += load_be16(bytes.data() + i);
  return sum;
}

// Adds the bytes to sum.
inline std::uint32_t add_bytes(std::uint32_t sum, std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t b : bytes) sum += b;
  return sum;
}

}  // namespace brovik
