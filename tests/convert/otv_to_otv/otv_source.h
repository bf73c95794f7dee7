// SPDX-License-Identifier: GPL-3.0-or-later
// Source images for the re-targeting readers, built with the image kit, and
// the target images the readers must make of them, modelled on whole byte
// vectors (slices of the source) so that the expectation is independent of
// the streaming code.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "imagekit/image_file.h"
#include "imagekit/otv_image.h"

namespace brovik::test {

using imagekit::Bytes;

using OnidTsid = std::vector<std::pair<std::uint16_t, std::uint16_t>>;

// A finished standard OTV image: services of types 1, 1, 2, 2, 1 (numbered
// 101..105), transponders with these network and stream ids (the last one
// ends the list), counts 3/2/<transponders>/5, bouquets 4, satellites 27,
// a patterned area of further settings (so that every cut shows), nonzero
// header tail bytes and a trailer with format bytes no target uses.
imagekit::OtvImage sample_source(const OnidTsid& transponders = {{1, 1101}, {133, 5}});

// The source padded with zeros to `size` bytes, with `marker` at offset 1,154,011.
Bytes large_source(const Bytes& source, std::size_t size, std::uint8_t marker);

// The header and trailer bytes the readers write for one selection.
struct TargetShape {
  std::uint8_t length_low = 0xCC;  // header offset 5
  std::uint8_t model = 0x37;       // header offset 7
  std::uint8_t f1 = 0x03, f2 = 0x07, f3 = 0x00;
  bool later = false;           // the 48 bytes at 115,344-115,391 are dropped
  bool insert = false;          // 32 zero bytes after the header
  bool drop_block = false;      // the 32 bytes at 115,299-115,330 are dropped
  bool trailer_padding = false; // eight zero bytes before the trailer
  bool renumber = false;        // running numbers in the service records
};

// The unfinished image (checks zero) a reader makes of `source`.
Bytes expected_unfinished(const Bytes& source, const TargetShape& shape);
// The target file: the unfinished image padded to `file_size`, with the
// WordCheck over the layout's words stored in its last word (at
// image_size - 2) and the ByteCheck at offsets 10-11.
Bytes expected_finished(const Bytes& unfinished, std::size_t file_size);

// The bytes as a hex string "08 96 06 45", for readable failure messages.
std::string hex_bytes(const Bytes& bytes, std::size_t offset, std::size_t count);

}  // namespace brovik::test
