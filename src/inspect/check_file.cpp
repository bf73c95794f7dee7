// SPDX-License-Identifier: GPL-3.0-or-later
#include "inspect/check_file.h"

#include <algorithm>
#include <map>
#include <optional>

#include "formats/dbox_layout.h"
#include "formats/otv_layout.h"
#include "formats/otv_source_rules.h"
#include "formats/pid_layout.h"
#include "formats/pid_source_rules.h"
#include "formats/target_table.h"
#include "formats/v71_layout.h"
#include "inspect/image_shapes.h"
#include "inspect/scan.h"
#include "inspect/texts.h"
#include "io/coding.h"

namespace brovik::inspect {

namespace {

// ---- Texts ------------------------------------------------------------------

constexpr std::string_view kSizeWord =
    "Gr\xF6\xDF"
    "e";
constexpr std::string_view kAllZero = "alle Null";

// The capacities the conversions hold to.
constexpr std::uint32_t kMaxTransponders = pid::kTransponderSlots;  // 400: the PID table, the PID reader
// The Easy reader refuses a 401st transponder record (otv_source_rules.h).
constexpr const SourceRule& kEasyRecordsRule =
    rule_at(otv::kEasyRules, SourcePlace::transponders, otv::kTransponderAreaOffset);
constexpr std::uint32_t kMaxServices = otv::kServiceSlots;          // 2,000
constexpr std::uint32_t kMaxV71Transponders = v71::kTransponderSlots;  // 300
constexpr std::uint32_t kMaxV71Services = v71::kMaxServices;           // 1,999

// The count goes through decimal() and the unit is the same for 1 as for 1,000, so the result can
// be joined into longer sentences and into the short form alike.
std::string bytes_text(std::uint64_t n) { return decimal(n) + " Bytes"; }

// The part in brackets is for the full report. write_check_line cuts the format at the first " (",
// so the conax_sx text appears there as "OTV-bin, Conax- / SX-Layout". A new text must put
// whatever the short line needs before its first bracket.
std::string form_text(OtvForm form) {
  switch (form) {
    case OtvForm::standard: return "OTV-bin, Standard-Layout";
    case OtvForm::later: return "OTV-bin, sp\xE4tes Layout";
    case OtvForm::conax_sx: return "OTV-bin, Conax- / SX-Layout (wie es das Umsetzen von OTV-bin schreibt)";
    case OtvForm::conax_standard:
      return "OTV-bin, Conax-Variante des Standard-Layouts (wie sie der Weg von PID-bin schreibt)";
  }
  return "";
}

// The two Conax layouts differ in how they are written but run on the same boxes, so they share
// one text.
std::string_view box_text(OtvForm form) {
  switch (form) {
    case OtvForm::standard: return "Matrix-Familie: Matrix, McZap, Action S, JSTV bis v3.0";
    case OtvForm::later:
      return "Matrix-Familie: Matrix bis 70testw, Action S bis 03testf, JSTV ab v3.1, "
             "Matrix CW ID35";
    case OtvForm::conax_sx:
    case OtvForm::conax_standard: return "Matrix S Conax, Gx-Box mit SX-Software (Galaxis OpenTV)";
  }
  return "";
}

// ---- Checks -------------------------------------------------------------------

// The watchers every image gets: its header, the two sums, the stored
// WordCheck and, where the conversions write the image longer than the
// format, the bytes they add.
struct ImageWatch {
  // The word sum ends where the WordCheck slot begins, so the stored check is not added to itself.
  // The tail runs from the format's size to the size the conversions write; where both are equal
  // it covers no bytes and image_size does not consult it.
  explicit ImageWatch(const ImageShape& s)
      : words(RangeSum::Unit::words, s.checks.word_first, s.checks.word_slot),
        word_slot(s.checks.word_slot),
        bytes(RangeSum::Unit::bytes, s.checks.byte_first, s.checks.byte_end),
        tail(RangeSum::Unit::bytes, s.size, s.written_size) {}
  // The pointers lead into this object, so it has to stay in place and alive until the scan is
  // over. Callers append their own watchers to the list and pass them all to one scan.
  std::vector<Watcher*> all() { return {&head, &words, &word_slot, &bytes, &tail}; }

