// SPDX-License-Identifier: GPL-3.0-or-later
#include "inspect/recognise.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "formats/dbox_layout.h"
#include "formats/otv_layout.h"
#include "formats/pid_layout.h"
#include "formats/v71_layout.h"
#include "inspect/texts.h"
#include "io/coding.h"

namespace brovik::inspect {

namespace {

constexpr std::uint8_t kV71LengthByte4 = static_cast<std::uint8_t>((v71::kLengthValue >> 8) & 0xFF);  // 0x54
constexpr std::uint8_t kV71LengthLow = static_cast<std::uint8_t>(v71::kLengthValue & 0xFF);          // 0x6A
constexpr std::uint8_t kDboxHighestType = 4;

// The sizes that name a format when the signature does not.
struct KnownSize {
  std::uint64_t size;
  std::string_view format;
};
constexpr std::array<KnownSize, 5> kKnownSizes = {{
    {otv::kStandardSize, "einem OTV-bin im Standard-Layout"},
    {otv::kLaterSize, "einem OTV-bin im sp\xE4ten Layout"},
    {otv::kConaxSize, "einem OTV-bin in Conax- / SX-Gr\xF6\xDF" "e"},
    {pid::kImageSize, "einem PID-bin"},
    {v71::kImageSize, "einem v7.1-Bild"},
}};

std::string size_hint(std::uint64_t size) {
  for (const KnownSize& k : kKnownSizes)
    if (k.size == size) return " (die Gr\xF6\xDF" "e passt zu " + std::string(k.format) + ")";
  return "";
}

// The Conax / SX layout of the re-targeting reader puts 32 zero bytes after
// the header and numbers the service records afresh from 1, so its first
// record, at offset 48, begins with 00 01. The Conax variant of the
// standard layout that the PID builder writes has its first service record
// at offset 16 and writes zero service numbers.
OtvForm conax_form(std::span<const std::uint8_t> head) {
  const std::size_t insert_end = otv::kHeaderSize + otv::kConaxInsertSize;  // 48
  if (head.size() < insert_end + 2) return OtvForm::conax_standard;
  const auto insert = head.subspan(otv::kHeaderSize, otv::kConaxInsertSize);
  const bool zero_insert = std::all_of(insert.begin(), insert.end(), [](std::uint8_t b) { return b == 0; });
  const bool first_number_one = be16(head[insert_end], head[insert_end + 1]) == 1;
  return zero_insert && first_number_one ? OtvForm::conax_sx : OtvForm::conax_standard;
}

// The export of a dbox list ("tmp.dvb") begins with the header of a
// standard-layout OTV image for the Matrix, its ByteCheck field 0, and holds
// nothing but whole 32-byte OTV service records after it.
constexpr std::array<std::uint8_t, otv::kHeaderSize> kDboxExportHeader = {
    otv::kSignature0, otv::kSignature1,         otv::kLengthByte2,  otv::kLengthByte3, otv::kLengthByte4,
    otv::kLengthLowStandard, otv::kHeaderByte6, otv::kModelMatrix, 0, 0, 0, 0, 0, 0, 0, 0};

bool is_dbox_export(std::span<const std::uint8_t> head, std::uint64_t size) {
  if (size < static_cast<std::uint64_t>(otv::kHeaderSize) || head.size() < otv::kHeaderSize) return false;
  if ((size - otv::kHeaderSize) % otv::kServiceRecordSize != 0) return false;
  if ((size - otv::kHeaderSize) / otv::kServiceRecordSize > static_cast<std::uint64_t>(otv::kServiceSlots)) return false;
  return std::equal(kDboxExportHeader.begin(), kDboxExportHeader.end(), head.begin());
}

}  // namespace

bool dbox_type_fits(std::uint8_t type) { return type <= kDboxHighestType; }

std::string dbox_misfit_reason(std::uint64_t index, std::uint8_t type) {
  return "als dbox-Liste: Typbyte (Feld 28) von Datensatz " + decimal(index + 1) + " ist " + hex2(type) +
         ", erwartet 0 bis 4";
}

Recognition recognise(std::span<const std::uint8_t> head, std::uint64_t size) {
  Recognition r;
  if (size == 0) {
    r.reason = "die Datei ist leer";
    return r;
  }
  if (is_dbox_export(head, size)) {
    r.kind = Kind::dbox_export;
    return r;
  }
  const bool signature = head.size() > otv::kLengthLowOffset && head[otv::kSignature1Offset] == otv::kSignature1;
  if (signature) {
    const std::uint8_t low = head[otv::kLengthLowOffset];
    r.kind = Kind::otv;
    if (low == otv::kLengthLowStandard) return r;
    if (low == otv::kLengthLowLater) {
      r.form = OtvForm::later;
      return r;
    }
    if (low == otv::kLengthLowConax) {
      r.form = conax_form(head);
      return r;
    }
    if (low == pid::kLengthLow) {
      r.kind = Kind::pid;
      return r;
    }
    if (low == kV71LengthLow && head[otv::kLengthLowOffset - 1] == kV71LengthByte4) {
      r.kind = Kind::v71;
      return r;
    }
    r.kind = Kind::unknown;
  }
  if (size <= otv::kLengthLowOffset) {
    r.reason = "nur " + decimal(size) + " Bytes, zu kurz f\xFCr einen Kopf";
  } else if (!signature) {
    r.reason = "Signaturbyte bei Offset 1 ist " + hex2(head[otv::kSignature1Offset]) + ", erwartet 0x34" +
               size_hint(size);
  } else if (head[otv::kLengthLowOffset] == kV71LengthLow) {
    r.reason = "Byte bei Offset 4 ist " + hex2(head[otv::kLengthLowOffset - 1]) + ", ein v7.1-Bild hat dort " +
               hex2(kV71LengthByte4) + size_hint(size);
  } else {
    r.reason = "Signaturbyte bei Offset 5 ist " + hex2(head[otv::kLengthLowOffset]) +
               ", erwartet 0xCC, 0x9C oder 0xD4 (OTV-bin), 0x9A (PID-bin) oder 0x6A (v7.1)" + size_hint(size);
  }
  if (size % dbox::kRecordSize == 0) {
    // A candidate: every record's type byte decides. The reason above
    // stands when one does not fit.
    r.kind = Kind::dbox_list;
  } else {
    r.reason += "; keine dbox-Liste: die Gr\xF6\xDF" "e ist kein Vielfaches von 64";
  }
  return r;
}

}  // namespace brovik::inspect
