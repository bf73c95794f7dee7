// Positions and byte tables of the two OTV re-targeting readers.
//
// The readers walk a source OTV image byte by byte and count 1-based
// positions (position = offset + 1); the constants here are positions unless
// their name says offset. The image format itself is in otv/otv_layout.h.
#pragma once

#include <cstdint>

#include "formats/otv_layout.h"

namespace brovik::retarget {

// ---- Source checks --------------------------------------------------------
inline constexpr std::int32_t kSignaturePos = otv::kSignature1Offset + 1;  // 2: must be 0x34
inline constexpr std::int32_t kLengthLowPos = otv::kLengthLowOffset + 1;   // 6: 0xCC, or 0xD4 (Conax / SX)
// The marker byte of a large source (offset 1,154,011), must be 0x45.
inline constexpr std::int32_t kMarkerOffset = 1154011;
inline constexpr std::int32_t kMarkerPos = kMarkerOffset + 1;  // 1,154,012
inline constexpr std::uint8_t kMarker = 0x45;
// A Conax / GSX target accepts a zero marker byte.
inline constexpr std::uint8_t kMarkerConaxBlank = 0x00;

// ---- Positions of the source walk -----------------------------------------
inline constexpr std::int32_t kHeaderPos = 1;  // the new 16-byte header is written here
// The 32 zero bytes of the Conax / SX layout are written as 16 at each of these.
inline constexpr std::int32_t kConaxInsertPos1 = 15;
inline constexpr std::int32_t kConaxInsertPos2 = 16;
inline constexpr std::int32_t kConaxInsertChunk = otv::kConaxInsertSize / 2;
inline constexpr std::int32_t kBodyFirstPos = otv::kServiceTableOffset + 1;  // 17: first body byte
// Standard offsets 115,299-115,330, left out of the Conax / SX layout.
inline constexpr std::int32_t kConaxDropFirstPos = otv::kConaxDroppedOffset + 1;                          // 115,300
inline constexpr std::int32_t kConaxDropLastPos = otv::kConaxDroppedOffset + otv::kConaxDroppedSize;      // 115,331
// Standard offsets 115,344-115,391, left out of the later layout.
inline constexpr std::int32_t kLaterDropFirstPos = otv::kLaterDroppedOffset + 1;                          // 115,345
inline constexpr std::int32_t kLaterDropLastPos = otv::kLaterDroppedOffset + otv::kLaterDroppedSize;      // 115,392
inline constexpr std::int32_t kBodyLastPos = otv::kTrailerOffset;       // 115,408: last byte of the count block
inline constexpr std::int32_t kTrailerPos = otv::kTrailerOffset + 1;    // 115,409: the new trailer is written here
inline constexpr std::int32_t kCountBlockFirstPos = otv::kCountBlockOffset + 1;  // 115,395

// ---- Renumbering of the service records (Conax / GSX targets) -------------
inline constexpr std::int32_t kRenumberFirstPos = kBodyFirstPos;  // record 0 starts here
inline constexpr std::int32_t kRenumberEndPos = 64000;            // only positions below this one
inline constexpr std::uint16_t kFirstServiceNumber = 1;
inline constexpr std::uint16_t kNumberAfterRadio = 1;  // a radio record restarts the numbers
inline constexpr std::uint16_t kNumberAfterEmpty = 0;  // an empty record ends them

// ---- Header ---------------------------------------------------------------
inline constexpr std::int32_t kHeaderZeroTail = 8;  // zero bytes after the model byte (offsets 8-15)

// ---- Trailer ----------------------------------------------------------------
// Bytes after F3: two zero bytes and the WordCheck slot, left zero here.
inline constexpr std::int32_t kTrailerZeroTail = otv::kTrailerSize - otv::kTrailerF3Field - 1;  // 4

// ---- FakeONID reader ------------------------------------------------------
// Transponder records handled from this position up to kFakeRecordsLastPos.
inline constexpr std::int32_t kFakeRecordsFirstPos = otv::kTransponderAreaOffset + 1;  // 64,017
inline constexpr std::int32_t kFakeRecordsLastPos = 98351;
inline constexpr std::uint32_t kFirstFakeOnid = 5555;
// Networks and stream ids the substitution rules look at.
inline constexpr std::uint16_t kOnidNone = 0;
inline constexpr std::uint16_t kOnidOne = 1;
inline constexpr std::uint16_t kOnid318 = 318;
inline constexpr std::uint16_t kOnidAll = 0xFFFF;
inline constexpr std::uint16_t kOnid177 = 177;
inline constexpr std::uint16_t kTsid176 = 176;
inline constexpr std::uint16_t kOnidF001 = 0xF001;
inline constexpr std::uint16_t kOnid133 = 133;
// The (ONID, TSID) pairs whose repeats get distinct ONIDs, in the order of
// their counters.
struct OnidPair {
  std::uint16_t onid;
  std::uint16_t tsid;
};
inline constexpr OnidPair kRepeatPairs[] = {
    {kOnidF001, 10000}, {kOnidF001, 10001}, {kOnidF001, 10002}, {kOnidF001, 10003}, {kOnid133, 1}};
inline constexpr int kRepeatPairCount = sizeof(kRepeatPairs) / sizeof(kRepeatPairs[0]);

}  // namespace brovik::retarget
