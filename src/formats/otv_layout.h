// SPDX-License-Identifier: GPL-3.0-or-later
// Layout of the OTV settings image, the settings download of the Matrix,
// McZap, Action, JSTV, Matrix S Conax and Gx boxes ("OTV-bin").
//
// All offsets are 0-based. Every number of more than one byte is big-endian
// (high byte first). Three layouts exist:
// - standard (target menu rows 2-5 and 7): the regions below, 115,420 bytes;
// - later (rows 8, 9, 10 and 13): the standard layout without the 48 bytes
//   at 115,344-115,391, so that the count block and the trailer move up;
// - Conax / SX (rows 6, 11 and 12): eight zero bytes between the count block
//   and the trailer. The re-targeting reader also moves the body back by
//   32 zero bytes after the header and leaves out the 32 bytes at
//   115,299-115,330, which keeps the count block where it is.
// The targets' header and trailer bytes are in target_table.h, the satellite
// codes in satellites.h.
#pragma once

#include <cstdint>

namespace brovik::otv {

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
inline constexpr std::int32_t kLengthAboveLow = (kLengthByte2 << 24) + (kLengthByte3 << 16) + (kLengthByte4 << 8);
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
inline constexpr std::int32_t kByteCheckOffset = 10;      // ByteCheck, 2 bytes (offsets 8-9 are zero)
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
inline constexpr std::int32_t kServiceNameSize = 22;    //   then one zero byte
inline constexpr std::int32_t kServiceValueAField = 26;  // 2 bytes: value A
inline constexpr std::int32_t kServiceValueBField = 28;  // 2 bytes: value B, then one zero byte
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
inline constexpr std::int32_t kConaxDroppedOffset = 115299;  // 32 bytes the re-targeted Conax / SX layout lacks
inline constexpr std::int32_t kConaxDroppedSize = 32;
inline constexpr std::int32_t kLaterDroppedOffset = 115344;  // 48 bytes the later layout lacks
inline constexpr std::int32_t kLaterDroppedSize = 48;

// ---- Count block: seven big-endian 16-bit counts -----------------------
inline constexpr std::int32_t kCountBlockOffset = 115394;  // standard and Conax / SX layout
inline constexpr std::int32_t kCountBlockSize = 14;
// Offsets of the counts within the count block.
inline constexpr std::int32_t kCountTvList = 0;       // TV list count
inline constexpr std::int32_t kCountRadioList = 2;    // radio list count
inline constexpr std::int32_t kCountUnused = 4;       // not used by this system
inline constexpr std::int32_t kCountTransponders = 6; // transponder count
inline constexpr std::int32_t kCountServices = 8;     // service count
inline constexpr std::int32_t kCountBouquets = 10;    // bouquet count
inline constexpr std::int32_t kCountSatellites = 12;  // satellite count
inline constexpr std::uint8_t kBuiltSatelliteCount = 27;  // satellite count of images built from a PID source

// ---- Long source ---------------------------------------------------------
// An OTV source may run on far past the image (the settings download of the
// boxes with their long tail); a source longer than this offset carries a
// marker byte there, which the re-targeting readers check.
inline constexpr std::int32_t kLongSourceMarkerOffset = 1154011;
inline constexpr std::uint8_t kLongSourceMarker = 0x45;

// ---- Trailer (12 bytes) ------------------------------------------------
inline constexpr std::int32_t kTrailerOffset = 115408;  // standard layout
inline constexpr std::int32_t kTrailerSize = 12;
inline constexpr std::uint8_t kTrailerMagic[4] = {0x08, 0x96, 0x06, 0x45};  // trailer bytes +0..+3
inline constexpr std::int32_t kTrailerSignatureField = 3;  // the last magic byte, 0x45, which readers check
inline constexpr std::int32_t kTrailerSignatureOffset = kTrailerOffset + kTrailerSignatureField;  // 115,411
inline constexpr std::uint8_t kTrailerSignature = kTrailerMagic[kTrailerSignatureField];
inline constexpr std::int32_t kTrailerF1Field = 4;  // format byte F1
inline constexpr std::int32_t kTrailerF2Field = 5;  // format byte F2
inline constexpr std::int32_t kTrailerSpaceField = 6;
inline constexpr std::uint8_t kTrailerSpace = 0x20;
inline constexpr std::int32_t kTrailerF3Field = 7;          // format byte F3, then two zero bytes
inline constexpr std::int32_t kTrailerWordCheckField = 10;  // WordCheck, the last word of the image

// Trailer format bytes F1 F2 / F3.
struct TrailerFormat {
  std::uint8_t f1;  // trailer +4
  std::uint8_t f2;  // trailer +5
  std::uint8_t f3;  // trailer +7
};
inline constexpr TrailerFormat kFormatMatrix = {0x03, 0x07, 0x00};         // Matrix, McZap, Action, Matrix CW
inline constexpr TrailerFormat kFormatJstv = {0x15, 0x06, 0x00};           // JSTV
inline constexpr TrailerFormat kFormatConax = {0x09, 0x07, 0x01};          // Conax (and the builder's GSX rows)
inline constexpr TrailerFormat kFormatGsx = {0x13, 0x11, 0x01};            // GSX 2 MB / 4 MB, re-targeted
inline constexpr TrailerFormat kFormatLaterMatrix67 = {0x24, 0x09, 0x02};  // Matrix up to 70testw, later layout
inline constexpr TrailerFormat kFormatLaterJstv = {0x15, 0x10, 0x01};      // JSTV from v3.1, later layout

// ---- Sizes of the three layouts ------------------------------------------
inline constexpr std::int32_t kStandardSize = kTrailerOffset + kTrailerSize;      // 115,420 bytes
inline constexpr std::int32_t kLaterSize = kStandardSize - kLaterDroppedSize;     // 115,372
inline constexpr std::int32_t kConaxTrailerPadding = 8;                           // zero bytes before the trailer
inline constexpr std::int32_t kConaxSize = kStandardSize + kConaxTrailerPadding;  // 115,428
inline constexpr std::int32_t kConaxInsertSize = 32;  // zero bytes after the header, as the re-targeting reader writes them
inline constexpr std::int32_t kStandardWords = kStandardSize / 2;  // 57,710
inline constexpr std::int32_t kLaterWords = kLaterSize / 2;        // 57,686
inline constexpr std::int32_t kConaxWords = kConaxSize / 2;        // 57,714
// Where the count block and the trailer lie in the other two layouts.
inline constexpr std::int32_t kLaterCountBlockOffset = kCountBlockOffset - kLaterDroppedSize;  // 115,346
inline constexpr std::int32_t kLaterTrailerOffset = kTrailerOffset - kLaterDroppedSize;        // 115,360
inline constexpr std::int32_t kConaxTrailerOffset = kTrailerOffset + kConaxTrailerPadding;     // 115,416

// ---- The forms of an image ------------------------------------------------
// An OTV image comes in the three layouts, and the Conax / SX size in two
// bodies: the Conax / SX layout that the re-targeting reader writes (32 zero
// bytes after the header, the 32 bytes at 115,299 left out, the services
// numbered afresh) and the standard body in the Conax / SX size that the
// PID-to-OTV builder writes (and the re-targeting reader for 60 typed in
// place of a row).
enum class Form : std::uint8_t { standard, later, conax_sx, conax_standard };

constexpr bool is_conax(Form form) { return form == Form::conax_sx || form == Form::conax_standard; }

// Header offset 5, the low byte of the length field.
constexpr std::uint8_t length_low_of(Form form) {
  if (form == Form::later) return kLengthLowLater;
  return is_conax(form) ? kLengthLowConax : kLengthLowStandard;
}
// Bytes of the image as its checks cover it.
constexpr std::int32_t size_of(Form form) {
  if (form == Form::later) return kLaterSize;
  return is_conax(form) ? kConaxSize : kStandardSize;
}
// The words the finishing checks cover, and the words of the target file
// written in the form: the later layout's file keeps the standard length
// and ends in zero bytes.
constexpr std::int32_t checked_words(Form form) { return size_of(form) / 2; }
constexpr std::int32_t written_words(Form form) { return form == Form::later ? kStandardWords : checked_words(form); }
// Zero bytes between the count block and the trailer.
constexpr std::int32_t trailer_padding(Form form) { return is_conax(form) ? kConaxTrailerPadding : 0; }
// Zero bytes after the header, and whether the service records are
// numbered afresh.
constexpr std::int32_t insert_size(Form form) { return form == Form::conax_sx ? kConaxInsertSize : 0; }
constexpr bool numbered_services(Form form) { return form == Form::conax_sx; }
// Where the form has its count block and its trailer.
constexpr std::int32_t count_block_of(Form form) {
  return form == Form::later ? kLaterCountBlockOffset : kCountBlockOffset;
}
constexpr std::int32_t trailer_of(Form form) {
  if (form == Form::later) return kLaterTrailerOffset;
  return is_conax(form) ? kConaxTrailerOffset : kTrailerOffset;
}
// The bytes of the standard layout (standard-layout offset, size) that the
// form leaves out; size 0 when it lacks none.
struct Cut {
  std::int32_t offset = 0;
  std::int32_t size = 0;
};
constexpr Cut cut_of(Form form) {
  if (form == Form::later) return {kLaterDroppedOffset, kLaterDroppedSize};
  if (form == Form::conax_sx) return {kConaxDroppedOffset, kConaxDroppedSize};
  return {};
}

// ---- Checks -------------------------------------------------------------
// WordCheck: sum of the big-endian words from offset 12 to the word before
// the last, stored in the last word. ByteCheck: sum of the bytes from offset
// 15 to the end, stored at offsets 10-11 (the check stages' plans are in
// otv_checks.h).
inline constexpr std::int32_t kWordCheckFirstOffset = kHeaderTailOffset;  // 12
inline constexpr std::int32_t kByteCheckFirstOffset = kHeaderSize - 1;    // 15

// ---- The regions add up ------------------------------------------------------
// Header fields.
static_assert(kSignature1Offset == kSignature0Offset + 1 && kLengthOffset == kSignature1Offset + 1);
static_assert(kLengthLowOffset == kLengthOffset + 3 && kHeaderByte6Offset == kLengthLowOffset + 1);
static_assert(kModelOffset == kHeaderByte6Offset + 1 && kByteCheckOffset == kModelOffset + 3);
static_assert(kHeaderTailOffset == kByteCheckOffset + 2 && kHeaderTailOffset + 4 == kHeaderSize);
// The standard layout, region by region.
static_assert(kServiceTableOffset == kHeaderSize);
static_assert(kTransponderAreaOffset == kServiceTableOffset + kServiceTableSize);
static_assert(kSatelliteTableOffset == kTransponderAreaOffset + kTransponderAreaSize);
static_assert(kFurtherSettingsOffset == kSatelliteTableOffset + kSatelliteTableSize);
static_assert(kCountBlockOffset == kFurtherSettingsOffset + kFurtherSettingsSize);
static_assert(kTrailerOffset == kCountBlockOffset + kCountBlockSize);
// The later layout lacks bytes of the further settings.
static_assert(kLaterDroppedOffset >= kFurtherSettingsOffset &&
              kLaterDroppedOffset + kLaterDroppedSize <= kCountBlockOffset);
// The re-targeted Conax / SX body: what is inserted after the header is left
// out of the further settings, so the count block stays at its offset.
static_assert(kConaxDroppedOffset >= kFurtherSettingsOffset &&
              kConaxDroppedOffset + kConaxDroppedSize <= kCountBlockOffset);
static_assert(kConaxInsertSize == kConaxDroppedSize);
static_assert(kConaxSize == kStandardSize + kConaxInsertSize - kConaxDroppedSize + kConaxTrailerPadding);
// The length field holds the size less the header, in every layout.
static_assert(kLengthAboveLow + kLengthLowStandard == kStandardSize - kHeaderSize);
static_assert(kLengthAboveLow + kLengthLowLater == kLaterSize - kHeaderSize);
static_assert(kLengthAboveLow + kLengthLowConax == kConaxSize - kHeaderSize);
static_assert([] {
  const Form forms[] = {Form::standard, Form::later, Form::conax_sx, Form::conax_standard};
  for (const Form f : forms) {
    if (kLengthAboveLow + length_low_of(f) != size_of(f) - kHeaderSize) return false;
    if (size_of(f) != kStandardSize + insert_size(f) - cut_of(f).size + trailer_padding(f)) return false;
  }
  return true;
}());
// Records and fields.
static_assert(kServiceValueAField == kServiceNameField + kServiceNameSize + 1);
static_assert(kServiceValueBField == kServiceValueAField + 2 && kServiceFlagsField == kServiceRecordSize - 1);
static_assert(kTpContinuationField < kTransponderRecordSize);
static_assert(kSatelliteRecords * kSatelliteRecordSize <= kSatelliteTableSize &&
              kSatelliteNameField + kSatelliteNameSize <= kSatelliteRecordSize);
static_assert(kCountSatellites + 2 == kCountBlockSize);
static_assert(kTrailerF1Field == static_cast<std::int32_t>(sizeof kTrailerMagic));
static_assert(kTrailerWordCheckField == kTrailerF3Field + 3 && kTrailerWordCheckField + 2 == kTrailerSize);

}  // namespace brovik::otv
