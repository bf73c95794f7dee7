// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagekit/image_file.h"

#include <fstream>
#include <iterator>

namespace brovik::imagekit {

// Moves whole files to and from byte vectors, and sums or accesses the bytes inside them. The two
// sums accept a range that runs past the end of the image, while the 16-bit accessors go through
// at() and throw std::out_of_range there.
Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::uint16_t word_sum(const Bytes& image, std::size_t first, std::size_t last) {
  std::uint32_t sum = 0;
  for (std::size_t i = first; i <= last; i += 2) {
    // Bytes past the end count as zero, so a lone final byte 0x12 still adds 0x1200.
    const std::uint32_t hi = i < image.size() ? image[i] : 0;
    const std::uint32_t lo = i + 1 < image.size() ? image[i + 1] : 0;
    sum += hi * 256 + lo;
  }
  // If the 32-bit sum wraps, its low 16 bits are still right, since 65536 divides 2^32.
  return static_cast<std::uint16_t>(sum & 0xFFFF);
}

std::uint16_t byte_sum(const Bytes& image, std::size_t first, std::size_t last) {
  std::uint32_t sum = 0;
  for (std::size_t i = first; i <= last && i < image.size(); ++i) sum += image[i];
  return static_cast<std::uint16_t>(sum & 0xFFFF);
}

std::uint16_t be16_at(const Bytes& image, std::size_t offset) {
  return static_cast<std::uint16_t>(image.at(offset) * 256u + image.at(offset + 1));
}

void put_be16_at(Bytes& image, std::size_t offset, std::uint16_t value) {
  image.at(offset) = static_cast<std::uint8_t>(value >> 8);
  image.at(offset + 1) = static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace brovik::imagekit
