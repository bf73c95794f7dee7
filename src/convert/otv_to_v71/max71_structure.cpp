// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/otv_to_v71/max71_structure.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/line_text.h"
#include "convert/otv_to_v71/v71_source.h"
#include "formats/otv_layout.h"
#include "formats/otv_source_rules.h"
#include "formats/v71_layout.h"
#include "io/byte_stream.h"
#include "io/coding.h"
#include "io/source_walk.h"
#include "run/chain.h"
#include "run/file_names.h"
#include "run/problem_lines.h"
#include "run/source_size.h"
#include "run/templates.h"

namespace brovik {

namespace {

// The header bytes the signature tests (formats/otv_source_rules.h) read:
// offsets 0 to 5.
constexpr std::int32_t kSignatureBytes = otv::kLengthLowOffset + 1;
static_assert(header_tests_in_order(otv::kV71Rules, kSignatureBytes));
static_assert(otv_to_v71::kSummaryOffset >= kSignatureBytes, "the summary is shown after the tests");
static_assert(kSignatureBytes <= v71::kHeaderSize);

void write_summary(RunResults& run, Console& console) {
  clear_with_banner(run, console);
  console.line("   L\xE4nge: ................. 0x1546a");
  console.line("   Adresse: ............... 2c340000");
  console.line("   Service ................ 1999 max.");
  console.line("   Transponder ............ 300 max.");
  console.line("   Satelliten ............. 29 max.");
  console.line("   Bouquetlisten ..........  9 max.");
  console.line_end();
}

struct CopiedTemplate {
  TemplateRead read;
  bool all_zero;  // every byte copied is zero (so is a missing template)
};

// Copies the first 11,114 bytes of the template (the working folder's, else
// the installed one, said in a line); missing bytes are zero. One that
// cannot be read is not copied.
CopiedTemplate copy_template(ByteStream& out, RunResults& run, Console& console) {
  std::array<std::uint8_t, v71::kTemplateSize> block;
  const TemplateBytes tpl = read_template(kDefault7Bin, block);
  if (tpl.file.installed) write_problem_line(run, console, installed_template_line(kDefault7Bin, tpl.file.path));
  if (tpl.read != TemplateRead::unreadable) out.write_range(block);
  return {tpl.read, std::all_of(block.begin(), block.end(), [](std::uint8_t b) { return b == 0; })};
}

// What a settings block of zeros means, and what to do: under the warning
// of a missing or short template, and alone for one that holds only zeros
// (the demo's stand-in). Two lines, for the window's 80 columns.
constexpr std::array<std::string_view, 2> kZeroSettingsLines = {
    "   MAX_71.bin hat an der Stelle der Default7.bin nur Nullen -",
    "   die Default7.bin Ihrer Box in diesen Ordner legen (siehe man brovik)",
};

using Record = std::array<std::uint8_t, otv::kServiceRecordSize>;
using Slot = std::array<std::uint8_t, v71::kServiceSlotSize>;

// The shown part of a source service name: its bytes up to the last one the
// console shows.
constexpr std::size_t kShownNameSize = otv_to_v71::kSrcNameShownLastField - otv::kServiceNameField + 1;

// How much of its slot a source service record gives when the walk has
// its first `size` bytes: the two leading zero bytes come with its first
// name byte, value A with the bytes of value A, the name, the gap, the type
// and the first tail byte with the first byte of value B, then a byte for
// each further byte.
constexpr std::size_t slot_bytes(std::size_t size) {
  if (size > otv_to_v71::kSrcTailField) return v71::kSlotTailField + (size - otv_to_v71::kSrcTailField);
  if (size > otv::kServiceValueAField) return v71::kSlotValueAField + (size - otv::kServiceValueAField);
  if (size > otv::kServiceNameField) return v71::kSlotLeadSize;
  return 0;
}
static_assert(slot_bytes(otv::kServiceRecordSize) == v71::kServiceSlotSize);
static_assert(v71::kSlotTailField + 1 == v71::kSlotTypeField + 2 && v71::kSlotValueAField == v71::kSlotLeadSize);

// The rebuilding of the service table, a source record at a time. The
// console line of a service (its number, type byte and the shown part of
// its name) goes to the console in one piece after its last shown byte,
// before the line end of an ending list, or when the walk leaves the table.
class ServiceTable {
 public:
  ServiceTable(ByteStream& out, Console& console) : out_(out), console_(console) {}

