// SPDX-License-Identifier: GPL-3.0-or-later
// Positions and rules of the two OTV re-targeting readers.
//
// The readers walk a source OTV image byte by byte and count 1-based
// positions (position = offset + 1); the constants here are positions unless
// their name says offset. The image format itself is in formats/otv_layout.h,
// the target's header, trailer and cut in the run's OTV target.
#pragma once

#include <array>
#include <cstdint>

#include "formats/otv_layout.h"

namespace brovik::retarget {

// The tests of the source are in formats/otv_source_rules.h.

// ---- Positions of the source walk -----------------------------------------
inline constexpr std::int32_t kHeaderPos = otv::kSignature0Offset + 1;  // 1: the new header is written here
// The zero bytes after the new header are written half at each of the last
// two header positions.
inline constexpr std::int32_t kInsertPos1 = otv::kHeaderSize - 1;  // 15
inline constexpr std::int32_t kInsertPos2 = otv::kHeaderSize;      // 16
inline constexpr std::int32_t kBodyFirstPos = otv::kServiceTableOffset + 1;      // 17: first body byte
inline constexpr std::int32_t kCountBlockFirstPos = otv::kCountBlockOffset + 1;  // 115,395
inline constexpr std::int32_t kBodyLastPos = otv::kTrailerOffset;                // 115,408: last byte of the count block
inline constexpr std::int32_t kTrailerPos = otv::kTrailerOffset + 1;             // 115,409: the new trailer is written here

// ---- Renumbering of the service records (Conax / GSX targets) -------------
inline constexpr std::int32_t kServicesLastPos = otv::kServiceTableOffset + otv::kServiceTableSize;  // 64,016
inline constexpr std::uint16_t kFirstServiceNumber = 1;
inline constexpr std::uint16_t kNumberAfterRadio = 1;  // a radio record restarts the numbers
inline constexpr std::uint16_t kNumberAfterEmpty = 0;  // an empty record ends them

// ---- Header and trailer ---------------------------------------------------
inline constexpr std::int32_t kHeaderZeroTail = otv::kHeaderSize - otv::kModelOffset - 1;  // 8: offsets 8-15
// Bytes after F3: two zero bytes and the WordCheck slot, left zero here.
inline constexpr std::int32_t kTrailerZeroTail = otv::kTrailerSize - otv::kTrailerF3Field - 1;  // 4

// ---- FakeONID reader ------------------------------------------------------
// The transponder records are handled from the area's first position up to
// the position that has the number of the area's last offset (98,351): the
// area's last byte is only copied.
inline constexpr std::int32_t kFakeRecordsFirstPos = otv::kTransponderAreaOffset + 1;  // 64,017
inline constexpr std::int32_t kFakeRecordsLastPos = otv::kTransponderAreaOffset + otv::kTransponderAreaSize - 1;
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
static_assert(kHeaderPos < kInsertPos1 && kInsertPos2 < kBodyFirstPos);
static_assert(kServicesLastPos < kFakeRecordsFirstPos && kFakeRecordsLastPos < kCountBlockFirstPos);
static_assert(kCountBlockFirstPos + otv::kCountBlockSize - 1 == kBodyLastPos, "the count block ends the body");
static_assert(kTrailerPos == kBodyLastPos + 1, "the tail follows the trailer");

}  // namespace brovik::retarget
