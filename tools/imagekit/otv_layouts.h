// SPDX-License-Identifier: GPL-3.0-or-later
// The other OTV layouts, made from a standard-layout image as the
// conversions lay them out: the later layout, the Conax / SX layout of the
// re-targeting reader and the Conax variant of the standard layout that the
// PID builder writes. Each comes with its header, trailer and both checks.
#pragma once

#include <array>
#include <cstdint>

#include "imagekit/image_file.h"
#include "imagekit/otv_image.h"

namespace brovik::imagekit {

using TrailerBytes = std::array<std::uint8_t, 3>;  // format bytes F1 F2 / F3

// 115,372 bytes: the standard image without its 48 bytes at 115,344-115,391,
// length byte 0x9C, the trailer at 115,360 with `format`, checks stored.
Bytes otv_later_layout(const OtvImage& image, std::uint8_t model = 0x34, TrailerBytes format = {0x24, 0x09, 0x02});

// 115,428 bytes: the header (length byte 0xD4), 32 zero bytes, the standard
// image from offset 16 up to 115,298 with the service records numbered afresh
// (1 for the first; after a radio record 1, after an empty one 0), the image
// from 115,331 up to the count block's end, eight zero bytes, the trailer at
// 115,416 with `format`, checks stored.
Bytes otv_conax_sx_layout(const OtvImage& image, std::uint8_t model = 0x37, TrailerBytes format = {0x09, 0x07, 0x01});

// 115,428 bytes: the standard image up to the count block's end with length
// byte 0xD4, eight zero bytes, the trailer at 115,416 with 09 07 / 01, checks
// stored.
Bytes otv_conax_standard_layout(const OtvImage& image);

// Stores the WordCheck over offsets 12 .. size - 3 and then the ByteCheck
// over offsets 15 .. size - 1 of the image's first `size` bytes.
void store_otv_checks(Bytes& image, std::size_t size);

}  // namespace brovik::imagekit