  // The size of the PID header is used for every format, because the readers' rules test bytes up
  // to there in OTV files too. The static_assert below holds the rules to that limit.
  Capture<pid::kHeaderSize> head{0};
  RangeSum words;
  Capture<2> word_slot;
  RangeSum bytes;
  RangeSum tail;
};

// No verdict of incomplete is needed here: the slot lies right behind the summed words, so a file
// that contains the slot also contains the range before it.
CheckResult word_result(const CheckRanges& c, const ImageWatch& w) {
  CheckResult r;
  if (!w.word_slot.complete()) {
    r.verdict = CheckVerdict::missing;
    return r;
  }
  // This is read after the completeness test, since half a slot would give a number that was never
  // stored in the file.
  r.stored = w.word_slot.be16_at(0);
  r.computed = static_cast<std::uint16_t>(w.words.sum() & 0xFFFF);  // the slot itself taken as zero
  // When the conversion's sum took in a value that was overwritten later, the file no longer holds
  // all the summands. A comparison would then blame good files, so neither equality nor difference
  // is judged; the computed value is still kept for check_lines to show.
  if (c.word_counts_old_slot || c.word_counts_byte_slot) {
    r.verdict = CheckVerdict::unverifiable;
  } else {
    r.verdict = r.computed == r.stored ? CheckVerdict::ok : CheckVerdict::wrong;
  }
  return r;
}

// Unlike the WordCheck, this slot lies in the header, ahead of the bytes it covers. A truncated
// file can therefore hold the stored value and lack part of the range, which is why there are
// separate verdicts for missing and incomplete.
CheckResult byte_result(const CheckRanges& c, const ImageWatch& w, std::uint64_t size) {
  CheckResult r;
  // The file size decides, not whether the header capture is complete: that capture is longer than
  // the slot needs. With the slot at offset 10, a file of 11 bytes lacks it and one of 12 bytes
  // has it.
  if (size < c.byte_slot + 2) {
    r.verdict = CheckVerdict::missing;
    return r;
  }
  r.stored = be16(w.head[c.byte_slot], w.head[c.byte_slot + 1]);
  // The check keeps the low 16 bits of the sum: a sum of 0x12345 is compared as 0x2345.
  r.computed = static_cast<std::uint16_t>(w.bytes.sum() & 0xFFFF);
  // This is tested first, so that a file cut short is reported as such even in a format whose sum
  // could not be verified anyway.
  if (!w.bytes.complete()) {
    r.verdict = CheckVerdict::incomplete;
  } else if (c.byte_counts_old_slot) {
    r.verdict = CheckVerdict::unverifiable;
  } else {
    r.verdict = r.computed == r.stored ? CheckVerdict::ok : CheckVerdict::wrong;
  }
  return r;
}

// The length field (offsets 2-5) holds the format's size less 16; the
// readers look only at its last byte, which named the format.
void check_length_field(const ImageShape& s, const ImageWatch& w, FileCheck& fc) {
  // A file that ends inside the field gets no header fault; its length is reported by image_size,
  // and a second complaint about bytes that are not there would mislead.
  if (fc.size < otv::kLengthOffset + 4u) return;
  // The expected value comes from the format's size, not from the size of the file, so extra bytes
  // at the end do not make a correct field look wrong. For the v7.1 image it is 87,162 - 16 =
  // 87,146, or 0x0001546A.
  const auto expected = static_cast<std::uint32_t>(s.size - otv::kHeaderSize);
  // The four bytes are joined from two big-endian halves, the higher one first: 0x0001 and 0x546A
  // give 0x0001546A.
  const std::uint32_t found = (static_cast<std::uint32_t>(w.head.be16_at(otv::kLengthOffset)) << 16) |
                              w.head.be16_at(otv::kLengthOffset + 2);
  if (found != expected)
    fc.header_faults.push_back("L\xE4ngenfeld (Offset 2-5) ist " + hex8(found) + ", erwartet " + hex8(expected));
}

// ---- What the conversions' readers say -------------------------------------------

// A check text with '#' standing for the byte found and '%' for the fault
// line without its indent.
std::string filled(std::string_view text, std::uint32_t found, SourceFault fault) {
  std::string_view line = fault_line(fault);
  // For a line of blanks find_first_not_of returns npos. The minimum turns that into the whole
  // length, as remove_prefix must not be given more than the view holds.
  line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
  std::string s;
  // The text is walked once and the insertions go straight to the result, so a '#' or '%' inside
  // the fault line itself is copied as it stands and not replaced again.
  for (const char c : text) {
    if (c == '#') {
      // The cast keeps the low byte, so '#' suits texts about a single byte. For a found value
      // such as the size 300 (0x12C) it would show just 2C.
      s += hex2(static_cast<std::uint8_t>(found));
    } else if (c == '%') {
      s += line;
    } else {
      s.push_back(c);
    }
  }
  return s;
}

// A reader's verdict on the file, by its rules (formats/*_source_rules.h)
// run over what the file has where they look (`found`), in the reader's
// order: the first test that fails refuses the file, unless a later quirk
// clears it (formats/source_rules.h, judge_source). A test whose quirk
// takes what the file has gives its own verdict; the zero marker that the
// re-targeting reader takes for the Conax / SX targets only is judged as
// for them, and its verdict says so.
template <typename Found>
std::string reader_verdict(std::span<const SourceRule> rules, Found found) {
  // One call decides for all rules of a reader; the branches below merely turn its result into a
  // sentence. A refusal is looked at first, then an acceptance that depended on a quirk, and what
  // is left is plain acceptance.
  const SourceVerdict v = judge_source(rules, found, /*conax_target=*/true);
  if (v.failed != nullptr) {
    std::string s = filled("lehnt ab, %", v.found, v.failed->fault);
    // The addition in brackets tells what the file has at the tested place. It is left out for
    // rules without such a text, which would otherwise end in empty brackets.
    if (!v.failed->found.empty()) s += " (" + filled(v.failed->found, v.found, v.failed->fault) + ")";
    return s;
  }
  if (v.passed_by_quirk != nullptr) {
    // Where the quirk does not apply, the failure it cleared refuses the
    // source, or else its own test.
    const SourceFault otherwise = v.cleared != nullptr ? v.cleared->fault : v.passed_by_quirk->fault;
    // The quirk's own text is the whole verdict here. Its '%' names the fault that applies where
    // the quirk does not, so the reader of the report learns both outcomes.
    return filled(v.passed_by_quirk->quirk_verdict, v.found, otherwise);
  }
  return "nimmt sie an";
}

// The check captures every byte and count the readers test: the header's
// 24 bytes, the Easy reader's trailer byte and the PID counts.
static_assert([] {
  // The lambda runs at compile time, so a rule added later that tests a byte no watcher captures
  // stops the build. Without this, the lookups named found in check_otv and check_pid would index
  // past the captured header.
  for (const SourceRule& r : otv::kSourceRules) {
    if (r.test == SourceTest::byte && r.offset >= pid::kHeaderSize && r.offset != otv::kTrailerSignatureOffset)
      return false;
    // check_otv has no answer for a count test: its lookup returns nullopt for one. An OTV rule of
    // that kind needs the lookup extended first.
    if (r.test == SourceTest::count) return false;
  }
  for (const SourceRule& r : pid::kSourceRules) {
    if (r.test == SourceTest::byte && r.offset >= pid::kHeaderSize) return false;
    // Two places are allowed: the transponder count, which check_pid takes from the header, and
    // the stretch from the service count to the radio list count, which it captures as one block.
    // An offset before that block would turn into a huge index when the block's start is
    // subtracted.
    if (r.test == SourceTest::count && r.offset != pid::kTransponderCountOffset &&
        (r.offset < pid::kServiceCountOffset || r.offset + 2 > pid::kRadioListCountOffset + 2))
      return false;
    if (r.test == SourceTest::records || r.test == SourceTest::marker) return false;
  }
  return true;
}());

// A size as a rule sees it.
std::uint32_t size_found(std::uint64_t size) {
  // A plain cast would wrap: a file of 4 GiB plus 1 byte would look 1 byte long and be refused as
  // too short. Held at the largest 32-bit value, it still passes a test for a least size.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(size, UINT32_MAX));
}

// ---- Size ---------------------------------------------------------------------

// The long OTV source: the readers take it when its marker byte is 0x45.
struct LongTail {
  bool allowed = false;         // the form the re-targeting reader takes
  // Empty when the file does not reach the marker's offset, which image_size keeps apart from a
  // marker with the wrong value.
  std::optional<std::uint8_t> marker;
};

// The cases are tried from the most exact to the loosest: the format's size, too short, the size
// the conversions write, a long source, and finally too long. Each returns its text for the full
// report and a brief one for the single line; ok also decides whether faults() lists the size and
// whether length_note speaks.
SizeResult image_size(const ImageShape& s, std::uint64_t size, const RangeSum& tail, const LongTail& long_tail) {
  SizeResult r;
  const std::string n = bytes_text(size);
  r.brief = n;
  if (size == s.size) {
    r.ok = true;
    r.text = n + ", wie das Format";
    return r;
  }
  // This comes before the excess is computed, because the sizes are unsigned and size - s.size
  // would wrap for a short file. A v7.1 image of 87,000 bytes is reported as 162 too few.
  if (size < s.size) {
    r.text = n + ": " + decimal(s.size - size) + " Bytes zu wenig (das Format hat " + decimal(s.size) + ")";
    r.brief = n + " (" + decimal(s.size - size) + " zu wenig)";
    return r;
  }
  const std::uint64_t extra = size - s.size;
  r.brief = n + " (" + decimal(extra) + " zu viel)";
  if (size == s.written_size) {
    // Bytes are added as unsigned values, so a sum of 0 means that each of them is 0. The
    // completeness test keeps an unfinished watcher, whose sum could be 0 as well, from counting
    // as proof.
    if (tail.complete() && tail.sum() == 0) {
      r.ok = true;
      r.brief = n;
      r.text = n + ": die " + decimal(s.size) + " des Formats und " + decimal(extra) +
               " Null-Bytes dahinter, wie Brovik sie schreibt";
    } else {
      r.text = n + ": " + decimal(extra) + " Bytes zu viel (das Format hat " + decimal(s.size) +
               "), und sie sind nicht " + std::string(kAllZero);
    }
    return r;
  }
  // Formats without a long source pass an empty LongTail and fall through to the general text
  // below. The same happens to an excess that ends before the marker's offset.
  if (long_tail.allowed && long_tail.marker) {
    if (*long_tail.marker == kLongSourceMarker) {
      r.ok = true;
      r.brief = n + " (lange Quelle)";
      r.text = n + ": lange Quelle mit dem Markierungsbyte 0x45 bei Offset " + decimal(kLongSourceMarkerOffset) +
               ", wie sie das Umsetzen annimmt";
    } else {
      // Here the file is long enough to be a long source, so the text names the byte found at the
      // marker instead of merely calling the file too long. ok stays unset and the size counts as
      // a fault.
      r.text = n + ": " + decimal(extra) + " Bytes zu viel; als lange Quelle fehlt ihr das Markierungsbyte 0x45 bei "
               "Offset " + decimal(kLongSourceMarkerOffset) + " (dort steht " + hex2(*long_tail.marker) + ")";
    }
    return r;
  }
  r.text = n + ": " + decimal(extra) + " Bytes zu viel (das Format hat " + decimal(s.size) + ")";
  return r;
}

// What the readers make of a size that is not the format's: they read the
// missing bytes as zero and leave the extra ones unread. A file shorter
// than `least` bytes none of them reads: their lines say so.
void length_note(const ImageShape& s, FileCheck& fc, std::uint64_t least) {
  // An accepted size needs no note, and that includes the written size with its zeros and the long
  // source. Below the least size the readers' lines already refuse the file, and a note on how
  // they fill it up would contradict them.
  if (fc.size_result.ok || fc.size < least) return;
  if (fc.size < s.size) {
    fc.readers.push_back("L\xE4nge: die Umsetzungen lesen die fehlenden " + decimal(s.size - fc.size) +
                         " Bytes als Null");
  } else {
    fc.readers.push_back("L\xE4nge: die Umsetzungen lassen die Bytes nach den ersten " + decimal(s.size) +
                         " unbeachtet");
  }
}

// ---- Counts -----------------------------------------------------------------------

// The seven counts of an OTV or v7.1 count block, in the reports' order.
void take_count_block(const Capture<otv::kCountBlockSize>& block, std::uint64_t offset, FileCheck& fc) {
  // An incomplete block gives no counts at all, not even those that are still in the file. The
  // empty list is what table_limits and write_check_block go by: the first then does nothing, the
  // second prints the note instead.
  if (!block.complete()) {
    fc.counts_note = "nicht in der Datei (sie endet vor dem Z\xE4hlerblock bei Offset " + decimal(offset) + ")";
    return;
  }
  // The labels are more than display text: table_limits finds its two numbers by "Transponder" and
  // "Service". Renaming one here and not there would make count_of return 0 and the limit would
  // pass unnoticed.
  fc.counts = {{"Transponder", block.be16_at(otv::kCountTransponders)},
               {"Service", block.be16_at(otv::kCountServices)},
               {"TV-Liste", block.be16_at(otv::kCountTvList)},
               {"Radio-Liste", block.be16_at(otv::kCountRadioList)},
               {"Bouquets", block.be16_at(otv::kCountBouquets)},
               {"Satelliten", block.be16_at(otv::kCountSatellites)}};
}

std::uint32_t count_of(const FileCheck& fc, std::string_view label) {
  for (const auto& [name, value] : fc.counts)
    if (name == label) return value;
  return 0;
}

// Must run after the counts are filled in. The notes inform and do not judge: faults() does not
// look at them, so a file with too many entries can still end with "in Ordnung".
void table_limits(FileCheck& fc, std::uint32_t max_transponders, std::uint32_t max_services, std::string_view why) {
  if (fc.counts.empty()) return;
  const std::uint32_t t = count_of(fc, "Transponder");
  const std::uint32_t s = count_of(fc, "Service");
  // The limit itself still fits: 300 transponders in a v7.1 image pass, 301 are noted. Both tables
  // are tested, so a file can get two notes.
  if (t > max_transponders)
    fc.table_notes.push_back(decimal(t) + " Transponder, mehr als " + decimal(max_transponders) + std::string(why));
  if (s > max_services)
    fc.table_notes.push_back(decimal(s) + " Services, mehr als " + decimal(max_services) + std::string(why));
  // The good news is added when neither test above left a note, so it cannot stand beside a
  // complaint.
  if (fc.table_notes.empty()) fc.table_notes.push_back("die Z\xE4hler passen");
}

// ---- OTV ----------------------------------------------------------------------------

std::string otv_targets(OtvForm form, const Capture<pid::kHeaderSize>& head, const Capture<otv::kTrailerSize>& trailer) {
  // The trailer lies behind the header, so once it is complete the two header bytes read next are
  // in the file as well.
  if (!trailer.complete()) return "nicht bestimmbar: die Datei endet vor dem Trailer";
  const std::uint8_t length_low = head[otv::kLengthLowOffset];
  const std::uint8_t model = head[otv::kModelOffset];
  const otv::TrailerFormat f = {trailer[otv::kTrailerF1Field], trailer[otv::kTrailerF2Field],
                                trailer[otv::kTrailerF3Field]};
  // The map sorts by menu number, so the list comes out in the menu's order whatever the order of
  // the rows. One number can lead to several file names, hence the vector.
  std::map<int, std::vector<std::string_view>> files;  // by menu number
  for (const TargetRow& row : kTargetRows) {
    for (const Chain chain : {Chain::pid_to_otv, Chain::retarget, Chain::fake_onid}) {
      const ChainTarget& t = row.of(chain);
      // Rows without a usable target for this chain are skipped, as are those of another layout.
      // The remaining ones must agree with the file in the length byte, the model byte and all
      // three format bytes, since one differing byte means another target.
      if (!t.taken || t.file.empty() || t.image.form != form) continue;
      if (otv::length_low_of(t.image.form) != length_low || t.image.model != model) continue;
      if (t.image.format.f1 != f.f1 || t.image.format.f2 != f.f2 || t.image.format.f3 != f.f3) continue;
      auto& names = files[row.typed];
      // Different chains of one row can write the same file name, which should appear once. The
      // names per number are few, so a linear search is enough.
      if (std::find(names.begin(), names.end(), t.file) == names.end()) names.push_back(t.file);
    }
  }
  if (files.empty()) {
    return "keines: kein Ziel des Men\xFC" "s schreibt Modellbyte " + hex2(model) + " mit den Formatbytes " +
           hex2(f.f1) + " " + hex2(f.f2) + " / " + hex2(f.f3);
  }
  std::string s;
  for (const auto& [number, names] : files) {
    if (!s.empty()) s += ", ";
    s += decimal(static_cast<std::uint64_t>(number)) + " ";
    // Numbers are separated by commas, names under one number by "oder": two names under 2 and one
    // under 7 give "2 A oder B, 7 C".
    for (std::size_t i = 0; i < names.size(); ++i) s += (i > 0 ? " oder " : "") + std::string(names[i]);
  }
  return s;
}

// Everything wanted from the file is registered as a watcher first, then a single scan feeds them
// all, and the judging starts after that. A new check has to add its watcher before the scan and
// read it afterwards.
void check_otv(RegularFile& file, std::span<const std::uint8_t> first, FileCheck& fc) {
  const OtvForm form = fc.what.form;
  const ImageShape s = otv_shape(form);
  ImageWatch w(s);
  Capture<otv::kCountBlockSize> counts(s.count_block);
  Capture<otv::kTrailerSize> trailer(s.trailer);
  Capture<1> easy_signature(otv::kTrailerSignatureOffset);  // where the reader for Easy looks for 0x45
  Capture<1> marker(kLongSourceMarkerOffset);
  // The reader for Easy takes the transponder records up to the first with
  // satellite code 0 and refuses a 401st.
  std::uint64_t easy_records = 0;
  // The run is allowed one record more than the rule's value. If it stopped at the limit, a file
  // with one record too many would give the same count as a full one and the refusal could not be
  // reported.
  RecordRun records(kEasyRecordsRule.offset, otv::kTransponderRecordSize, kEasyRecordsRule.value + 1,
                    [&easy_records](std::size_t, std::span<const std::uint8_t> r) {
                      // Returning false ends the run, so records behind the first empty one are
                      // not counted even if they hold data.
                      if (r[otv::kTpSatelliteCodeField] == 0) return false;
                      ++easy_records;
                      return true;
                    });
  std::vector<Watcher*> watchers = w.all();
  for (Watcher* x : std::initializer_list<Watcher*>{&counts, &trailer, &easy_signature, &records})
    watchers.push_back(x);
  // Offsets start at 0, so the byte at the marker's offset exists as soon as the size is greater
  // than the offset. For shorter files the watcher is left out and the marker stays without a
  // value.
  const bool long_source = fc.size > kLongSourceMarkerOffset;
  if (long_source) watchers.push_back(&marker);
  // After a failed read the watchers hold part of the file at best. Returning before any result is
  // set keeps half sums from being reported as wrong checks.
  if (!scan(file, first, watchers)) {
    fc.read_failed = true;
    return;
  }

  fc.format = form_text(form);
  fc.box = box_text(form);
  fc.targets = otv_targets(form, w.head, trailer);
  check_length_field(s, w, fc);
  LongTail long_tail;
  // The later layout is excluded, so such a file is too long even with the right byte at the
  // marker's offset.
  long_tail.allowed = form != OtvForm::later;
  if (long_source && marker.complete()) long_tail.marker = marker[0];
  fc.size_result = image_size(s, fc.size, w.tail, long_tail);
  fc.word = word_result(s.checks, w);
  fc.byte = byte_result(s.checks, w, fc.size);
  take_count_block(counts, s.count_block, fc);
  table_limits(fc, kMaxTransponders, kMaxServices, " (die Umsetzungen nehmen nicht mehr)");

  // What the readers of the conversions say: what they test lies in the
  // header, at the Easy reader's trailer byte, in its transponder records and
  // at the marker of a long source.
  const auto found = [&](const SourceRule& r) -> std::optional<std::uint32_t> {
    switch (r.test) {
      case SourceTest::least_size: return size_found(fc.size);
      case SourceTest::byte:
        // A file that ends before this byte yields 0, in line with the readers, which take missing
        // bytes as zero.
        if (r.offset == otv::kTrailerSignatureOffset) return easy_signature.complete() ? easy_signature[0] : 0;
        return w.head[static_cast<std::size_t>(r.offset)];
      case SourceTest::records: return static_cast<std::uint32_t>(easy_records);
      case SourceTest::marker:
        // No value is not the same as 0: a file of ordinary length has no marker to test, while a
        // long one with a 0 there has a wrong one.
        if (!long_source) return std::nullopt;
        return marker.complete() ? marker[0] : 0;
      case SourceTest::count: break;
    }
    return std::nullopt;
  };
  // The four readers share one lookup and differ in their rules, so the same file can be refused
  // by one and accepted by the next.
  fc.readers.push_back("Quelle 1, Ziel 1 (Easy.bin): " + reader_verdict(otv::kEasyRules, found));
  fc.readers.push_back("Quelle 1, Ziele 2-13: " + reader_verdict(otv::kRetargetRules, found));
  fc.readers.push_back("Quelle 3 (FakeONID): " + reader_verdict(otv::kFakeOnidRules, found));
  fc.readers.push_back("Ziel 14 (MAX_71.bin): " + reader_verdict(otv::kV71Rules, found));
  length_note(s, fc, otv::kLeastSourceSize);
}

// ---- PID ----------------------------------------------------------------------------

void check_pid(RegularFile& file, std::span<const std::uint8_t> first, FileCheck& fc) {
  const ImageShape s = pid_shape();
  ImageWatch w(s);
  constexpr std::int32_t kCountsSize = pid::kRadioListCountOffset + 2 - pid::kServiceCountOffset;  // 6
  // The three counts lie next to each other and are captured as one block of 6 bytes. The
  // transponder count is not among them; it sits in the header and comes from the header capture.
  Capture<kCountsSize> counts(pid::kServiceCountOffset);
  std::vector<Watcher*> watchers = w.all();
  watchers.push_back(&counts);
  if (!scan(file, first, watchers)) {
    fc.read_failed = true;
    return;
  }
  fc.format = "PID-bin";
  fc.box = "Easy S, Classic S, Easy CI";
  check_length_field(s, w, fc);
  const std::uint8_t model = w.head[pid::kModelOffset];
  // The model is compared once the file has at least 8 bytes. In a shorter file there is no byte
  // at offset 7 that could be wrong.
  if (fc.size > static_cast<std::uint64_t>(pid::kModelOffset) && model != pid::kModel)
    fc.header_faults.push_back("Modellbyte bei Offset 7 ist " + hex2(model) + ", erwartet 0x01");
  fc.size_result = image_size(s, fc.size, w.tail, {});
  fc.word = word_result(s.checks, w);
  fc.byte = byte_result(s.checks, w, fc.size);

  const bool have_t = fc.size >= pid::kTransponderCountOffset + 2u;
  const std::uint16_t t = have_t ? be16(w.head[pid::kTransponderCountOffset], w.head[pid::kTransponderCountOffset + 1]) : 0;
  // The counts are given all together or not at all. The note names the place where the first one
  // is missing: the transponder count if the header is cut short, otherwise the block of the other
  // three.
  if (!have_t || !counts.complete()) {
    fc.counts_note = "nicht in der Datei (sie endet vor den Z\xE4hlern bei Offset " +
                     decimal(have_t ? pid::kServiceCountOffset : pid::kTransponderCountOffset) + ")";
  } else {
    // Translates an offset in the file into one within the captured block, so the table below can
    // use the layout's own constants.
    const auto at = [&counts](std::int32_t offset) { return counts.be16_at(offset - pid::kServiceCountOffset); };
    fc.counts = {{"Transponder", t},
                 {"Service", at(pid::kServiceCountOffset)},
                 {"TV-Liste", at(pid::kTvListCountOffset)},
                 {"Radio-Liste", at(pid::kRadioListCountOffset)}};
  }
  table_limits(fc, kMaxTransponders, kMaxServices, " (die Umsetzung von PID-bin lehnt sie ab)");

  // What the PID builder says, and the v7.1 builder, which reads OTV-bin
  // only: what they test lies in the header and the counts.
  const auto found = [&](const SourceRule& r) -> std::optional<std::uint32_t> {
    switch (r.test) {
      case SourceTest::least_size: return size_found(fc.size);
      case SourceTest::byte: return w.head[static_cast<std::size_t>(r.offset)];
      case SourceTest::count:
        if (r.offset == pid::kTransponderCountOffset) return t;
        // The static_assert above guarantees that offsets reaching this line lie within the block,
        // so the difference is not negative.
        return counts.be16_at(static_cast<std::size_t>(r.offset - pid::kServiceCountOffset));
      case SourceTest::records:
      case SourceTest::marker: break;
    }
    return std::nullopt;
  };
  fc.readers.push_back("Quelle 2, Ziele 2-13: " + reader_verdict(pid::kBuilderRules, found));
  fc.readers.push_back("Ziel 14 (MAX_71.bin): " + reader_verdict(otv::kV71Rules, found));
  // The least size is taken from the builder's own opening rule, so the note and the refusal
  // change together.
  length_note(s, fc, rule_at(pid::kBuilderRules, SourcePlace::opening).value);
}

// ---- v7.1 ----------------------------------------------------------------------------

void check_v71(RegularFile& file, std::span<const std::uint8_t> first, FileCheck& fc) {
  const ImageShape s = v71_shape();
  ImageWatch w(s);
  Capture<otv::kCountBlockSize> counts(s.count_block);
  std::vector<Watcher*> watchers = w.all();
  watchers.push_back(&counts);
  if (!scan(file, first, watchers)) {
    fc.read_failed = true;
    return;
  }
  fc.format = "v7.1-Image (MAX_71.bin)";
  fc.box = "Matrix S ab v7.1 (Galaxis OpenTV)";
  check_length_field(s, w, fc);
  // The empty LongTail rules out a long source: any size beyond the format's and the written one
  // is too long.
  fc.size_result = image_size(s, fc.size, w.tail, {});
  fc.word = word_result(s.checks, w);
  fc.byte = byte_result(s.checks, w, fc.size);
  take_count_block(counts, s.count_block, fc);
  // The limits are those of the slots in this image, 300 and 1,999, which are lower than the 400
  // and 2,000 used for the other two formats. One service slot stays zero as the end of the table.
  table_limits(fc, kMaxV71Transponders, kMaxV71Services, " (die Pl\xE4tze des v7.1-Images)");
  fc.readers.push_back("keine: Brovik liest dieses Format nicht");
}

// ---- dbox ----------------------------------------------------------------------------

// The selection of the dbox export: walk 1 takes TV and NVOD records, walk
// 2 radio records; a record of any other type keeps the selection of the
// record before it in the same walk.
struct DboxExport {
  bool tv_walk = false, radio_walk = false;  // selection of the current record in each walk
  std::uint32_t tv = 0, radio = 0, nvod = 0, services = 0;

