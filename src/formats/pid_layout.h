// SPDX-License-Identifier: GPL-3.0-or-later
// Layout of the PID settings image, the settings download of the Easy S,
// Classic S and Easy CI receivers ("PID-bin").
//
// All offsets are 0-based. Every number of more than one byte is big-endian
// (high byte first). The image: a 24-byte header, 400 transponder slots, the
// count block, 2,000 service slots and the WordCheck. The satellite indexes
// of the transponder records and their names are in satellites.h.
#pragma once

#include <cstdint>

namespace brovik::pid {

// ---- Header (24 bytes) -----------------------------------------------------
inline constexpr std::int32_t kHeaderSize = 24;
inline constexpr std::int32_t kSignature0Offset = 0;  // first signature byte, not checked
inline constexpr std::int32_t kSignature1Offset = 1;  // second signature byte
inline constexpr std::uint8_t kSignature1 = 0x34;
inline constexpr std::int32_t kLengthOffset = 2;      // length field, 4 bytes: 0x0001B59A = size less 16
inline constexpr std::uint8_t kLengthByte3 = 0x01;    //   offset 3 (offset 2 is 0x00)
inline constexpr std::uint8_t kLengthByte4 = 0xB5;    //   offset 4
inline constexpr std::int32_t kLengthLowOffset = 5;   // low byte of the length field
inline constexpr std::uint8_t kLengthLow = 0x9A;
inline constexpr std::int32_t kHeaderByte6Offset = 6;  // carried over from the OTV source
inline constexpr std::int32_t kModelOffset = 7;        // model byte
inline constexpr std::uint8_t kModel = 0x01;
inline constexpr std::int32_t kByteCheckOffset = 10;         // ByteCheck, 2 bytes (offsets 8-9 carried over)
inline constexpr std::int32_t kHeaderTailOffset = 12;        // 4 bytes carried over from the OTV source
inline constexpr std::int32_t kTransponderCountOffset = 18;  // transponder count T, 2 bytes (16-17, 20-23 zero)

// ---- Transponder table: 400 slots of 20 bytes ------------------------------
inline constexpr std::int32_t kTransponderTableOffset = 24;
inline constexpr std::int32_t kTransponderRecordSize = 20;
inline constexpr std::int32_t kTransponderSlots = 400;
inline constexpr std::int32_t kTransponderTableSize = kTransponderRecordSize * kTransponderSlots;  // 8,000
// Fields of a transponder record.
inline constexpr std::int32_t kTpTsidField = 0;            // 2 bytes: transport stream id
inline constexpr std::int32_t kTpOnidField = 2;            // 2 bytes: original network id
inline constexpr std::int32_t kTpFrequencyField = 4;       // 4 bytes: unsigned 32-bit
inline constexpr std::int32_t kTpPolarisationField = 8;    // polarisation (below)
inline constexpr std::int32_t kTpSymbolRateField = 12;     // 4 bytes: unsigned 32-bit
inline constexpr std::int32_t kTpSatelliteIndexField = 17; // satellite index
inline constexpr std::uint8_t kPolarisationHorizontal = 0x00;
inline constexpr std::uint8_t kPolarisationVertical = 0x10;

// ---- Count block (after two zero bytes) --------------------------------------
inline constexpr std::int32_t kServiceCountOffset = 8026;    // service count M
inline constexpr std::int32_t kTvListCountOffset = 8028;     // TV list count N
inline constexpr std::int32_t kRadioListCountOffset = 8030;  // radio list count
inline constexpr std::int32_t kCountZeroOffset = 8032;       // 8 zero bytes
inline constexpr std::int32_t kCountZeroSize = 8;

// ---- Service table: 2,000 slots of 52 bytes ------------------------------------
inline constexpr std::int32_t kServiceTableOffset = 8040;
inline constexpr std::int32_t kServiceRecordSize = 52;
inline constexpr std::int32_t kServiceSlots = 2000;
inline constexpr std::int32_t kServiceTableSize = kServiceRecordSize * kServiceSlots;  // 104,000
// Fields of a service record.
inline constexpr std::int32_t kSvcNameField = 0;  // 22 raw bytes
inline constexpr std::int32_t kSvcNameSize = 22;
inline constexpr std::int32_t kSvcTypeField = 22;    // (16 * flags + type) mod 256
inline constexpr std::int32_t kSvcZeroField = 23;    // 1 zero byte
inline constexpr std::int32_t kSvcValueAField = 24;  // 2 bytes: value A
inline constexpr std::int32_t kSvcValueBField = 26;  // 2 bytes: value B
inline constexpr std::int32_t kSvcTailField = 28;    // 24 zero bytes up to the record's end
inline constexpr std::int32_t kSvcTailSize = kServiceRecordSize - kSvcTailField;  // 24

// ---- WordCheck (the last word) and size ------------------------------------------
inline constexpr std::int32_t kWordCheckOffset = kServiceTableOffset + kServiceTableSize;  // 112,040
inline constexpr std::int32_t kImageSize = kWordCheckOffset + 2;                           // 112,042 = 0x1B5AA bytes
inline constexpr std::int32_t kImageWords = kImageSize / 2;                                // 56,021

// ---- Checks ---------------------------------------------------------------------
// WordCheck: sum of the big-endian words at offsets 12 .. 112,040 (the
// WordCheck word with the value it has before). ByteCheck: sum of the bytes
// at offsets 13 .. 112,041, stored at 10-11 (the check stages' plans are in
// pid_checks.h).
inline constexpr std::int32_t kWordCheckFirstOffset = kHeaderTailOffset;      // 12
inline constexpr std::int32_t kByteCheckFirstOffset = kHeaderTailOffset + 1;  // 13

// ---- The regions add up ------------------------------------------------------------
static_assert(kSignature1Offset == kSignature0Offset + 1 && kLengthOffset == kSignature1Offset + 1);
static_assert(kLengthLowOffset == kLengthOffset + 3 && kHeaderByte6Offset == kLengthLowOffset + 1);
static_assert(kModelOffset == kHeaderByte6Offset + 1 && kByteCheckOffset + 2 == kHeaderTailOffset);
static_assert(kHeaderTailOffset + 4 < kTransponderCountOffset && kTransponderCountOffset + 2 <= kHeaderSize);
static_assert(kTransponderTableOffset == kHeaderSize);
static_assert(kServiceCountOffset == kTransponderTableOffset + kTransponderTableSize + 2);
static_assert(kTvListCountOffset == kServiceCountOffset + 2 && kRadioListCountOffset == kTvListCountOffset + 2);
static_assert(kCountZeroOffset == kRadioListCountOffset + 2);
static_assert(kServiceTableOffset == kCountZeroOffset + kCountZeroSize);
static_assert((kLengthByte3 << 16) + (kLengthByte4 << 8) + kLengthLow == kImageSize - 16);
static_assert(kTpSatelliteIndexField < kTransponderRecordSize);
static_assert(kSvcTypeField == kSvcNameField + kSvcNameSize && kSvcZeroField == kSvcTypeField + 1);
static_assert(kSvcValueAField == kSvcZeroField + 1 && kSvcValueBField == kSvcValueAField + 2);
static_assert(kSvcTailField == kSvcValueBField + 2);

}  // namespace brovik::pid
