// SPDX-License-Identifier: GPL-3.0-or-later
// The regions and rules of the two OTV re-targeting readers, as offsets of
// the source.
//
// The readers walk a source OTV image region by region; the walk
// (io/source_walk.h) counts 1-based positions, so that the last position of
// a region is the offset at which the region ends: an end below is given to
// the walk as it is. The image format itself is in formats/otv_layout.h,
// the target's header, trailer and cut in the target table.
#pragma once

#include <array>
#include <cstdint>

#include "formats/otv_layout.h"
#include "formats/recognition.h"

namespace brovik::retarget {

// The tests of the source are in formats/otv_source_rules.h.

// ---- Regions of the source walk -------------------------------------------
inline constexpr std::int32_t kHeaderOffset = otv::kSignature0Offset;  // 0: the new header is written at it
// The zero bytes after the new header are written half at each of the last
// two header bytes.
inline constexpr std::int32_t kInsertOffset1 = otv::kHeaderSize - 2;       // 14
inline constexpr std::int32_t kInsertOffset2 = otv::kHeaderSize - 1;       // 15
inline constexpr std::int32_t kBodyOffset = otv::kServiceTableOffset;      // 16: the first body byte
inline constexpr std::int32_t kCountBlockOffset = otv::kCountBlockOffset;  // 115,394
inline constexpr std::int32_t kBodyEnd = otv::kTrailerOffset;              // 115,408: the count block ends the body
inline constexpr std::int32_t kTrailerOffset = otv::kTrailerOffset;  // 115,408: the new trailer is written in its place

// ---- Renumbering of the service records (Conax / GSX targets) -------------
inline constexpr std::int32_t kServicesEnd = otv::kServiceTableOffset + otv::kServiceTableSize;  // 64,016
inline constexpr std::uint16_t kFirstServiceNumber = 1;
inline constexpr std::uint16_t kNumberAfterRadio = 1;  // a radio record restarts the numbers
inline constexpr std::uint16_t kNumberAfterEmpty = 0;  // an empty record ends them

// ---- A source in the Conax / SX layout -------------------------------------
// Its body is the standard body moved 32 bytes on, behind 32 zero bytes
// after the header, up to standard offset 115,298; the 32 bytes at standard
// 115,299-115,330 are not in it, so from standard 115,331 on its bytes
// stand at the standard offsets again.
inline constexpr std::int32_t kSxShift = otv::kConaxInsertSize;                 // 32
inline constexpr std::int32_t kSxBodyOffset = kBodyOffset + kSxShift;           // 48: standard offset 16
inline constexpr std::int32_t kSxServicesEnd = kServicesEnd + kSxShift;         // 64,048: standard 64,016
inline constexpr std::int32_t kSxMovedEnd = otv::kConaxDroppedOffset + kSxShift;  // 115,331: standard 115,299
// What a source in the standard layout has at its first body bytes, as much
// as tells the two Conax forms apart (formats/recognition.h).
inline constexpr std::int32_t kLeadSize = 2 * otv::kServiceRecordSize;  // 64: offsets 16-79
static_assert(kBodyOffset + kLeadSize >= static_cast<std::int32_t>(kConaxFormHead));
static_assert(kSxShift <= kLeadSize && kLeadSize % otv::kServiceRecordSize == 0,
              "the lead holds whole service records in either layout");
static_assert(kSxMovedEnd == otv::kConaxDroppedOffset + otv::kConaxDroppedSize,
              "the moved body ends where the standard offsets hold again");

// ---- Header and trailer ---------------------------------------------------
inline constexpr std::int32_t kHeaderZeroTail = otv::kHeaderSize - otv::kModelOffset - 1;  // 8: offsets 8-15
// Bytes after F3: two zero bytes and the WordCheck slot, left zero here.
inline constexpr std::int32_t kTrailerZeroTail = otv::kTrailerSize - otv::kTrailerF3Field - 1;  // 4

// ---- FakeONID reader ------------------------------------------------------
// The transponder records are handled from the area's first byte up to one
// byte before its end: the reader stops at the position that has the
// number of the area's last offset (98,351), so that the area's last byte
// is only copied.
inline constexpr std::int32_t kFakeRecordsOffset = otv::kTransponderAreaOffset;                               // 64,016
inline constexpr std::int32_t kFakeRecordsEnd = otv::kTransponderAreaOffset + otv::kTransponderAreaSize - 1;  // 98,351
inline constexpr std::uint32_t kFirstFakeOnid = 5555;
// A transponder whose ONID is one of `onids` and whose TSID lies in
// tsid_first..tsid_last gets the next FakeONID. The rules run in this order,
// each on the ONID that the rules before it left.
struct SubstituteRule {
  std::array<std::uint16_t, 3> onids;
  std::uint16_t tsid_first;
  std::uint16_t tsid_last;
};
inline constexpr std::array<SubstituteRule, 3> kSubstituteRules = {{
    {{0, 318, 0xFFFF}, 0, 1},
    {{1, 318, 0xFFFF}, 0, 1},
    {{0, 1, 177}, 176, 176},
}};
// The (ONID, TSID) pairs whose repeats get distinct ONIDs, in the order of
// their counters; they run after the rules above.
struct OnidPair {
  std::uint16_t onid;
  std::uint16_t tsid;
};
inline constexpr std::array<OnidPair, 5> kRepeatPairs = {{
    {0xF001, 10000}, {0xF001, 10001}, {0xF001, 10002}, {0xF001, 10003}, {133, 1}}};

// The regions follow each other as the walks take them.
static_assert(kHeaderOffset < kInsertOffset1 && kInsertOffset2 < kBodyOffset);
static_assert(kServicesEnd <= kFakeRecordsOffset && kFakeRecordsEnd <= kCountBlockOffset);
static_assert(kCountBlockOffset + otv::kCountBlockSize == kBodyEnd, "the count block ends the body");
static_assert(kTrailerOffset == kBodyEnd, "the trailer follows the body");

}  // namespace brovik::retarget
