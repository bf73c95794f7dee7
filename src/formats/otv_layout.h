// Layout of the OTV settings image, the settings download of the Matrix,
// McZap, Action, JSTV, Matrix S Conax and Gx boxes ("OTV-bin").
//
// All offsets are 0-based; stages count 1-based positions (offset + 1).
// Every number of more than one byte is big-endian (high byte first).
// Three layouts exist: standard (target codes 2-5), later (layout_rev 1:
// the standard layout without the 48 bytes at 115,344-115,391) and
// Conax / SX (target code 60).
#pragma once

#include <cstdint>

namespace brovik::otv {

// ---- Sizes -------------------------------------------------------------
inline constexpr std::int32_t kStandardSize = 115420;  // standard layout, bytes
inline constexpr std::int32_t kLaterSize = 115372;     // later layout, bytes
inline constexpr std::int32_t kConaxSize = 115428;     // Conax / SX layout, bytes
inline constexpr std::int32_t kStandardWords = kStandardSize / 2;  // 57,710
inline constexpr std::int32_t kLaterWords = kLaterSize / 2;        // 57,686
inline constexpr std::int32_t kConaxWords = kConaxSize / 2;        // 57,714

// ---- Header (16 bytes) -------------------------------------------------
inline constexpr std::int32_t kHeaderSize = 16;
inline constexpr std::int32_t kSignature0Offset = 0;  // first signature byte
inline constexpr std::uint8_t kSignature0 = 0x12;     //   as written in images built from scratch
inline constexpr std::int32_t kSignature1Offset = 1;  // second signature byte
inline constexpr std::uint8_t kSignature1 = 0x34;     //   readers reject any other value
inline constexpr std::int32_t kLengthOffset = 2;      // length field, 4 bytes: image size less 16
inline constexpr std::uint8_t kLengthByte2 = 0x00;    //   offsets 2, 3, 4 of every layout
inline constexpr std::uint8_t kLengthByte3 = 0x01;
inline constexpr std::uint8_t kLengthByte4 = 0xC2;
inline constexpr std::int32_t kLengthLowOffset = 5;       // low byte of the length field
inline constexpr std::uint8_t kLengthLowStandard = 0xCC;  //   0x0001C2CC = 115,404
inline constexpr std::uint8_t kLengthLowLater = 0x9C;     //   0x0001C29C = 115,356
inline constexpr std::uint8_t kLengthLowConax = 0xD4;     //   0x0001C2D4 = 115,412; marks a Matrix S Conax / SX image
inline constexpr std::int32_t kHeaderByte6Offset = 6;     // header byte
inline constexpr std::uint8_t kHeaderByte6 = 0x2C;        //   as the re-targeting readers write it
inline constexpr std::int32_t kModelOffset = 7;           // model byte
inline constexpr std::uint8_t kModelMatrix = 0x37;        //   Matrix, Action, Matrix CW, Conax, GSX 4 MB
inline constexpr std::uint8_t kModelMcZap = 0x01;         //   McZap, GSX 2 MB (re-targeting)
inline constexpr std::uint8_t kModelAlt = 0x34;           //   JSTV from a PID source; Matrix 6.7+ when re-targeted
inline constexpr std::int32_t kByteCheckOffset = 10;      // ByteCheck, 2 bytes
inline constexpr std::int32_t kHeaderTailOffset = 12;     // 4 bytes: zero, or carried over from a PID source

// ---- Service table: 2,000 slots of 32 bytes ----------------------------
inline constexpr std::int32_t kServiceTableOffset = 16;
inline constexpr std::int32_t kServiceRecordSize = 32;
inline constexpr std::int32_t kServiceSlots = 2000;
inline constexpr std::int32_t kServiceTableSize = kServiceRecordSize * kServiceSlots;  // 64,000
// Fields of a service record.
inline constexpr std::int32_t kServiceNumberField = 0;  // 2 bytes: service number
inline constexpr std::int32_t kServiceTypeField = 2;    // 1 byte: service type (below)
inline constexpr std::int32_t kServiceNameField = 3;    // 22 raw bytes, no length, no terminator
inline constexpr std::int32_t kServiceNameSize = 22;
inline constexpr std::int32_t kServiceValueAField = 26;  // 2 bytes: value A
inline constexpr std::int32_t kServiceValueBField = 28;  // 2 bytes: value B
inline constexpr std::int32_t kServiceFlagsField = 31;   // 1 byte: flags; low 4 bits -> high 4 bits of the PID type
// Service types.
inline constexpr std::uint8_t kServiceEmpty = 0;
inline constexpr std::uint8_t kServiceTv = 1;
inline constexpr std::uint8_t kServiceRadio = 2;
inline constexpr std::uint8_t kServiceTeletext = 3;
inline constexpr std::uint8_t kServiceNvod = 4;

// ---- Transponder area: 40-byte records, the rest zero ------------------
inline constexpr std::int32_t kTransponderAreaOffset = 64016;
inline constexpr std::int32_t kTransponderAreaSize = 34336;  // up to offset 98,351
inline constexpr std::int32_t kTransponderRecordSize = 40;
// Fields of a transponder record.
inline constexpr std::int32_t kTpSatelliteCodeField = 0;  // satellite code; 0 ends the table
inline constexpr std::int32_t kTpOnidField = 2;           // 2 bytes: original network id
inline constexpr std::int32_t kTpTsidField = 4;           // 2 bytes: transport stream id
inline constexpr std::int32_t kTpConst11Field = 11;       // 0x85 in built images
inline constexpr std::int32_t kTpConst14Field = 14;       // 0x01 in built images
inline constexpr std::int32_t kTpFrequencyField = 20;     // 4 bytes: eight BCD digits
inline constexpr std::int32_t kTpSymbolRateField = 24;    // 4 bytes: eight BCD digits
inline constexpr std::int32_t kTpOrbitalField = 28;       // 2 bytes: four BCD digits, tenths of a degree
inline constexpr std::int32_t kTpPolarisationField = 30;  // polarisation (below)
inline constexpr std::int32_t kTpConst31Field = 31;       // 0x13 in built images
inline constexpr std::int32_t kTpContinuationField = 38;  // 0x02 another record follows, 0x00 last
inline constexpr std::uint8_t kTpConst11 = 0x85;
inline constexpr std::uint8_t kTpConst14 = 0x01;
inline constexpr std::uint8_t kTpConst31 = 0x13;
inline constexpr std::uint8_t kPolarisationHorizontal = 0x08;
inline constexpr std::uint8_t kPolarisationVertical = 0x0A;
inline constexpr std::uint8_t kContinuationMore = 0x02;
inline constexpr std::uint8_t kContinuationLast = 0x00;
// The satellite codes and the orbital positions written for them are in
// satellites.h.

// ---- Satellite table (from "Default.bin") ------------------------------
inline constexpr std::int32_t kSatelliteTableOffset = 98352;
inline constexpr std::int32_t kSatelliteTableSize = 1312;  // 27 records and 16 further bytes
inline constexpr std::int32_t kSatelliteRecordSize = 48;   // as the console listing frames it
inline constexpr std::int32_t kSatelliteRecords = 27;
inline constexpr std::int32_t kSatelliteNameField = 1;  // bytes 1-21 of a record
inline constexpr std::int32_t kSatelliteNameSize = 21;

// ---- Further settings (not interpreted) --------------------------------
inline constexpr std::int32_t kFurtherSettingsOffset = 99664;
inline constexpr std::int32_t kFurtherSettingsSize = 15730;  // up to offset 115,393
inline constexpr std::int32_t kConaxDroppedOffset = 115299;  // 32 bytes absent in the Conax / SX layout
inline constexpr std::int32_t kConaxDroppedSize = 32;
inline constexpr std::int32_t kLaterDroppedOffset = 115344;  // 48 bytes absent in the later layout
inline constexpr std::int32_t kLaterDroppedSize = 48;

// ---- Count block: seven big-endian 16-bit counts -----------------------
inline constexpr std::int32_t kCountBlockOffset = 115394;  // standard and Conax / SX layout
inline constexpr std::int32_t kCountBlockSize = 14;
inline constexpr std::int32_t kLaterCountBlockOffset = kCountBlockOffset - kLaterDroppedSize;  // 115,346
// Offsets of the counts within the count block.
inline constexpr std::int32_t kCountTvList = 0;       // TV list count
inline constexpr std::int32_t kCountRadioList = 2;    // radio list count
inline constexpr std::int32_t kCountUnused = 4;       // not used by this system
inline constexpr std::int32_t kCountTransponders = 6; // transponder count
inline constexpr std::int32_t kCountServices = 8;     // service count
inline constexpr std::int32_t kCountBouquets = 10;    // bouquet count
inline constexpr std::int32_t kCountSatellites = 12;  // satellite count
inline constexpr std::uint8_t kBuiltSatelliteCount = 27;  // satellite count of images built from a PID source

// ---- Trailer (12 bytes) ------------------------------------------------
inline constexpr std::int32_t kTrailerOffset = 115408;  // standard layout
inline constexpr std::int32_t kTrailerSize = 12;
inline constexpr std::int32_t kLaterTrailerOffset = kTrailerOffset - kLaterDroppedSize;  // 115,360
inline constexpr std::int32_t kConaxTrailerPadding = 8;  // zero bytes before the Conax / SX trailer
inline constexpr std::int32_t kConaxTrailerOffset = kTrailerOffset + kConaxTrailerPadding;  // 115,416
inline constexpr std::uint8_t kTrailerMagic[4] = {0x08, 0x96, 0x06, 0x45};  // trailer bytes +0..+3
inline constexpr std::int32_t kTrailerSignatureOffset = 115411;  // trailer +3 of a standard image, 0x45
inline constexpr std::uint8_t kTrailerSignature = 0x45;
inline constexpr std::int32_t kTrailerF1Field = 4;  // format byte F1
inline constexpr std::int32_t kTrailerF2Field = 5;  // format byte F2
inline constexpr std::int32_t kTrailerSpaceField = 6;
inline constexpr std::uint8_t kTrailerSpace = 0x20;
inline constexpr std::int32_t kTrailerF3Field = 7;  // format byte F3
inline constexpr std::int32_t kTrailerWordCheckField = 10;  // WordCheck, the last word of the image

// ---- Conax / SX layout (as the re-targeting reader writes it) ----------
inline constexpr std::int32_t kConaxInsertSize = 32;  // zero bytes after the header

// ---- Checks -------------------------------------------------------------
// WordCheck: sum of the big-endian words 7 to L - 1 (offsets 12 to size - 3),
// stored in the last word. ByteCheck: sum of the bytes at offsets 15 to
// size - 1, stored at offsets 10-11.
inline constexpr std::int32_t kWordCheckFirstWord = 7;       // 1-based word number
inline constexpr std::int32_t kWordCheckAnnounceWord = 10;   // "   WordCheck" is written here
inline constexpr std::int32_t kByteCheckFirstByte = 16;      // 1-based position (offset 15)
inline constexpr std::int32_t kByteCheckAnnounceByte = 10;   // "   ByteCheck" is written here
inline constexpr std::int32_t kByteCheckWord = 6;            // 1-based word of the ByteCheck slot

// ---- Later layout ----------------------------------------------------------
// The further-settings area of the later layout lacks the 48 dropped bytes.
inline constexpr std::int32_t kLaterFurtherSettingsSize = kFurtherSettingsSize - kLaterDroppedSize;  // 15,682

// ---- Trailer format bytes F1 F2 / F3 ----------------------------------------
struct TrailerFormat {
  std::uint8_t f1;  // trailer +4
  std::uint8_t f2;  // trailer +5
  std::uint8_t f3;  // trailer +7
};
inline constexpr TrailerFormat kFormatMatrix = {0x03, 0x07, 0x00};       // target codes 2, 3, 4
inline constexpr TrailerFormat kFormatJstv = {0x15, 0x06, 0x00};         // target code 5
inline constexpr TrailerFormat kFormatConax = {0x09, 0x07, 0x01};        // target code 60 (Conax)
inline constexpr TrailerFormat kFormatGsx = {0x13, 0x11, 0x01};          // target code 60, GSX 2 MB / 4 MB, re-targeted
inline constexpr TrailerFormat kFormatLaterMatrix67 = {0x24, 0x09, 0x02};  // target code 4, later layout
inline constexpr TrailerFormat kFormatLaterJstv = {0x15, 0x10, 0x01};      // target code 5, later layout

}  // namespace brovik::otv
