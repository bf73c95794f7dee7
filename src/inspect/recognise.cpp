// SPDX-License-Identifier: GPL-3.0-or-later
#include "inspect/recognise.h"

#include <array>
#include <string_view>

#include "formats/dbox_layout.h"
#include "formats/otv_layout.h"
#include "formats/pid_layout.h"
#include "formats/v71_layout.h"
#include "inspect/texts.h"

namespace brovik::inspect {

namespace {

// The sizes that name a format when the signature does not.
struct KnownSize {
  std::uint64_t size;
  // Begins with a dative article because size_hint() sets it behind "passt zu".
  std::string_view format;
};
// Some literals are split before an "e": a \x escape takes in all hex digits that follow, so
// "\xDFe" would be read as a single number.
constexpr std::array<KnownSize, 5> kKnownSizes = {{
    {otv::kStandardSize, "einem OTV-bin im Standard-Layout"},
    {otv::kLaterSize, "einem OTV-bin im sp\xE4ten Layout"},
    {otv::kConaxSize, "einem OTV-bin in Conax- / SX-Gr\xF6\xDF" "e"},
    {pid::kImageSize, "einem PID-bin"},
    {v71::kImageSize, "einem v7.1-Bild"},
}};

// Empty for other sizes, so callers can append it without a test. The hint helps with a damaged
// header: the size still matches although a signature byte does not.
std::string size_hint(std::uint64_t size) {
  for (const KnownSize& k : kKnownSizes)
    if (k.size == size) return " (die Gr\xF6\xDF" "e passt zu " + std::string(k.format) + ")";
  return "";
}

// Bits 8 to 15 of the length value, cut out by the shift and the mask.
constexpr std::uint8_t kV71LengthByte4 = static_cast<std::uint8_t>((v71::kLengthValue >> 8) & 0xFF);  // 0x54

// Words for the misfit that recognise_format() found; `found` is the byte it read there. An image
// without a misfit gets an empty reason.
std::string misfit_text(const FileFormat& f, std::uint64_t size) {
  switch (f.misfit) {
    case Misfit::none: break;
    case Misfit::empty: return "die Datei ist leer";
    case Misfit::no_header: return "nur " + decimal(size) + " Bytes, zu kurz f\xFCr einen Kopf";
    case Misfit::signature:
      return "Signaturbyte bei Offset 1 ist " + hex2(f.found) + ", erwartet 0x34" + size_hint(size);
    case Misfit::v71_length_byte:
      return "Byte bei Offset 4 ist " + hex2(f.found) + ", ein v7.1-Bild hat dort " + hex2(kV71LengthByte4) +
             size_hint(size);
    case Misfit::length_byte:
      return "Signaturbyte bei Offset 5 ist " + hex2(f.found) +
             ", erwartet 0xCC, 0x9C oder 0xD4 (OTV-bin), 0x9A (PID-bin) oder 0x6A (v7.1)" + size_hint(size);
  }
  return "";
}

}  // namespace

std::string dbox_misfit_reason(std::uint64_t index, std::uint8_t type) {
  return "als dbox-Liste: Typbyte (Feld 28) von Datensatz " + decimal(index + 1) + " ist " + hex2(type) +
         ", erwartet 0 bis 4";
}

Recognition recognise(std::span<const std::uint8_t> head, std::uint64_t size) {
  const FileFormat f = recognise_format(head, size);
  Recognition r;
  r.kind = f.kind;
  r.form = f.form;
  // Filled for a dbox candidate as well, so that a later type misfit can be appended to the reason
  // why the file is no image.
  r.reason = misfit_text(f, size);
  // A file that is no image and holds no whole 64-byte records is no dbox
  // list either; the reason says so (an empty one needs no more words).
  if (f.misfit != Misfit::none && f.misfit != Misfit::empty && !f.whole_dbox_records)
    r.reason +=
        "; keine dbox-Liste: die Gr\xF6\xDF"
        "e ist kein Vielfaches von 64";
  return r;
}

Recognition recognise_whole(std::span<const std::uint8_t> bytes) {
  Recognition what = recognise(bytes, bytes.size());
  if (what.kind != Kind::dbox_list) return what;
  constexpr auto kRecord = static_cast<std::size_t>(dbox::kRecordSize);
  // Steps from type byte to type byte, with k as the 0-based record number. For a candidate of 128
  // bytes that is two looks, at kTypeOffset and at kTypeOffset + 64.
  for (std::size_t at = static_cast<std::size_t>(dbox::kTypeOffset), k = 0; at < bytes.size(); at += kRecord, ++k) {
    if (dbox_type_fits(bytes[at])) continue;
    what.kind = Kind::unknown;
    what.reason += "; " + dbox_misfit_reason(k, bytes[at]);
    // The first misfit settles it; going on would append a reason for each further bad record.
    break;
  }
  return what;
}

}  // namespace brovik::inspect
