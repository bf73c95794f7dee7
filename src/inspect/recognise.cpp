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
constexpr std::array<KnownSize, 5> kKnownSizes = {{
    {otv::kStandardSize, "einem OTV-bin im Standard-Layout"},
    {otv::kLaterSize, "einem OTV-bin im sp\xE4ten Layout"},
    {otv::kConaxSize, "einem OTV-bin in Conax- / SX-Gr\xF6\xDF" "e"},
    {pid::kImageSize, "einem PID-bin"},
    {v71::kImageSize, "einem v7.1-Image"},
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

std::string misfit_text(const FileFormat& f, std::uint64_t size) {
  switch (f.misfit) {
    case Misfit::none: break;
    case Misfit::empty: return "die Datei ist leer";
    case Misfit::no_header: return "nur " + decimal(size) + " Bytes, zu kurz f\xFCr einen Kopf";
    case Misfit::signature:
      return "Signaturbyte bei Offset 1 ist " + hex2(f.found) + ", erwartet 0x34" + size_hint(size);
    case Misfit::v71_length_byte:
      return "Byte bei Offset 4 ist " + hex2(f.found) + ", ein v7.1-Image hat dort " + hex2(kV71LengthByte4) +
             size_hint(size);
    case Misfit::length_byte:
      return "Signaturbyte bei Offset 5 ist " + hex2(f.found) +
             ", erwartet 0xCC, 0x9C oder 0xD4 (OTV-bin), 0x9A (PID-bin) oder 0x6A (v7.1)" + size_hint(size);
  }
  return "";
}

}  // namespace

std::string dbox_misfit_reason(const dbox::RecordVerdict& verdict) {
  std::string reason = "als dbox-Liste: " + dbox::record_fault_words(verdict);
  switch (verdict.fault) {
    case dbox::RecordFault::none: break;
    case dbox::RecordFault::type_byte: reason += ", erwartet 0 bis 4"; break;
    case dbox::RecordFault::no_service: reason += " (kein Datensatz hat das Typbyte 1, 2 oder 4)"; break;
  }
  return reason;
}

void take_record_verdict(Recognition& what, const dbox::RecordVerdict& verdict) {
  if (what.kind != Kind::dbox_list || verdict.fits()) return;
  what.kind = Kind::unknown;
  what.reason += "; " + dbox_misfit_reason(verdict);
}

bool take_template_name(Recognition& what, std::string_view name) {
  if (what.kind != Kind::unknown) return false;
  const TemplateKind* kind = template_named(name);
  if (kind == nullptr) return false;
  what.kind = Kind::template_file;
  what.template_kind = kind;
  what.reason.clear();
  return true;
}

std::string_view template_text(const TemplateKind& kind) {
  switch (kind.use) {
    case TemplateUse::otv_satellite_table: return "Vorlage f\xFCr die Satellitentabelle der OTV-bin aus PID-bin";
    case TemplateUse::v71_settings_block: return "Vorlage f\xFCr den Einstellungsblock von MAX_71.bin";
  }
  return "";
}

Recognition recognise(std::span<const std::uint8_t> head, std::uint64_t size) {
  const FileFormat f = recognise_format(head, size);
  Recognition r;
  r.kind = f.kind;
  r.form = f.form;
  r.reason = misfit_text(f, size);
  // A file that is no image and holds no whole 64-byte record is no dbox
  // list either; the reason says so (an empty one needs no more words).
  if (f.misfit != Misfit::none && f.misfit != Misfit::empty && !f.has_dbox_records)
    r.reason += "; keine dbox-Liste: k\xFCrzer als ein Datensatz (64 Bytes)";
  return r;
}

Recognition recognise_whole(std::span<const std::uint8_t> bytes) {
  Recognition what = recognise(bytes, bytes.size());
  if (what.kind != Kind::dbox_list) return what;
  constexpr auto kRecord = static_cast<std::size_t>(dbox::kRecordSize);
  dbox::RecordTest test;
  for (std::size_t at = 0; at + kRecord <= bytes.size(); at += kRecord) {
    if (!test.take(bytes[at + static_cast<std::size_t>(dbox::kTypeOffset)])) break;
  }
  take_record_verdict(what, test.verdict());
  return what;
}

}  // namespace brovik::inspect
