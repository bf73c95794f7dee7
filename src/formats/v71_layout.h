// SPDX-License-Identifier: GPL-3.0-or-later
// Layout of the v7.1 settings image, the settings download of the Matrix S
// from release 7.1 ("MAX_71.bin").
//
// All offsets are 0-based. Every number of more than one byte is big-endian.
// The image: a 16-byte header, 2,000 service slots of 32 bytes, 300
// transponder slots of 40 bytes, an 11,114-byte block taken from
// "Default7.bin", the count block, eight zero bytes and a 10-byte trailer.
// The header, the slot sizes and the count block are those of the OTV image,
// the fields within the slots are arranged anew. The ByteCheck lies at
// offsets 10-11, the WordCheck in the last word.
#pragma once

#include <cstdint>

#include "formats/otv_layout.h"

namespace brovik::v71 {

// ---- Header (16 bytes) -------------------------------------------------
inline constexpr std::int32_t kHeaderSize = otv::kHeaderSize;
inline constexpr std::int32_t kLengthOffset = otv::kLengthOffset;  // length field, 4 bytes: image size less 16
inline constexpr std::uint8_t kModel = 0x34;                       // model byte, offset 7
inline constexpr std::int32_t kByteCheckOffset = otv::kByteCheckOffset;  // ByteCheck, 2 bytes

// ---- Service table: 2,000 slots of 32 bytes ----------------------------
inline constexpr std::int32_t kServiceTableOffset = kHeaderSize;
inline constexpr std::int32_t kServiceSlotSize = otv::kServiceRecordSize;
inline constexpr std::int32_t kServiceSlots = otv::kServiceSlots;
inline constexpr std::int32_t kServiceTableSize = kServiceSlotSize * kServiceSlots;  // 64,000
inline constexpr std::int32_t kMaxServices = 1999;  // services at most; one zero slot always follows
// Fields of a service slot.
inline constexpr std::int32_t kSlotLeadField = 0;    // 2 zero bytes
inline constexpr std::int32_t kSlotLeadSize = 2;
inline constexpr std::int32_t kSlotValueAField = 2;  // 2 bytes: value A
inline constexpr std::int32_t kSlotNameField = 4;    // 21 bytes: the service name
inline constexpr std::int32_t kSlotNameSize = 21;
inline constexpr std::int32_t kSlotGapField = 25;    // 2 zero bytes
inline constexpr std::int32_t kSlotGapSize = 2;
inline constexpr std::int32_t kSlotTypeField = 27;   // service type
inline constexpr std::int32_t kSlotTailField = 28;   // 4 bytes: value B, a zero byte and the flags byte
inline constexpr std::int32_t kSlotTailSize = 4;

// ---- Transponder table: 300 slots of 40 bytes --------------------------
inline constexpr std::int32_t kTransponderTableOffset = kServiceTableOffset + kServiceTableSize;  // 64,016
inline constexpr std::int32_t kTransponderSlotSize = otv::kTransponderRecordSize;
inline constexpr std::int32_t kTransponderSlots = 300;
inline constexpr std::int32_t kTransponderTableSize = kTransponderSlotSize * kTransponderSlots;  // 12,000
// Fields of a transponder slot.
inline constexpr std::int32_t kTpSlotHeadField = 0;   // 2 bytes: satellite code and a zero byte
inline constexpr std::int32_t kTpSlotGap1Field = 2;   // 2 zero bytes
inline constexpr std::int32_t kTpSlotIdsField = 4;    // 8 bytes: ONID, TSID and four further bytes
inline constexpr std::int32_t kTpSlotOnidField = 4;   //   original network id
inline constexpr std::int32_t kTpSlotTsidField = 6;   //   transport stream id
inline constexpr std::int32_t kTpSlotGap2Field = 12;  // 2 zero bytes
inline constexpr std::int32_t kTpSlotGapSize = 2;     // size of either zero pair
inline constexpr std::int32_t kTpSlotRestField = 14;  // 26 bytes: frequency, symbol rate, orbital position, ...

// ---- Settings block from "Default7.bin" --------------------------------
inline constexpr std::int32_t kTemplateOffset = kTransponderTableOffset + kTransponderTableSize;  // 76,016
inline constexpr std::int32_t kTemplateSize = 11114;  // bytes 0-11,113 of the template file

// ---- Count block: seven big-endian 16-bit counts, as in the OTV image --
inline constexpr std::int32_t kCountBlockOffset = kTemplateOffset + kTemplateSize;  // 87,130
inline constexpr std::int32_t kCountBlockSize = otv::kCountBlockSize;
inline constexpr std::int32_t kCountCopiedSize = otv::kCountBouquets;  // TV, radio, unused, transponders, services
inline constexpr std::int32_t kCountBouquetsField = otv::kCountBouquets;      // bouquet count, always 9
inline constexpr std::int32_t kCountSatellitesField = otv::kCountSatellites;  // satellite count, always 29
inline constexpr std::uint8_t kBouquetCount[2] = {0x00, 0x09};
inline constexpr std::uint8_t kSatelliteCount[2] = {0x00, 0x1D};

// ---- Zero gap and trailer ----------------------------------------------
inline constexpr std::int32_t kTrailerGapOffset = kCountBlockOffset + kCountBlockSize;  // 87,144
inline constexpr std::int32_t kTrailerGapSize = 8;  // zero bytes
inline constexpr std::int32_t kTrailerOffset = kTrailerGapOffset + kTrailerGapSize;  // 87,152
inline constexpr std::int32_t kTrailerSize = 10;
inline constexpr std::int32_t kTrailerMagicField = 0;   // 4 bytes: the OTV trailer's 08 96 06 45
inline constexpr std::int32_t kTrailerFormatField = 4;  // 4 bytes, fixed below
inline constexpr std::uint8_t kTrailerFormat[4] = {0x11, 0x12, 0x20, 0x02};
inline constexpr std::int32_t kTrailerWordCheckField = 8;  // 2 bytes: the WordCheck

// ---- Size ----------------------------------------------------------------
inline constexpr std::int32_t kImageSize = kTrailerOffset + kTrailerSize;  // 87,162 bytes
inline constexpr std::int32_t kImageWords = kImageSize / 2;                // 43,581 words, numbered from 0
inline constexpr std::int32_t kLengthValue = kImageSize - kHeaderSize;     // 0x0001546A

// The header as written: signature 12 34, the length field, header byte 2C,
// the model byte, then eight zero bytes (offsets 8-9 zero, 10-11 the
// ByteCheck slot, 12-15 zero).
inline constexpr std::uint8_t kHeader[kHeaderSize] = {
    otv::kSignature0,
    otv::kSignature1,
    static_cast<std::uint8_t>(kLengthValue >> 24),
    static_cast<std::uint8_t>(kLengthValue >> 16),
    static_cast<std::uint8_t>(kLengthValue >> 8),
    static_cast<std::uint8_t>(kLengthValue),
    otv::kHeaderByte6,
    kModel,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// ---- Checks ---------------------------------------------------------------
// WordCheck: the sum of the words from offset 14 to the last (the last word
// with the value it has before it is replaced), stored in the last word.
// ByteCheck: the sum of the bytes from offset 14 to the end, stored at
// offsets 10-11. Offsets 10-13 lie outside both sums (the check stages'
// plans are in v71_checks.h).
inline constexpr std::int32_t kChecksFirstOffset = 14;
inline constexpr std::int32_t kWordCheckOffset = kImageSize - 2;  // 87,160

// ---- The regions add up ----------------------------------------------------
static_assert(kLengthValue == 0x0001546A);
static_assert(kTrailerWordCheckField + 2 == kTrailerSize && kWordCheckOffset == kTrailerOffset + kTrailerWordCheckField);
static_assert(kCountSatellitesField + 2 == kCountBlockSize);
// A service slot and a transponder slot are filled without gaps.
static_assert(kSlotValueAField == kSlotLeadField + kSlotLeadSize);
static_assert(kSlotNameField == kSlotValueAField + 2 && kSlotGapField == kSlotNameField + kSlotNameSize);
static_assert(kSlotTypeField == kSlotGapField + kSlotGapSize && kSlotTailField == kSlotTypeField + 1);
static_assert(kSlotTailField + kSlotTailSize == kServiceSlotSize);
static_assert(kTpSlotGap1Field == kTpSlotHeadField + 2 && kTpSlotIdsField == kTpSlotGap1Field + kTpSlotGapSize);
static_assert(kTpSlotOnidField == kTpSlotIdsField && kTpSlotTsidField == kTpSlotOnidField + 2);
static_assert(kTpSlotGap2Field == kTpSlotIdsField + 8 && kTpSlotRestField == kTpSlotGap2Field + kTpSlotGapSize);
static_assert(kTpSlotRestField + 26 == kTransponderSlotSize);
static_assert(kByteCheckOffset + 4 == kChecksFirstOffset && kChecksFirstOffset < kHeaderSize);

}  // namespace brovik::v71