  // Called once for each record in file order, since the outcome depends on the records before.
  // For the types other, TV, other, radio, other the first is skipped, the third follows the TV
  // walk and the last the radio walk: 4 services, of which 1 TV and 1 radio. The walks are not on
  // at the same time, so no record is counted twice.
  void take(std::uint8_t type) {
    if (type == dbox::kTypeTv || type == dbox::kTypeNvod) tv_walk = true;
    else if (type == dbox::kTypeRadio) tv_walk = false;
    if (type == dbox::kTypeRadio) radio_walk = true;
    else if (type == dbox::kTypeTv || type == dbox::kTypeNvod) radio_walk = false;
    if (tv_walk) {
      // Records of other types are counted here too when the walk is on, so services can be
      // greater than the sum of tv, radio and nvod.
      ++services;
      if (type == dbox::kTypeTv) ++tv;
      if (type == dbox::kTypeNvod) ++nvod;
    }
    if (radio_walk) {
      ++services;
      if (type == dbox::kTypeRadio) ++radio;
    }
  }
};

void check_dbox_list(RegularFile& file, std::span<const std::uint8_t> first, FileCheck& fc) {
  dbox::RecordTest test;
  std::uint32_t by_type[5] = {};
  DboxExport exported;
  // The division drops a last partial record: 200 bytes give 3 records of 64 and a rest of 8.
  const std::uint64_t records = fc.size / dbox::kRecordSize;
  RecordRun run(0, dbox::kRecordSize, records, [&](std::size_t, std::span<const std::uint8_t> r) {
    const std::uint8_t type = r[dbox::kTypeOffset];
    // The test has to come first. by_type has five entries and is indexed with the raw byte from
    // the file, so it relies on a refused type having left the run already.
    if (!test.take(type)) return false;
    ++by_type[type];
    exported.take(type);
    return true;
  });
  if (!scan(file, first, {&run})) {
    fc.read_failed = true;
    return;
  }
  // recognise saw just the first part of the file; the verdict over all records can still change
  // the kind. If it does, nothing else is filled in, and check_file goes on to try the file's name
  // as that of a template.
  take_record_verdict(fc.what, test.verdict());
  if (fc.what.kind != Kind::dbox_list) return;
  fc.format = "dbox-Serviceliste";
  fc.box = "dbox";
  // Bytes after the last whole record are no record: the export leaves
  // them unread.
  const std::uint64_t rest = fc.size % dbox::kRecordSize;
  std::string size_text = bytes_text(fc.size) + ", " + decimal(records) + " Datens\xE4tze zu 64 Bytes";
  if (rest > 0)
    size_text += " und " + decimal(rest) + " Bytes dahinter, kein ganzer Datensatz: die Umsetzung liest sie nicht";
  // The size is accepted even with a rest, because the export works on whole records and ignores
  // what follows; the text mentions it all the same.
  fc.size_result = {true, size_text, bytes_text(fc.size)};
  fc.counts = {{"Datens\xE4tze", static_cast<std::uint32_t>(records)},
               {"TV", by_type[dbox::kTypeTv]},
               {"Radio", by_type[dbox::kTypeRadio]},
               {"NVOD", by_type[dbox::kTypeNvod]},
               {"andere", by_type[0] + by_type[3]}};
  fc.readers.push_back("Quelle 6, Ziele 2, 7, 9, 13: exportiert " + decimal(exported.services) + " Services (TV " +
                       decimal(exported.tv) + ", Radio " + decimal(exported.radio) + ", NVOD " +
                       decimal(exported.nvod) + ") nach tmp.dvb");
}

void check_dbox_export(RegularFile& file, std::span<const std::uint8_t> first, FileCheck& fc) {
  std::uint32_t by_type[5] = {};
  std::uint32_t other = 0;
  // The subtraction is unsigned and so needs a file at least as long as the header. A partial
  // record at the end is dropped by the division.
  const std::uint64_t records = (fc.size - otv::kHeaderSize) / otv::kServiceRecordSize;
  RecordRun run(otv::kHeaderSize, otv::kServiceRecordSize, records, [&](std::size_t, std::span<const std::uint8_t> r) {
    const std::uint8_t type = r[otv::kServiceTypeField];
    // No record is refused here, unlike in the dbox list, so types of 5 and above must be kept
    // away from the array; they are counted together.
    if (type < 5) ++by_type[type]; else ++other;
    return true;
  });
  if (!scan(file, first, {&run})) {
    fc.read_failed = true;
    return;
  }
  fc.format = "dbox-Export (tmp.dvb): ein OTV-Kopf und Service-Datens\xE4tze";
  fc.box = "keine: der Zwischenschritt aus einer dbox-Liste, kein ganzes OTV-bin";
  fc.size_result = {true, bytes_text(fc.size) + ", der Kopf und " + decimal(records) + " Service-Datens\xE4tze",
                    bytes_text(fc.size)};
  fc.counts = {{"Service", static_cast<std::uint32_t>(records)},
               {"TV", by_type[dbox::kTypeTv]},
               {"Radio", by_type[dbox::kTypeRadio]},
               {"NVOD", by_type[dbox::kTypeNvod]},
               {"andere", by_type[0] + by_type[3] + other}};
  fc.readers.push_back("keine: Brovik liest dieses Format nicht");
}

// ---- Templates ---------------------------------------------------------------------

// A template is not checked: it has no signature, no checks and no
// services. What is said is what it is for, whether it holds the bytes a
// conversion copies from it, and whether these are only zeros.
void check_template(std::span<const std::uint8_t> first, FileCheck& fc) {
  // The pointer is set once take_template_name has succeeded, and check_file calls this function
  // under that condition.
  const TemplateKind& t = *fc.what.template_kind;
  fc.format = std::string(template_text(t));
  const std::string wanted = decimal(t.size);
  // Too few bytes make the template faulty ("zu kurz" in faults()), too many do not, since the
  // conversion takes the first t.size bytes and leaves the others.
  if (fc.size < t.size) {
    const std::string lacking = decimal(t.size - fc.size);
    fc.size_result = {false,
                      bytes_text(fc.size) + ", " + lacking + " zu wenig: die Umsetzung nimmt " + wanted +
                          " und liest die fehlenden als Null",
                      bytes_text(fc.size) + " (" + lacking + " zu wenig)"};
  } else {
    fc.size_result = {true,
                      bytes_text(fc.size) + (fc.size == t.size ? ", so viele, wie die Umsetzung nimmt"
                                                                : ", die Umsetzung nimmt die ersten " + wanted),
                      bytes_text(fc.size)};
    const auto used = first.first(std::min<std::size_t>(first.size(), static_cast<std::size_t>(t.size)));
    // This looks at the first piece read and not at the whole file. If that piece is shorter than
    // the template, the size test fails and no claim about zeros is made. Zeros beyond the used
    // bytes play no part.
    fc.template_zeros = used.size() == t.size && std::all_of(used.begin(), used.end(), [](std::uint8_t b) { return b == 0; });
  }
  switch (t.use) {
    case TemplateUse::otv_satellite_table:
      fc.readers.push_back("Quelle 2, Ziele 2-13: die ersten " + wanted + " Bytes werden die Satellitentabelle");
      break;
    case TemplateUse::v71_settings_block:
      fc.readers.push_back("Ziel 14 (MAX_71.bin): die ersten " + wanted + " Bytes werden der Einstellungsblock");
      break;
  }
}

constexpr std::string_view kTemplateZeros =
    "alle Null, wie eine fehlende Vorlage: das Ziel hat dort nur Nullen (siehe man brovik)";
// The literal is split after \xFC because a hex escape swallows all hex digits that follow, and
// "f" is one. Written together, the escape would no longer be the single character meant here.
constexpr std::string_view kTemplateFine = "wird nicht gepr\xFC" "ft";

// ---- Writing --------------------------------------------------------------------

constexpr std::size_t kLabelWidth = 15;  // "  Umsetzungen: "
constexpr std::size_t kLineWidth = 80;

// A text broken at blanks into pieces that fit after the label; a piece
// after the first is indented by two more blanks.
std::vector<std::string> wrapped(const std::string& text) {
  // 80 - 15 leaves 65 characters for the first piece, and 63 for the others because of their
  // indent.
  constexpr std::size_t kRoom = kLineWidth - kLabelWidth;
  std::vector<std::string> pieces;
  std::string_view rest = text;
  while (rest.size() > kRoom - (pieces.empty() ? 0 : 2)) {
    const std::size_t room = kRoom - (pieces.empty() ? 0 : 2);
    // rfind also accepts a blank exactly at position room, so a piece may fill the line
    // completely. The blank at the break is dropped below.
    std::size_t cut = rest.rfind(' ', room);
    // A word too long for the line has no blank before the limit; the break then moves to the next
    // blank after it and the piece sticks out. A blank at position 0 is passed over as well, as it
    // would give an empty piece.
    if (cut == std::string_view::npos || cut == 0) cut = rest.find(' ', room);
    if (cut == std::string_view::npos) break;
    pieces.push_back((pieces.empty() ? "" : "  ") + std::string(rest.substr(0, cut)));
    rest.remove_prefix(cut + 1);
  }
  // The remainder is added even when it is empty, so an empty text still gives one piece and its
  // label is printed.
  pieces.push_back((pieces.empty() ? "" : "  ") + std::string(rest));
  return pieces;
}

void labelled(Console& out, std::string_view label, const std::vector<std::string>& lines) {
  // The flag spans all lines, not each one: the label stands once, before the first piece, and
  // everything after it is set in by the same width. An empty list prints nothing, not even the
  // label.
  bool first = true;
  for (const std::string& line : lines) {
    for (const std::string& piece : wrapped(line)) {
      out.line((first ? left("  " + std::string(label) + ":", kLabelWidth) : std::string(kLabelWidth, ' ')) + piece);
      first = false;
    }
  }
}
void labelled(Console& out, std::string_view label, const std::string& text) {
  labelled(out, label, std::vector<std::string>{text});
}

// Items joined by ", ", broken into lines that fit after the label.
std::vector<std::string> flowed(const std::vector<std::string>& items) {
  // Starting with one empty line makes back() valid from the first item on. Without items that
  // empty line is the result.
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string piece = items[i] + (i + 1 < items.size() ? "," : "");
    // The 1 is the blank before the item. With 40 characters on the line an item of 24 still fits,
    // 15 + 40 + 1 + 24 = 80, and one of 25 starts a new line. An empty line takes any item, so an
    // overlong one cannot loop. Lines built within this limit pass through wrapped unbroken.
    if (!lines.back().empty() && kLabelWidth + lines.back().size() + 1 + piece.size() > kLineWidth)
      lines.emplace_back();
    if (!lines.back().empty()) lines.back() += " ";
    lines.back() += piece;
  }
  return lines;
}

// The brief form leaves out the stored value unless the check is wrong, where both numbers are
// needed to see the difference.
std::string check_text(const CheckResult& r, bool brief) {
  switch (r.verdict) {
    case CheckVerdict::none: return "keine";
    case CheckVerdict::ok: return brief ? "ok" : hex4(r.stored) + " ok";
    case CheckVerdict::wrong:
      return brief ? "falsch (" + hex4(r.stored) + ", berechnet " + hex4(r.computed) + ")"
                   : hex4(r.stored) + " falsch (berechnet " + hex4(r.computed) + ")";
    case CheckVerdict::unverifiable: return brief ? "nicht nachpr\xFC" "fbar" : hex4(r.stored) + " nicht nachpr\xFC" "fbar";
    case CheckVerdict::missing: return "fehlt: die Datei endet vor ihm";
    case CheckVerdict::incomplete:
      return brief ? "nicht pr\xFC" "fbar" : hex4(r.stored) + " nicht pr\xFC" "fbar: die Datei endet vor dem Ende seines Bereichs";
  }
  return "";
}

// The second line is added for unverifiable checks. It gives the value that results with 0 in
// place of the lost content and says whether it matches, as a hint that does not enter the result.
std::vector<std::string> check_lines(const CheckResult& r) {
  std::vector<std::string> lines = {check_text(r, false)};
  if (r.verdict == CheckVerdict::unverifiable) {
    lines.push_back("die Umsetzung z\xE4hlt den fr\xFC" "heren Inhalt des letzten Worts mit, den die Datei "
                    "nicht mehr enth\xE4lt; mit 0 statt seiner berechnet: " + hex4(r.computed) +
                    (r.computed == r.stored ? ", gleich" : ", verschieden"));
  }
  return lines;
}

// The WordCheck speaks for both sums: the three image checks set the two verdicts together, and
// the dbox and template checks set neither.
bool has_checks(const FileCheck& fc) { return fc.word.verdict != CheckVerdict::none; }

bool is_image(Kind k) { return k == Kind::otv || k == Kind::pid || k == Kind::v71; }

std::string result_text(const FileCheck& fc) {
  const std::vector<std::string> faults = fc.faults();
  // A template without faults gets its own text, because its content was not examined and "in
  // Ordnung" would claim more than was done.
  if (faults.empty()) return std::string(fc.what.kind == Kind::template_file ? kTemplateFine : "in Ordnung");
  std::string s = "fehlerhaft (";
  for (std::size_t i = 0; i < faults.size(); ++i) s += (i > 0 ? ", " : "") + faults[i];
  return s + ")";
}

// An unverifiable check is not a fault. Otherwise an intact file in such a format would be called
// faulty every time.
bool check_counts_against(CheckVerdict v) { return v == CheckVerdict::wrong || v == CheckVerdict::missing || v == CheckVerdict::incomplete; }

}  // namespace

