// SPDX-License-Identifier: GPL-3.0-or-later
// "tmp.dvb", the file the dbox chain writes and its result (never removed;
// its name is in the target table): the 16-byte
// header of a standard-layout OTV settings image (the Matrix's, ByteCheck
// field 0) followed by one 32-byte OTV service record per exported service,
// and nothing else.
#pragma once

#include <array>
#include <cstdint>

#include "formats/dbox_layout.h"
#include "formats/otv_layout.h"

namespace brovik::dbox {

// ---- Header (16 bytes) --------------------------------------------------
// The header of a standard-layout OTV image for the Matrix: signature,
// length field 0x0001C2CC, header byte 0x2C, model byte 0x37, then zero
// (ByteCheck 0 and the four further header bytes).
inline constexpr std::array<std::uint8_t, otv::kHeaderSize> kHeader = [] {
  std::array<std::uint8_t, otv::kHeaderSize> h{};
  h[otv::kSignature0Offset] = otv::kSignature0;
  h[otv::kSignature1Offset] = otv::kSignature1;
  h[otv::kLengthOffset + 0] = otv::kLengthByte2;
  h[otv::kLengthOffset + 1] = otv::kLengthByte3;
  h[otv::kLengthOffset + 2] = otv::kLengthByte4;
  h[otv::kLengthLowOffset] = otv::kLengthLowStandard;
  h[otv::kHeaderByte6Offset] = otv::kHeaderByte6;
  h[otv::kModelOffset] = otv::kModelMatrix;
  return h;
}();

// ---- Service record (32 bytes, the OTV service record) ------------------
// From the list record: the type byte (field 28) at the OTV type field, the
// name (fields 33 .. 52) in the first 20 bytes of the OTV name, fields 5 and
// 6 in order as value B. Service number, value A, the last two name bytes,
// the zero bytes and the flags byte are 0.
static_assert(kNameSize <= otv::kServiceNameSize, "the list name fits the OTV name field");

}  // namespace brovik::dbox
