// Layout of the PID settings image, the settings download of the Easy S,
// Classic S and Easy CI receivers ("PID-bin").
//
// All offsets are 0-based; stages count 1-based positions (offset + 1).
// Every number of more than one byte is big-endian (high byte first).
// Texts are Windows-1252.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace brovik::pid {

// ---- Size ----------------------------------------------------------------
inline constexpr std::int32_t kImageSize = 112042;  // 0x1B5AA bytes
inline constexpr std::int32_t kImageWords = kImageSize / 2;  // 56,021

// ---- Header (24 bytes) -----------------------------------------------------
inline constexpr std::int32_t kHeaderSize = 24;
inline constexpr std::int32_t kSignature0Offset = 0;  // first signature byte, not checked
inline constexpr std::int32_t kSignature1Offset = 1;  // second signature byte
inline constexpr std::uint8_t kSignature1 = 0x34;
inline constexpr std::int32_t kLengthOffset = 2;      // length field, 4 bytes: 0x0001B59A = size less 16
inline constexpr std::uint8_t kLengthByte3 = 0x01;    //   offset 3
inline constexpr std::uint8_t kLengthByte4 = 0xB5;    //   offset 4
inline constexpr std::int32_t kLengthLowOffset = 5;   // low byte of the length field
inline constexpr std::uint8_t kLengthLow = 0x9A;
inline constexpr std::int32_t kHeaderByte6Offset = 6;  // carried over from the OTV source
inline constexpr std::int32_t kModelOffset = 7;        // model byte
inline constexpr std::uint8_t kModel = 0x01;
inline constexpr std::int32_t kByteCheckOffset = 10;    // ByteCheck, 2 bytes
inline constexpr std::int32_t kHeaderTailOffset = 12;   // 4 bytes carried over from the OTV source
inline constexpr std::int32_t kTransponderCountOffset = 18;  // transponder count T, 2 bytes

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
inline constexpr std::int32_t kTpSatelliteIndexField = 17; // satellite index (below)
inline constexpr std::uint8_t kPolarisationHorizontal = 0x00;
inline constexpr std::uint8_t kPolarisationVertical = 0x10;

// ---- Count block -------------------------------------------------------------
inline constexpr std::int32_t kServiceCountOffset = 8026;    // service count M
inline constexpr std::int32_t kTvListCountOffset = 8028;     // TV list count N
inline constexpr std::int32_t kRadioListCountOffset = 8030;  // radio list count
inline constexpr std::int32_t kCountZeroOffset = 8032;       // 8 zero bytes
inline constexpr std::int32_t kCountZeroSize = 8;

// ---- Service table: 2,000 slots of 52 bytes ------------------------------------
inline constexpr std::int32_t kServiceTableOffset = 8040;
inline constexpr std::int32_t kServiceRecordSize = 52;
inline constexpr std::int32_t kServiceSlots = 2000;
// Fields of a service record.
inline constexpr std::int32_t kSvcNameField = 0;  // 22 raw bytes
inline constexpr std::int32_t kSvcNameSize = 22;
inline constexpr std::int32_t kSvcTypeField = 22;    // (16 * flags + type) mod 256
inline constexpr std::int32_t kSvcValueAField = 24;  // 2 bytes: value A
inline constexpr std::int32_t kSvcValueBField = 26;  // 2 bytes: value B
inline constexpr std::int32_t kSvcZeroField = 23;    // 1 zero byte
inline constexpr std::int32_t kSvcTailField = 28;    // 24 zero bytes up to the record's end
inline constexpr std::int32_t kSvcTailSize = kServiceRecordSize - kSvcTailField;  // 24
inline constexpr std::uint8_t kSvcTypeAstraTv = 9;   // the type the Astra rule writes

// ---- Astra rule ----------------------------------------------------------------
// For a source with at least one Astra transponder, services with one of
// these values B and a value A (signed) below kAstraTvALimit become type 9,
// and services with one of the second list's values B and A = kAstraTypeOneA
// become type 1.
inline constexpr std::array<std::uint16_t, 4> kAstraTvValuesB = {898, 10, 189, 51};
inline constexpr std::int16_t kAstraTvALimit = 12;
inline constexpr std::array<std::uint16_t, 6> kAstraTypeOneValuesB = {7, 1, 2, 3, 4, 5};
inline constexpr std::uint16_t kAstraTypeOneA = 8;
inline constexpr std::uint8_t kSvcTypeTv = 1;  // digital TV

// ---- WordCheck -------------------------------------------------------------------
inline constexpr std::int32_t kWordCheckOffset = 112040;  // the last word

// ---- Checks ---------------------------------------------------------------------
// WordCheck: sum of the big-endian words at offsets 12 .. 112,040.
// ByteCheck: sum of the bytes at offsets 13 .. 112,041, stored at 10-11.
inline constexpr std::int32_t kWordCheckFirstWord = 7;      // 1-based word number (offset 12)
inline constexpr std::int32_t kWordCheckAnnounceWord = 10;  // "   WordCheck" is written here
inline constexpr std::int32_t kByteCheckFirstByte = 14;     // 1-based position (offset 13)
inline constexpr std::int32_t kByteCheckAnnounceByte = 10;  // "   ByteCheck" is written here
inline constexpr std::int32_t kByteCheckWord = 6;           // 1-based word of the ByteCheck slot

// ---- Satellite index (transponder byte 17) ---------------------------------------------
// The indexes and their names are in satellites.h.

}  // namespace brovik::pid