// The result line of both reports is built from this list, so what is missing here does not make a
// file faulty. The order is that of the sections in the full report.
std::vector<std::string> FileCheck::faults() const {
  std::vector<std::string> f;
  if (what.kind == Kind::unknown) {
    f.emplace_back("unbekanntes Format");
    return f;
  }
  // For a template the length is the one thing that can be wrong; the header and check fields are
  // not filled in for it.
  if (what.kind == Kind::template_file) {
    if (!size_result.ok) f.emplace_back("zu kurz");
    return f;
  }
  if (!header_faults.empty()) f.emplace_back("Kopf");
  if (!size_result.ok) f.emplace_back(kSizeWord);
  if (check_counts_against(word.verdict)) f.emplace_back("WordCheck");
  if (check_counts_against(byte.verdict)) f.emplace_back("ByteCheck");
  return f;
}

FileCheck check_file(const std::string& name) {
  FileCheck fc;
  RegularFile file;
  fc.open_error = file.open(name);
  if (fc.open_error != OpenError::none) return fc;
  fc.size = file.size();
  // The first piece serves twice: recognise names the format from it, and the check then hands it
  // to scan, so that the sums include bytes already taken from the file.
  const std::span<const std::uint8_t> first = file.next();
  // An error after some bytes were read does not end the matter here; the format is still
  // recognised and the failure is reported by the check that scans on.
  if (file.read_failed() && first.empty()) {
    fc.read_failed = true;
    return fc;
  }
  fc.what = recognise(first, fc.size);
  switch (fc.what.kind) {
    case Kind::otv: check_otv(file, first, fc); break;
    case Kind::pid: check_pid(file, first, fc); break;
    case Kind::v71: check_v71(file, first, fc); break;
    case Kind::dbox_list: check_dbox_list(file, first, fc); break;
    case Kind::dbox_export: check_dbox_export(file, first, fc); break;
    case Kind::template_file:
    case Kind::unknown:
      // These two kinds start no scan that would notice a read error, so it is picked up here. It
      // also keeps the template check below from judging a partly read file.
      if (file.read_failed()) fc.read_failed = true;
      break;
  }
  // A file of no format under a template's name is that template.
  if (!fc.read_failed && take_template_name(fc.what, name)) check_template(first, fc);
  return fc;
}

