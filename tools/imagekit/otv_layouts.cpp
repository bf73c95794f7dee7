// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagekit/otv_layouts.h"

#include <algorithm>

namespace brovik::imagekit {

namespace {

constexpr std::size_t kStandardTrailer = 115408;
constexpr std::uint8_t kTrailerMagic[4] = {0x08, 0x96, 0x06, 0x45};

// The layouts are laid out in a buffer of their final size (growing an
// empty vector piece by piece draws false -Wstringop-overflow reports from
// g++ 12 at -O2). Each call returns the offset after what it placed.
std::size_t place(Bytes& out, std::size_t at, const Bytes& from, std::size_t first, std::size_t end) {
  std::copy(from.begin() + static_cast<std::ptrdiff_t>(first), from.begin() + static_cast<std::ptrdiff_t>(end),
            out.begin() + static_cast<std::ptrdiff_t>(at));
  return at + (end - first);
}

// The 12-byte trailer: the magic bytes, F1, F2, a blank, F3, four zero bytes.
std::size_t place_trailer(Bytes& out, std::size_t at, TrailerBytes format) {
  std::copy(std::begin(kTrailerMagic), std::end(kTrailerMagic), out.begin() + static_cast<std::ptrdiff_t>(at));
  out[at + 4] = format[0];
  out[at + 5] = format[1];
  out[at + 6] = 0x20;
  out[at + 7] = format[2];
  return at + 12;
}

}  // namespace

void store_otv_checks(Bytes& image, std::size_t size) {
  put_be16_at(image, size - 2, otv_word_check_of(image, size));
  put_be16_at(image, 10, otv_byte_check_of(image, size));
}

Bytes otv_later_layout(const OtvImage& image, std::uint8_t model, TrailerBytes format) {
  const Bytes& in = image.bytes();
  Bytes out(115372, 0);
  std::size_t at = place(out, 0, in, 0, 115344);
  at = place(out, at, in, 115392, kStandardTrailer);
  place_trailer(out, at, format);
  out[5] = 0x9C;
  out[7] = model;
  store_otv_checks(out, out.size());
  return out;
}

Bytes otv_conax_sx_layout(const OtvImage& image, std::uint8_t model, TrailerBytes format) {
  Bytes in = image.bytes();
  // The running numbers of the re-targeting reader.
  std::uint16_t number = 1;
  for (std::size_t k = 0; k < 2000; ++k) {
    const std::size_t r = 16 + 32 * k;
    put_be16_at(in, r, number);
    ++number;
    if (in[r + 2] == 2) number = 1;
    if (in[r + 2] == 0) number = 0;
  }
  Bytes out(115428, 0);
  place(out, 0, in, 0, 16);
  std::size_t at = place(out, 16 + 32, in, 16, 115299);  // after 32 zero bytes
  at = place(out, at, in, 115331, kStandardTrailer);
  place_trailer(out, at + 8, format);                    // after 8 zero bytes
  out[5] = 0xD4;
  out[7] = model;
  store_otv_checks(out, out.size());
  return out;
}

Bytes otv_conax_standard_layout(const OtvImage& image) {
  const Bytes& in = image.bytes();
  Bytes out(115428, 0);
  const std::size_t at = place(out, 0, in, 0, kStandardTrailer);
  place_trailer(out, at + 8, {0x09, 0x07, 0x01});  // after 8 zero bytes
  out[5] = 0xD4;
  store_otv_checks(out, out.size());
  return out;
}

}  // namespace brovik::imagekit
