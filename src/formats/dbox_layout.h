// Layout of the dbox service list and of the short OTV-style list
// "tmp.dvb" that is exported from it.
//
// The service list is a file of consecutive 64-byte records from its first
// byte on; record k is bytes 64k+1 .. 64k+64 of the file. Fields are named
// by their 1-based byte number within the record. Numbers of two bytes are
// big-endian (high byte first). Fields not listed here are ignored.
//
// "tmp.dvb" is the 16-byte header of a standard-layout OTV settings image
// (target code 2, ByteCheck field 0) followed by one 32-byte OTV service
// record per exported service, and nothing else.
#pragma once

#include <array>
#include <cstdint>

#include "formats/otv_layout.h"

namespace brovik::dbox {

// ---- Output file --------------------------------------------------------
inline constexpr const char* kExportFile = "tmp.dvb";  // the result of the dbox chain; never removed

// ---- Service list record (64 bytes) -------------------------------------
inline constexpr std::int32_t kRecordSize = 64;
inline constexpr std::int32_t kValueBHighField = 5;   // first byte of the output record's value B
inline constexpr std::int32_t kValueBLowField = 6;    // second byte of the output record's value B
inline constexpr std::int32_t kNumber1Field = 9;      // 2 bytes: first number shown on the console
inline constexpr std::int32_t kNumber2Field = 11;     // 2 bytes: second number shown
inline constexpr std::int32_t kTypeField = 28;        // service type (below); decides the selection
inline constexpr std::int32_t kNumber3Field = 31;     // 2 bytes: third number shown
inline constexpr std::int32_t kNameField = 33;        // service name, raw bytes, fields 33 .. 52
inline constexpr std::int32_t kNameSize = 20;
inline constexpr std::int32_t kNumber4Field = 63;     // 2 bytes: fourth number shown
// Service types. Any other value keeps the selection of the record before.
inline constexpr std::uint8_t kTypeTv = 1;
inline constexpr std::uint8_t kTypeRadio = 2;
inline constexpr std::uint8_t kTypeNvod = 4;
// The fields shown on the console, in the order they are shown.
inline constexpr std::array<std::int32_t, 4> kShownNumberFields = {kNumber1Field, kNumber2Field, kNumber3Field,
                                                                    kNumber4Field};

// ---- "tmp.dvb" header (16 bytes) ----------------------------------------
// The header of a standard-layout OTV image for target code 2: signature,
// length field 0x0001C2CC, header byte 0x2C, model byte 0x37, then zero
// (ByteCheck 0 and the four further header bytes).
inline constexpr std::int32_t kHeaderSize = otv::kHeaderSize;
inline constexpr std::array<std::uint8_t, kHeaderSize> kHeader = [] {
  std::array<std::uint8_t, kHeaderSize> h{};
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

// ---- "tmp.dvb" service record (32 bytes, the OTV service record) --------
// Service number, value A, the last two name bytes, the zero bytes and the
// flags byte are 0; the fields filled from the list record:
inline constexpr std::int32_t kOutRecordSize = otv::kServiceRecordSize;
inline constexpr std::int32_t kOutTypeField = otv::kServiceTypeField;      // the record's type byte (field 28)
inline constexpr std::int32_t kOutNameField = otv::kServiceNameField;      // fields 33 .. 52: first 20 name bytes
inline constexpr std::int32_t kOutValueBField = otv::kServiceValueBField;  // fields 5 and 6, in order
static_assert(kNameSize <= otv::kServiceNameSize, "the list name fits the OTV name field");

}  // namespace brovik::dbox