  // Handles a source record, or its first bytes where the source ends
  // within it.
  void take(std::span<const std::uint8_t> record) {
    const std::size_t size = record.size();
    if (size > otv_to_v71::kSrcNumberLowField) line_.text("  ").number(ordinal_).text(". ");
    if (size <= otv::kServiceTypeField) return;
    const std::uint8_t type = record[otv::kServiceTypeField];
    line_.shown_byte(type);
    if (size <= otv::kServiceNameField) return;
    if (record[otv::kServiceNameField] == 0) {
      // The list ends with this record; nothing of it is written.
      show_line();
      console_.line_end();
      end_list();
      return;
    }
    const std::uint8_t* name = record.data() + otv::kServiceNameField;
    line_.without_zeros(name, std::min(size - otv::kServiceNameField, kShownNameSize));
    if (size > otv_to_v71::kSrcNameShownLastField) show_line();

    // Every record that continues the list gets its two leading zero bytes,
    // whatever its type byte says, so each slot is 32 bytes.
    Slot slot{};
    std::copy_n(record.data() + otv::kServiceValueAField, 2, slot.data() + v71::kSlotValueAField);
    std::copy_n(name, v71::kSlotNameSize, slot.data() + v71::kSlotNameField);
    slot[v71::kSlotTypeField] = type;
    std::copy_n(record.data() + otv_to_v71::kSrcTailField, v71::kSlotTailSize, slot.data() + v71::kSlotTailField);
    if (size == otv::kServiceRecordSize)
      out_.write_range(slot);
    else
      out_.write_range(std::span(slot).first(slot_bytes(size)));
    if (size < otv::kServiceRecordSize) return;
    console_.line_end();
    ++ordinal_;
    if (++copied_ == v71::kMaxServices) end_list();
  }

  // Shows what the console line of the current record has collected: when
  // the walk leaves the table within a record.
  void finish() { show_line(); }

  bool ended() const { return ended_; }

 private:
  void show_line() {
    console_.text(line_.view());
    line_.clear();
  }

  void end_list() {
    ended_ = true;
    out_.put_zeros((v71::kServiceSlots - copied_) * v71::kServiceSlotSize);
  }

