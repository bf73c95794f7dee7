// SPDX-License-Identifier: GPL-3.0-or-later
// Layout of the dbox service list, and of its export "tmp.dvb".
//
// The service list is a file of consecutive 64-byte records from its first
// byte on; record k is bytes 64k+1 .. 64k+64 of the file. Fields are named
// by their 1-based byte number within the record. Numbers of two bytes are
// big-endian (high byte first). The fields not named here have no known
// meaning.
#pragma once

#include <array>
#include <cstdint>

#include "formats/otv_layout.h"

namespace brovik::dbox {

// ---- Service list record (64 bytes) -------------------------------------
inline constexpr std::int32_t kRecordSize = 64;
inline constexpr std::int32_t kValueBHighField = 5;  // fields 5 and 6: a 2-byte value (value B of an OTV service)
inline constexpr std::int32_t kValueBLowField = 6;
inline constexpr std::int32_t kNumber1Field = 9;   // 2 bytes: first number
inline constexpr std::int32_t kNumber2Field = 11;  // 2 bytes: second number
inline constexpr std::int32_t kTypeField = 28;     // service type (below)
inline constexpr std::int32_t kNumber3Field = 31;  // 2 bytes: third number
inline constexpr std::int32_t kNameField = 33;     // service name, raw bytes, fields 33 .. 52
inline constexpr std::int32_t kNameSize = 20;
inline constexpr std::int32_t kNumber4Field = 63;  // 2 bytes: fourth number, the record's last fields
// Service types.
inline constexpr std::uint8_t kTypeTv = 1;
inline constexpr std::uint8_t kTypeRadio = 2;
inline constexpr std::uint8_t kTypeNvod = 4;

// The named fields follow each other within the record.
static_assert(kValueBLowField == kValueBHighField + 1 && kValueBLowField < kNumber1Field);
static_assert(kNumber2Field == kNumber1Field + 2 && kNumber2Field + 1 < kTypeField);
static_assert(kTypeField < kNumber3Field && kNumber3Field + 2 <= kNameField);
static_assert(kNameField + kNameSize <= kNumber4Field && kNumber4Field + 1 == kRecordSize);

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
// A service record of the export, from the list record: the type byte
// (field 28) at the OTV type field, the name (fields 33 .. 52) in the first
// 20 bytes of the OTV name, fields 5 and 6 in order as value B. Service
// number, value A, the last two name bytes, the zero bytes and the flags
// byte are 0.
static_assert(kNameSize <= otv::kServiceNameSize, "the list name fits the OTV name field");

}  // namespace brovik::dbox
