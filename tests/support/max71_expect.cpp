// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/max71_expect.h"

#include "support/screens.h"

namespace brovik::test {

namespace {

// Reading past the end gives 0, so a short source or template acts as if padded with zeros.
std::uint8_t at(const Bytes& b, std::size_t i) { return i < b.size() ? b[i] : 0; }

void append(Bytes& out, const Bytes& from, std::size_t first, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out.push_back(at(from, first + i));
}

}  // namespace

// The parts add up to kMax71Size: 16 + 2000 * 32 + 300 * 40 + 11114 + 32 = 87162.
Bytes expected_structure(const Bytes& src, const Bytes& templ) {
  Bytes out = {0x12, 0x34, 0x00, 0x01, 0x54, 0x6A, 0x2C, 0x34, 0, 0, 0, 0, 0, 0, 0, 0};

  std::size_t slots = 0;
  for (std::size_t k = 0; k < 1999; ++k) {
    const std::size_t r = 16 + 32 * k;
    // A zero at byte 3 of a record ends the list; so does the end of a short source.
    if (at(src, r + 3) == 0) break;
    out.push_back(0);
    out.push_back(0);
    append(out, src, r + 26, 2);
    append(out, src, r + 3, 21);
    out.push_back(0);
    out.push_back(0);
    out.push_back(at(src, r + 2));
    append(out, src, r + 28, 4);
    ++slots;
  }
  // At most 1999 slots are filled, so at least one zero slot remains and the next part always
  // starts at 64016.
  out.resize(out.size() + 32 * (2000 - slots), 0);

  for (std::size_t j = 0; j < 300; ++j) {
    const std::size_t r = 64016 + 40 * j;
    append(out, src, r, 2);
    out.push_back(0);
    out.push_back(0);
    append(out, src, r + 2, 8);
    out.push_back(0);
    out.push_back(0);
    append(out, src, r + 10, 26);
  }

  append(out, templ, 0, 11114);

  // The closing 32 bytes: 10 + 4 + 8 + 4 + 4 + 2. The last two are the old value that goes into
  // the WordCheck.
  append(out, src, 115394, 10);
  for (std::uint8_t b : {0x00, 0x09, 0x00, 0x1D}) out.push_back(b);
  out.resize(out.size() + 8, 0);
  append(out, src, 115408, 4);
  for (std::uint8_t b : {0x11, 0x12, 0x20, 0x02}) out.push_back(b);
  append(out, src, 115416, 2);
  return out;
}

std::uint16_t max71_word_check_of(const Bytes& image) { return imagekit::word_sum(image, 14, kMax71Size - 2); }

std::uint16_t max71_byte_check_of(const Bytes& image) { return imagekit::byte_sum(image, 14, kMax71Size - 1); }

Bytes with_checks(Bytes image) {
  image.resize(kMax71Size, 0);
  // The order matters: the ByteCheck covers the stored WordCheck, while offsets 10-11 lie before
  // both ranges. A second pass over a finished image would sum a changed last word.
  imagekit::put_be16_at(image, kMax71Size - 2, max71_word_check_of(image));
  imagekit::put_be16_at(image, 10, max71_byte_check_of(image));
  return image;
}

Bytes pattern_template(std::size_t size) {
  Bytes t(size);
  // Never zero, so template bytes stand out from padding: byte 250 is 251, byte 251 is 1 again.
  for (std::size_t i = 0; i < size; ++i) t[i] = static_cast<std::uint8_t>(1 + i % 251);
  return t;
}

// The length 0x1546a is 87146, the image size less its 16-byte header, as in bytes 2-5 of
// expected_structure().
std::string structure_summary() {
  return cleared() +
         "   L\xE4nge: ................. 0x1546a\n"
         "   Adresse: ............... 2c340000\n"
         "   Service ................ 1999 max.\n"
         "   Transponder ............ 300 max.\n"
         "   Satelliten ............. 29 max.\n"
         "   Bouquetlisten ..........  9 max.\n"
         "\n";
}

}  // namespace brovik::test