// Meant for a file whose readable() is false. The open error goes first, as a file that was not
// opened has no read error to report.
std::string unreadable_text(const FileCheck& fc) {
  if (fc.open_error != OpenError::none) return std::string(open_error_text(fc.open_error));
  return "Lesefehler";
}

void write_check_block(Console& out, const FileCheck& fc, std::string_view name) {
  out.path(name);
  out.line_end();
  // This has to precede every look at the kind: after a failed open or read the format, size texts
  // and counts may be unset.
  if (!fc.readable()) {
    labelled(out, "Fehler", "nicht gelesen: " + unreadable_text(fc));
    return;
  }
  if (fc.what.kind == Kind::unknown) {
    labelled(out, "Format", "unbekanntes Format: " + fc.what.reason);
    labelled(out, kSizeWord, bytes_text(fc.size));
    labelled(out, "Ergebnis", result_text(fc));
    return;
  }
  if (fc.what.kind == Kind::template_file) {
    labelled(out, "Format", fc.format);
    labelled(out, kSizeWord, fc.size_result.text);
    if (fc.template_zeros) labelled(out, "Inhalt", std::string(kTemplateZeros));
    labelled(out, "Umsetzungen", fc.readers);
    labelled(out, "Ergebnis", result_text(fc));
    return;
  }
  labelled(out, "Format", fc.format);
  labelled(out, "Box", fc.box);
  if (fc.what.kind == Kind::otv) labelled(out, "Ziele", fc.targets);
  if (!fc.header_faults.empty()) labelled(out, "Kopf", fc.header_faults);
  labelled(out, kSizeWord, fc.size_result.text);
  if (has_checks(fc)) {
    labelled(out, "WordCheck", check_lines(fc.word));
    labelled(out, "ByteCheck", check_lines(fc.byte));
  } else {
    labelled(out, "Pr\xFC" "fsummen", "keine, das Format hat keine");
  }
  // Empty counts mean that the file ends before them, and the note says where. Both come from the
  // same branch of the checks, so one of the two is there to print.
  if (fc.counts.empty()) {
    labelled(out, "Z\xE4hler", fc.counts_note);
  } else {
    std::vector<std::string> items;
    for (const auto& [label, value] : fc.counts) items.push_back(label + " " + decimal(value));
    labelled(out, "Z\xE4hler", flowed(items));
  }
  if (is_image(fc.what.kind) && !fc.table_notes.empty()) labelled(out, "Tabellen", fc.table_notes);
  labelled(out, "Umsetzungen", fc.readers);
  labelled(out, "Ergebnis", result_text(fc));
}