  ByteStream& out_;
  Console& console_;
  ListingLine line_;          // collected for the console
  std::int32_t copied_ = 0;   // slots written from source records
  std::int32_t ordinal_ = 1;  // number shown in the service list
  bool ended_ = false;
};

// The transponder slot of a source transponder record: its first bytes,
// two zero bytes, the ids and four further bytes, two zero bytes, the rest;
// the last four source bytes are dropped. Where the source ends within the
// record, as much as its bytes give; the zero bytes of a gap come with the
// source byte after them.
constexpr std::size_t kTpHeadSize = otv_to_v71::kSrcTpIdsField;                                     // 2
constexpr std::size_t kTpIdsSize = otv_to_v71::kSrcTpRestField - otv_to_v71::kSrcTpIdsField;        // 8
constexpr std::size_t kTpRestSize = otv_to_v71::kSrcTpLastField + 1 - otv_to_v71::kSrcTpRestField;  // 26
static_assert(kTpHeadSize + v71::kTpSlotGapSize == v71::kTpSlotIdsField);
static_assert(v71::kTpSlotIdsField + kTpIdsSize + v71::kTpSlotGapSize == v71::kTpSlotRestField);
static_assert(v71::kTpSlotRestField + kTpRestSize == v71::kTransponderSlotSize);

constexpr std::size_t tp_slot_bytes(std::size_t size) {
  if (size > otv_to_v71::kSrcTpLastField) return v71::kTransponderSlotSize;
  if (size > otv_to_v71::kSrcTpRestField) return size + 2 * v71::kTpSlotGapSize;
  if (size > otv_to_v71::kSrcTpIdsField) return size + v71::kTpSlotGapSize;
  return size;
}

void walk_transponders(SizedWalk& walk, ByteStream& out) {
  std::array<std::uint8_t, otv::kTransponderRecordSize> record;
  while (const std::size_t n = walk.take(record, otv_to_v71::kSourceTransponderEnd)) {
    std::array<std::uint8_t, v71::kTransponderSlotSize> slot{};
    std::copy_n(record.data(), kTpHeadSize, slot.data() + v71::kTpSlotHeadField);
    std::copy_n(record.data() + otv_to_v71::kSrcTpIdsField, kTpIdsSize, slot.data() + v71::kTpSlotIdsField);
    std::copy_n(record.data() + otv_to_v71::kSrcTpRestField, kTpRestSize, slot.data() + v71::kTpSlotRestField);
    out.write_range(std::span(slot).first(tp_slot_bytes(n)));
  }
}

// The count block: the counts go into the tally; the bouquet and
// satellite counts are replaced.
void take_count_block(RunResults& run, ByteStream& out, std::span<std::uint8_t> block) {
  Tally& t = run.tally;
  const auto take = [&block](std::int32_t field, Count16& count) {
    if (static_cast<std::size_t>(field) < block.size()) count.high = block[field];
    if (static_cast<std::size_t>(field) + 1 < block.size()) count.low = block[field + 1];
  };
  take(otv::kCountTvList, t.tv_list_count);
  take(otv::kCountRadioList, t.radio_list_count);
  take(otv::kCountTransponders, t.transponder_count);
  take(otv::kCountServices, t.service_count);
  take(otv::kCountSatellites, t.satellite_count);
  for (std::size_t field = v71::kCountCopiedSize; field < block.size(); ++field) {
    block[field] = field < v71::kCountSatellitesField ? v71::kBouquetCount[field - v71::kCountBouquetsField]
                                                      : v71::kSatelliteCount[field - v71::kCountSatellitesField];
  }
  out.write_range(block);
}

// The trailer: the eight zero bytes of the gap before it, its magic bytes
// and the two bytes before the WordCheck copied, its format bytes replaced.
void take_trailer(ByteStream& out, std::span<std::uint8_t> trailer) {
  if (trailer.size() > v71::kTrailerMagicField) out.put_zeros(v71::kTrailerGapSize);
  for (std::size_t field = v71::kTrailerFormatField; field < trailer.size() && field < v71::kTrailerWordCheckField;
       ++field)
    trailer[field] = v71::kTrailerFormat[field - v71::kTrailerFormatField];
  out.write_range(trailer);
}
static_assert(v71::kTrailerFormatField + 4 == v71::kTrailerWordCheckField &&
              otv_to_v71::kSourceTrailerEnd - otv_to_v71::kSourceTrailerOffset == v71::kTrailerSize);

}  // namespace

void build_max71_structure_stage(StageContext& stage) {
  RunResults& run = stage.results;
  Console& console = stage.console;
  StageFiles& files = stage.files;
  if (!source_long_enough(run, console, files.in(), rule_at(otv::kV71Rules, SourcePlace::opening))) return;
  ByteStream& out = files.out();

  // The walk runs to the end of the source and stops early only when a read
  // fails (the size of a stream is then -1).
  SizedWalk walk(files.in());

  std::array<std::uint8_t, v71::kHeaderSize> header;
  const std::size_t header_bytes = walk.take(header, v71::kHeaderSize);
  // The signature bytes are tested before anything is written; the first
  // test that fails refuses the source. (A read that failed before them
  // ends the stage as any failed read does.)
  if (header_bytes >= static_cast<std::size_t>(kSignatureBytes)) {
    for (const SourceRule& rule : otv::kV71Rules) {
      if (rule.place != SourcePlace::header || judge(rule, header[rule.offset]) != Outcome::failed) continue;
      console.line(fault_line(rule.fault));
      run.source_invalid = true;
      return;
    }
  }
  out.write_range(std::span(v71::kHeader).first(header_bytes));
  if (header_bytes > static_cast<std::size_t>(otv_to_v71::kSummaryOffset)) write_summary(run, console);

  // The service records, until the list ends; the rest of the table is only read.
  ServiceTable services(out, console);
  Record record;
  while (!services.ended()) {
    const std::size_t n = walk.take(record, otv_to_v71::kSourceServiceEnd);
    if (n == 0) break;
    services.take(std::span(record).first(n));
  }
  services.finish();
  walk.skip_to(otv_to_v71::kSourceServiceEnd);

  walk_transponders(walk, out);
  // The template follows the last transponder byte used; one that cannot be
  // read ends the stage.
  if (walk.reached(otv_to_v71::kSourceTransponderEnd)) {
    const CopiedTemplate copied = copy_template(out, run, console);
    if (copied.read == TemplateRead::unreadable) {
      write_problem_line(run, console, unreadable_template_line(kDefault7Bin));
      files.note_read_failure();
      return;
    }
    if (copied.read == TemplateRead::missing_or_short)
      write_problem_line(run, console, "   *** Default7.bin fehlt oder ist zu kurz ***");
    if (copied.read == TemplateRead::missing_or_short || copied.all_zero) {
      for (const std::string_view line : kZeroSettingsLines) write_problem_line(run, console, line);
    }
  }

  walk.skip_to(otv_to_v71::kSourceCountOffset);
  std::array<std::uint8_t, otv::kCountBlockSize> counts;
  take_count_block(run, out, std::span(counts).first(walk.take(counts, otv_to_v71::kSourceCountEnd)));
  walk.skip_to(otv_to_v71::kSourceTrailerOffset);
  std::array<std::uint8_t, v71::kTrailerSize> trailer;
  take_trailer(out, std::span(trailer).first(walk.take(trailer, otv_to_v71::kSourceTrailerEnd)));
  if (std::array<std::uint8_t, 1> last; walk.take(last, otv_to_v71::kSourceFinishedOffset + 1) == 1)
    console.line("  Struktur fertig, tmp.bin");
}

}  // namespace brovik
