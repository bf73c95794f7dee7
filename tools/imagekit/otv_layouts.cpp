#include "imagekit/otv_layouts.h"

#include <algorithm>

namespace brovik::imagekit {

namespace {

constexpr std::size_t kStandardTrailer = 115408;
constexpr std::uint8_t kTrailerMagic[4] = {0x08, 0x96, 0x06, 0x45};
// Room for any layout, made before the first byte: growing the vector on
// the way misleads g++ 12's optimised builds into overflow warnings.
constexpr std::size_t kRoom = 115428;

void append(Bytes& out, const Bytes& from, std::size_t first, std::size_t end) {
  out.insert(out.end(), from.begin() + static_cast<std::ptrdiff_t>(first), from.begin() + static_cast<std::ptrdiff_t>(end));
}

void append_trailer(Bytes& out, TrailerBytes format) {
  out.insert(out.end(), std::begin(kTrailerMagic), std::end(kTrailerMagic));
  out.push_back(format[0]);
  out.push_back(format[1]);
  out.push_back(0x20);
  out.push_back(format[2]);
  out.insert(out.end(), 4, 0);
}

}  // namespace

void store_otv_checks(Bytes& image, std::size_t size) {
  put_be16_at(image, size - 2, otv_word_check_of(image, size));
  put_be16_at(image, 10, otv_byte_check_of(image, size));
}

Bytes otv_later_layout(const OtvImage& image, std::uint8_t model, TrailerBytes format) {
  const Bytes& in = image.bytes();
  Bytes out;
  out.reserve(kRoom);
  append(out, in, 0, 115344);
  append(out, in, 115392, kStandardTrailer);
  append_trailer(out, format);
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
  Bytes out;
  out.reserve(kRoom);
  append(out, in, 0, 16);
  out.insert(out.end(), 32, 0);
  append(out, in, 16, 115299);
  append(out, in, 115331, kStandardTrailer);
  out.insert(out.end(), 8, 0);
  append_trailer(out, format);
  out[5] = 0xD4;
  out[7] = model;
  store_otv_checks(out, out.size());
  return out;
}

Bytes otv_conax_standard_layout(const OtvImage& image) {
  const Bytes& in = image.bytes();
  Bytes out;
  out.reserve(kRoom);
  append(out, in, 0, kStandardTrailer);
  out.insert(out.end(), 8, 0);
  append_trailer(out, {0x09, 0x07, 0x01});
  out[5] = 0xD4;
  store_otv_checks(out, out.size());
  return out;
}

}  // namespace brovik::imagekit
