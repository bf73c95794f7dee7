// Layout of the v7.1 settings image, the settings download of the Matrix S
// from release 7.1 ("MAX_71.bin"), and of the parts of an OTV-bin image
// (standard layout) that the v7.1 converter reads.
//
// All offsets are 0-based. Every number of more than one byte is big-endian.
// The image: a 16-byte header, 2,000 service slots of 32 bytes, 300
// transponder slots of 40 bytes, an 11,114-byte block taken from
// "Default7.bin", the count block, eight zero bytes and a 10-byte trailer.
// The ByteCheck lies at offsets 10-11, the WordCheck in the last word.
#pragma once

#include <cstdint>

#include "formats/otv_layout.h"

namespace brovik::v71 {

// ---- Sizes -------------------------------------------------------------
inline constexpr std::int32_t kImageSize = 87162;         // bytes
inline constexpr std::int32_t kImageWords = kImageSize / 2;  // 43,581 words, numbered from 0

// ---- Header (16 bytes) -------------------------------------------------
inline constexpr std::int32_t kHeaderSize = 16;
// The header as written: signature 12 34, length field 00 01 54 6A (image
// size less 16 = 87,146), header byte 2C, model byte 34, then eight zero
// bytes (offsets 8-9 zero, 10-11 the ByteCheck slot, 12-15 zero).
inline constexpr std::uint8_t kHeader[kHeaderSize] = {0x12, 0x34, 0x00, 0x01, 0x54, 0x6A, 0x2C, 0x34,
                                                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
inline constexpr std::int32_t kLengthOffset = 2;     // length field, 4 bytes
inline constexpr std::int32_t kLengthValue = kImageSize - kHeaderSize;  // 0x0001546A
inline constexpr std::int32_t kByteCheckOffset = 10;  // ByteCheck, 2 bytes

// ---- Service table: 2,000 slots of 32 bytes ----------------------------
inline constexpr std::int32_t kServiceTableOffset = 16;
inline constexpr std::int32_t kServiceSlotSize = 32;
inline constexpr std::int32_t kServiceSlots = 2000;
inline constexpr std::int32_t kServiceTableSize = kServiceSlotSize * kServiceSlots;  // 64,000
inline constexpr std::int32_t kMaxServices = 1999;  // records copied at most; one zero slot always follows
// Fields of a service slot.
inline constexpr std::int32_t kSlotLeadField = 0;    // 2 zero bytes
inline constexpr std::int32_t kSlotLeadSize = 2;
inline constexpr std::int32_t kSlotValueAField = 2;  // 2 bytes: source record +26..+27
inline constexpr std::int32_t kSlotNameField = 4;    // 21 bytes: source record +3..+23
inline constexpr std::int32_t kSlotNameSize = 21;
inline constexpr std::int32_t kSlotGapField = 25;    // 2 zero bytes
inline constexpr std::int32_t kSlotGapSize = 2;
inline constexpr std::int32_t kSlotTypeField = 27;   // service type, source record +2
inline constexpr std::int32_t kSlotTailField = 28;   // 4 bytes: source record +28..+31
inline constexpr std::int32_t kSlotTailSize = 4;

// ---- Transponder table: 300 slots of 40 bytes --------------------------
inline constexpr std::int32_t kTransponderTableOffset = 64016;
inline constexpr std::int32_t kTransponderSlotSize = 40;
inline constexpr std::int32_t kTransponderSlots = 300;
inline constexpr std::int32_t kTransponderTableSize = kTransponderSlotSize * kTransponderSlots;  // 12,000
// Fields of a transponder slot.
inline constexpr std::int32_t kTpSlotHeadField = 0;   // 2 bytes: source record +0..+1
inline constexpr std::int32_t kTpSlotGap1Field = 2;   // 2 zero bytes
inline constexpr std::int32_t kTpSlotIdsField = 4;    // 8 bytes: source +2..+9 (ONID, TSID, 4 more)
inline constexpr std::int32_t kTpSlotOnidField = 4;   // original network id
inline constexpr std::int32_t kTpSlotTsidField = 6;   // transport stream id
inline constexpr std::int32_t kTpSlotGap2Field = 12;  // 2 zero bytes
inline constexpr std::int32_t kTpSlotGapSize = 2;     // size of either zero pair
inline constexpr std::int32_t kTpSlotRestField = 14;  // 26 bytes: source +10..+35

// ---- Settings block from "Default7.bin" --------------------------------
inline constexpr std::int32_t kTemplateOffset = 76016;
inline constexpr std::int32_t kTemplateSize = 11114;  // bytes 0-11,113 of the template file

// ---- Count block: seven big-endian 16-bit counts -----------------------
inline constexpr std::int32_t kCountBlockOffset = 87130;
inline constexpr std::int32_t kCountBlockSize = 14;
inline constexpr std::int32_t kCountCopiedSize = 10;      // TV, radio, unused, transponders, services: from the source
inline constexpr std::int32_t kCountBouquetsField = 10;   // bouquet count, always 9
inline constexpr std::int32_t kCountSatellitesField = 12;  // satellite count, always 29
inline constexpr std::uint8_t kBouquetCount[2] = {0x00, 0x09};
inline constexpr std::uint8_t kSatelliteCount[2] = {0x00, 0x1D};

// ---- Zero gap and trailer ----------------------------------------------
inline constexpr std::int32_t kTrailerGapOffset = 87144;
inline constexpr std::int32_t kTrailerGapSize = 8;  // zero bytes
inline constexpr std::int32_t kTrailerOffset = 87152;
inline constexpr std::int32_t kTrailerSize = 10;
inline constexpr std::int32_t kTrailerMagicField = 0;  // 4 bytes: source trailer +0..+3
inline constexpr std::int32_t kTrailerFormatField = 4;  // 4 bytes, fixed below
inline constexpr std::uint8_t kTrailerFormat[4] = {0x11, 0x12, 0x20, 0x02};
inline constexpr std::int32_t kTrailerWordCheckField = 8;  // 2 bytes: source trailer +8..+9, then the WordCheck

// ---- Checks (words and bytes numbered from 0) --------------------------
// WordCheck: the sum of words 7 to 43,580 (the last word with the value it
// has before it is replaced), stored in the last word. ByteCheck: the sum of
// the bytes from offset 14 to the end, stored in word 5 (offsets 10-11).
inline constexpr std::int32_t kWordCheckOffset = kImageSize - 2;  // 87,160
inline constexpr std::int32_t kWordCheckFirstWord = 7;
inline constexpr std::int32_t kWordCheckAnnounceWord = 10;  // "   WordCheck" is written here
inline constexpr std::int32_t kByteCheckFirstByte = 14;
inline constexpr std::int32_t kByteCheckAnnounceByte = 10;  // "   ByteCheck" is written here
inline constexpr std::int32_t kByteCheckWord = kByteCheckOffset / 2;  // word 5

// ---- The OTV-bin source, as the converter reads it ---------------------
// Positions are 1-based (offset + 1), as the converter's walk counts them.
// The service records, 32 bytes each, from position 17.
inline constexpr std::int32_t kSourceServiceStart = otv::kServiceTableOffset + 1;  // 17
inline constexpr std::int32_t kSourceServiceRecordSize = otv::kServiceRecordSize;  // 32
inline constexpr std::int32_t kSourceServiceEnd = otv::kServiceTableOffset + otv::kServiceTableSize;  // 64,016
// Fields of a source service record (offsets within the record).
inline constexpr std::int32_t kSrcNumberLowField = 1;  // the console line starts after this byte
inline constexpr std::int32_t kSrcTypeField = otv::kServiceTypeField;  // service type
inline constexpr std::int32_t kSrcNameField = otv::kServiceNameField;  // name; a zero byte here ends the list
inline constexpr std::int32_t kSrcNameLastField = kSrcNameField + kSlotNameSize - 1;  // +23, last name byte copied
inline constexpr std::int32_t kSrcNameShownLastField = 22;  // last byte shown on the console
inline constexpr std::int32_t kSrcValueAField = otv::kServiceValueAField;  // 2 bytes, to slot offsets 2-3
inline constexpr std::int32_t kSrcTailField = otv::kServiceValueBField;    // 4 bytes, to slot offsets 28-31
inline constexpr std::int32_t kSrcLastField = otv::kServiceRecordSize - 1;  // +31

// The transponder records, 40 bytes each, from position 64,017; 300 are used.
inline constexpr std::int32_t kSourceTransponderStart = otv::kTransponderAreaOffset + 1;  // 64,017
inline constexpr std::int32_t kSourceTransponderRecordSize = otv::kTransponderRecordSize;  // 40
inline constexpr std::int32_t kSourceTransponderEnd =
    otv::kTransponderAreaOffset + kTransponderSlots * otv::kTransponderRecordSize;  // 76,016, last position used
// Fields of a source transponder record.
inline constexpr std::int32_t kSrcTpIdsField = otv::kTpOnidField;  // +2: two zero bytes are written before it
inline constexpr std::int32_t kSrcTpRestField = 10;                 // two zero bytes are written before it
inline constexpr std::int32_t kSrcTpLastField = 35;                 // bytes +36..+39 are dropped

// The count block at positions 115,395-115,408 (offsets 115,394-115,407).
inline constexpr std::int32_t kSourceCountStart = otv::kCountBlockOffset + 1;
inline constexpr std::int32_t kSourceCountEnd = otv::kCountBlockOffset + otv::kCountBlockSize;
// The trailer bytes used, positions 115,409-115,418 (offsets 115,408-115,417);
// the eight zero bytes of the gap are written before the first.
inline constexpr std::int32_t kSourceTrailerStart = otv::kTrailerOffset + 1;
inline constexpr std::int32_t kSourceTrailerEnd = otv::kTrailerOffset + kTrailerSize;
// After this position the line "  Struktur fertig, tmp.bin" is written.
inline constexpr std::int32_t kSourceFinishedPosition = kSourceTrailerEnd + 1;  // 115,419

// The parts of the image follow each other without gaps.
static_assert(kServiceTableOffset == kHeaderSize);
static_assert(kTransponderTableOffset == kServiceTableOffset + kServiceTableSize);
static_assert(kTemplateOffset == kTransponderTableOffset + kTransponderTableSize);
static_assert(kCountBlockOffset == kTemplateOffset + kTemplateSize);
static_assert(kTrailerGapOffset == kCountBlockOffset + kCountBlockSize);
static_assert(kTrailerOffset == kTrailerGapOffset + kTrailerGapSize);
static_assert(kImageSize == kTrailerOffset + kTrailerSize);
static_assert(kLengthValue == 0x0001546A);
// A service slot and a transponder slot are filled without gaps.
static_assert(kSlotNameField == kSlotValueAField + 2 && kSlotGapField == kSlotNameField + kSlotNameSize);
static_assert(kSlotTypeField == kSlotGapField + kSlotGapSize && kSlotTailField == kSlotTypeField + 1);
static_assert(kSlotTailField + kSlotTailSize == kServiceSlotSize);
static_assert(kTpSlotIdsField == kTpSlotGap1Field + kTpSlotGapSize);
static_assert(kTpSlotGap2Field == kTpSlotIdsField + (kSrcTpRestField - kSrcTpIdsField));
static_assert(kTpSlotRestField + (kSrcTpLastField - kSrcTpRestField + 1) == kTransponderSlotSize);

// The structure summary is shown when the walk reaches this position.
inline constexpr std::int32_t kSummaryPosition = 8;

}  // namespace brovik::v71
