// SPDX-License-Identifier: GPL-3.0-or-later
// The OTV-bin source (standard layout) as the v7.1 converter reads it: the
// offsets of the regions of its walk and the fields it takes from each
// record. The walk (io/source_walk.h) counts 1-based positions: the last
// position of a region is the offset at which the region ends, so an end
// below is given to the walk as it is.
#pragma once

#include <cstdint>

#include "formats/otv_layout.h"
#include "formats/v71_layout.h"

namespace brovik::otv_to_v71 {

// The structure summary is shown once the walk has read this offset.
inline constexpr std::int32_t kSummaryOffset = 7;

// The service records from offset 16. The type goes to the
// slot's type field, value A to its value A; a zero byte at the first name
// byte ends the list.
inline constexpr std::int32_t kSourceServiceEnd = otv::kServiceTableOffset + otv::kServiceTableSize;  // 64,016
// Fields of a source service record (offsets within the record).
inline constexpr std::int32_t kSrcNumberLowField = otv::kServiceNumberField + 1;  // the console line starts after it
inline constexpr std::int32_t kSrcNameLastField = otv::kServiceNameField + v71::kSlotNameSize - 1;  // +23, last copied
inline constexpr std::int32_t kSrcNameShownLastField = kSrcNameLastField - 1;  // +22, last byte shown on the console
inline constexpr std::int32_t kSrcTailField = otv::kServiceValueBField;    // 4 bytes from value B on, to the slot's tail
inline constexpr std::int32_t kSrcLastField = otv::kServiceRecordSize - 1;  // +31

// The transponder records, 40 bytes each, from offset 64,016; the first
// 300 fill the slots.
inline constexpr std::int32_t kSourceTransponderOffset = otv::kTransponderAreaOffset;  // 64,016
inline constexpr std::int32_t kSourceTransponderEnd =
    kSourceTransponderOffset + v71::kTransponderSlots * otv::kTransponderRecordSize;  // 76,016
// Fields of a source transponder record.
inline constexpr std::int32_t kSrcTpIdsField = otv::kTpOnidField;  // +2: two zero bytes are written before it
inline constexpr std::int32_t kSrcTpRestField = kSrcTpIdsField + (v71::kTpSlotGap2Field - v71::kTpSlotIdsField);  // +10
inline constexpr std::int32_t kSrcTpLastField =
    kSrcTpRestField + (v71::kTransponderSlotSize - v71::kTpSlotRestField) - 1;
// +35: bytes +36..+39 are dropped

// The count block at offsets 115,394-115,407.
inline constexpr std::int32_t kSourceCountOffset = otv::kCountBlockOffset;
inline constexpr std::int32_t kSourceCountEnd = otv::kCountBlockOffset + otv::kCountBlockSize;
// The trailer bytes used, offsets 115,408-115,417; the eight zero bytes of
// the gap are written before the first.
inline constexpr std::int32_t kSourceTrailerOffset = otv::kTrailerOffset;
inline constexpr std::int32_t kSourceTrailerEnd = otv::kTrailerOffset + v71::kTrailerSize;
// Once the walk has read this byte (the first of the source's WordCheck,
// which is not used otherwise), the line "  Struktur fertig, tmp.bin" is
// written.
inline constexpr std::int32_t kSourceFinishedOffset = kSourceTrailerEnd;  // 115,418

// The slots take whole fields of the source records.
static_assert(kSrcNumberLowField < otv::kServiceTypeField && otv::kServiceTypeField < otv::kServiceNameField);
static_assert(kSrcNameShownLastField < kSrcNameLastField && kSrcNameLastField < otv::kServiceValueAField);
static_assert(otv::kServiceValueAField + 2 == kSrcTailField && kSrcTailField + v71::kSlotTailSize - 1 == kSrcLastField);
static_assert(kSourceTransponderEnd - kSourceTransponderOffset == v71::kTransponderSlots * otv::kTransponderRecordSize,
              "the records used fill the slots");
static_assert(kSourceTrailerEnd + 2 == otv::kStandardSize, "the source's WordCheck is not used");

}  // namespace brovik::otv_to_v71
