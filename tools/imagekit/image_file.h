// SPDX-License-Identifier: GPL-3.0-or-later
// Whole files as byte vectors, and the check sums of finished images
// computed straight from their bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brovik::imagekit {

using Bytes = std::vector<std::uint8_t>;

Bytes read_file(const std::string& path);  // empty when the file cannot be read
bool write_file(const std::string& path, const Bytes& bytes);

// Sum of the big-endian words at offsets [first, last] (both even, inclusive), mod 65536.
std::uint16_t word_sum(const Bytes& image, std::size_t first, std::size_t last);
// Sum of the bytes at offsets [first, last] (inclusive), mod 65536.
std::uint16_t byte_sum(const Bytes& image, std::size_t first, std::size_t last);
// Big-endian 16-bit value at an offset.
std::uint16_t be16_at(const Bytes& image, std::size_t offset);
void put_be16_at(Bytes& image, std::size_t offset, std::uint16_t value);

}  // namespace brovik::imagekit
