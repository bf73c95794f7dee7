// SPDX-License-Identifier: GPL-3.0-or-later
// Layout of the dbox service list, and of its export "tmp.dvb".
//
// The service list is a file of consecutive 64-byte records from its first
// byte on; record k is bytes 64k .. 64k+63 of the file. Fields are named by
// their 0-based offset within the record (the list's own numbering counts
// a record's bytes from 1: its field n is at offset n - 1). Numbers of two
// bytes are big-endian (high byte first). The fields not named here have
// no known meaning.
#pragma once

#include <array>
#include <cstdint>

#include "formats/otv_layout.h"

namespace brovik::dbox {

// ---- Service list record (64 bytes) -------------------------------------
inline constexpr std::int32_t kRecordSize = 64;
inline constexpr std::int32_t kValueBOffset = 4;    // 2 bytes (fields 5 and 6): value B of an OTV service
inline constexpr std::int32_t kNumber1Offset = 8;   // 2 bytes (fields 9, 10): first number
inline constexpr std::int32_t kNumber2Offset = 10;  // 2 bytes (fields 11, 12): second number
inline constexpr std::int32_t kTypeOffset = 27;     // service type (field 28, below)
inline constexpr std::int32_t kNumber3Offset = 30;  // 2 bytes (fields 31, 32): third number
inline constexpr std::int32_t kNameOffset = 32;     // service name, raw bytes (fields 33 .. 52)
inline constexpr std::int32_t kNameSize = 20;
inline constexpr std::int32_t kNumber4Offset = 62;  // 2 bytes (fields 63, 64): fourth number, the record's last bytes
// Service types.
inline constexpr std::uint8_t kTypeTv = 1;
inline constexpr std::uint8_t kTypeRadio = 2;
inline constexpr std::uint8_t kTypeNvod = 4;

// The named fields follow each other within the record.
static_assert(kValueBOffset + 2 <= kNumber1Offset);
static_assert(kNumber2Offset == kNumber1Offset + 2 && kNumber2Offset + 2 <= kTypeOffset);
static_assert(kTypeOffset < kNumber3Offset && kNumber3Offset + 2 <= kNameOffset);
static_assert(kNameOffset + kNameSize <= kNumber4Offset && kNumber4Offset + 2 == kRecordSize);

// ---- The export "tmp.dvb" ------------------------------------------------
// The 16-byte header of a standard-layout OTV image for the Matrix
// (signature, length field 0x0001C2CC, header byte 0x2C, model byte 0x37,
// then zero: ByteCheck 0 and the four further header bytes), followed by
// one 32-byte OTV service record per exported service, and nothing else.
inline constexpr std::array<std::uint8_t, otv::kHeaderSize> kExportHeader = [] {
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
// A service record of the export, from the list record: the type byte at
// the OTV type field, the name in the first 20 bytes of the OTV name, the
// two bytes of value B in order as value B. Service
// number, value A, the last two name bytes, the zero bytes and the flags
// byte are 0.
static_assert(kNameSize <= otv::kServiceNameSize, "the list name fits the OTV name field");

}  // namespace brovik::dbox
