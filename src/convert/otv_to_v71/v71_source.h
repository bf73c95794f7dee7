// SPDX-License-Identifier: GPL-3.0-or-later
// The OTV-bin source (standard layout) as the v7.1 converter reads it:
// positions of its walk and the fields it takes from each record. Positions
// are 1-based (offset + 1), as the walk counts them.
#pragma once

#include <cstdint>

#include "formats/otv_layout.h"
#include "formats/v71_layout.h"

namespace brovik::v71 {

// The structure summary is shown when the walk reaches this position.
inline constexpr std::int32_t kSummaryPosition = 8;

// The service records from position 17 (offset 16). The type goes to the
// slot's type field, value A to its value A; a zero byte at the first name
// byte ends the list.
inline constexpr std::int32_t kSourceServiceEnd = otv::kServiceTableOffset + otv::kServiceTableSize;  // 64,016
// Fields of a source service record (offsets within the record).
inline constexpr std::int32_t kSrcNumberLowField = otv::kServiceNumberField + 1;  // the console line starts after it
inline constexpr std::int32_t kSrcNameLastField = otv::kServiceNameField + kSlotNameSize - 1;  // +23, last copied
inline constexpr std::int32_t kSrcNameShownLastField = kSrcNameLastField - 1;  // +22, last byte shown on the console
inline constexpr std::int32_t kSrcTailField = otv::kServiceValueBField;    // 4 bytes from value B on, to the slot's tail
inline constexpr std::int32_t kSrcLastField = otv::kServiceRecordSize - 1;  // +31

// The transponder records, 40 bytes each, from position 64,017; the first
// 300 fill the slots.
inline constexpr std::int32_t kSourceTransponderStart = otv::kTransponderAreaOffset + 1;  // 64,017
inline constexpr std::int32_t kSourceTransponderEnd =
    otv::kTransponderAreaOffset + kTransponderSlots * otv::kTransponderRecordSize;  // 76,016, last position used
// Fields of a source transponder record.
inline constexpr std::int32_t kSrcTpIdsField = otv::kTpOnidField;  // +2: two zero bytes are written before it
inline constexpr std::int32_t kSrcTpRestField = kSrcTpIdsField + (kTpSlotGap2Field - kTpSlotIdsField);  // +10
inline constexpr std::int32_t kSrcTpLastField = kSrcTpRestField + (kTransponderSlotSize - kTpSlotRestField) - 1;
// +35: bytes +36..+39 are dropped

// The count block at positions 115,395-115,408 (offsets 115,394-115,407).
inline constexpr std::int32_t kSourceCountStart = otv::kCountBlockOffset + 1;
inline constexpr std::int32_t kSourceCountEnd = otv::kCountBlockOffset + otv::kCountBlockSize;
// The trailer bytes used, positions 115,409-115,418 (offsets 115,408-115,417);
// the eight zero bytes of the gap are written before the first.
inline constexpr std::int32_t kSourceTrailerStart = otv::kTrailerOffset + 1;
inline constexpr std::int32_t kSourceTrailerEnd = otv::kTrailerOffset + kTrailerSize;
// After this position the line "  Struktur fertig, tmp.bin" is written.
inline constexpr std::int32_t kSourceFinishedPosition = kSourceTrailerEnd + 1;  // 115,419

// The slots take whole fields of the source records.
static_assert(kSrcNumberLowField < otv::kServiceTypeField && otv::kServiceTypeField < otv::kServiceNameField);
static_assert(kSrcNameShownLastField < kSrcNameLastField && kSrcNameLastField < otv::kServiceValueAField);
static_assert(otv::kServiceValueAField + 2 == kSrcTailField && kSrcTailField + kSlotTailSize - 1 == kSrcLastField);
static_assert(kSourceTransponderEnd - kSourceTransponderStart + 1 == kTransponderSlots * otv::kTransponderRecordSize,
              "the records used fill the slots");
static_assert(kSourceTrailerEnd + 2 == otv::kStandardSize, "the source's WordCheck is not used");

}  // namespace brovik::v71