// Gives the same verdicts as write_check_block in one line, using the brief texts. The path is
// written first without ending the line, and each branch then finishes it with exactly one
// out.line.
void write_check_line(Console& out, const FileCheck& fc, std::string_view name) {
  out.path(name);
  std::string s = ": ";
  if (!fc.readable()) {
    out.line(s + "nicht gelesen (" + unreadable_text(fc) + ")");
    return;
  }
  if (fc.what.kind == Kind::unknown) {
    out.line(s + "unbekanntes Format (" + fc.what.reason + "), " + bytes_text(fc.size) + " - " + result_text(fc));
    return;
  }
  // The format is cut at its first bracket: "v7.1-Image (MAX_71.bin)" becomes "v7.1-Image".
  // Without a bracket find returns npos and substr keeps the whole text, as for "PID-bin".
  s += fc.format.substr(0, fc.format.find(" (")) + ", " + fc.size_result.brief;
  if (fc.what.kind == Kind::template_file) {
    out.line(s + (fc.template_zeros ? ", alle Null" : "") + " - " + result_text(fc));
    return;
  }
  if (has_checks(fc)) {
    s += ", WordCheck " + check_text(fc.word, true) + ", ByteCheck " + check_text(fc.byte, true);
  } else {
    s += ", keine Pr\xFC" "fsummen";
  }
  out.line(s + " - " + result_text(fc));
}

}  // namespace brovik::inspect
