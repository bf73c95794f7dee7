#include "convert/otv_to_v71/max71_structure.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "convert/otv_to_v71/source_faults.h"
#include "convert/otv_to_v71/v71_source.h"
#include "formats/otv_layout.h"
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

// The header bytes the signature tests read: offsets 0 to 5.
constexpr std::int32_t kSignatureBytes = otv::kLengthLowOffset + 1;
static_assert(otv::kSignature1Offset < kSignatureBytes);
static_assert(v71::kSummaryPosition > kSignatureBytes, "the summary is shown after the tests");
static_assert(kSignatureBytes <= v71::kHeaderSize);

void refuse(RunState& run, Console& console, V71SourceFault fault) {
  console.line(fault_line(fault));
  run.source_invalid = true;
}

void write_summary(RunState& run, Console& console) {
  clear_with_banner(run, console);
  console.line("   L\xE4nge: ................. 0x1546a");
  console.line("   Adresse: ............... 2c340000");
  console.line("   Service ................ 1999 max.");
  console.line("   Transponder ............ 300 max.");
  console.line("   Satelliten ............. 29 max.");
  console.line("   Bouquetlisten ..........  9 max.");
  console.line_end();
}

// Copies the first 11,114 bytes of the template (the working folder's, else
// the installed one, said in a line); missing bytes are zero. Returns false
// when there is none or it is shorter.
bool copy_template(ByteStream& out, Console& console) {
  const TemplateFile found = find_template(kDefault7Bin);
  if (found.installed) {
    console.text("   Default7.bin aus ");
    console.path(found.path);
    console.line_end();
  }
  ByteStream templ = ByteStream::open_read(found.path);
  for (std::int32_t i = 0; i < v71::kTemplateSize; ++i) out.put(templ.get());
  const bool complete = templ.status() == kStreamOk;
  templ.close();
  return complete;
}

using Record = std::array<std::uint8_t, otv::kServiceRecordSize>;

// The rebuilding of the service table: a whole source record at once, or
// byte by byte where the walk ends within a record. The console line of a
// service (its number, type byte and the shown part of its name) is
// collected and goes to the console in one piece after its last shown byte,
// before the line end of an ending list, or when the walk leaves the table.
class ServiceTable {
 public:
  ServiceTable(ByteStream& out, Console& console) : out_(out), console_(console) {}

  // Handles the byte at field `field` (0..31) of the current source record.
  void take(std::int32_t field, std::uint8_t b) {
    switch (field) {
      case v71::kSrcNumberLowField:
        add_number_prefix();
        break;
      case otv::kServiceTypeField:
        type_ = b;
        add_shown(b);
        break;
      case otv::kServiceNameField:
        if (b == 0) {
          // The list ends with this record; nothing of it is written.
          show_line();
          console_.line_end();
          end_list();
          break;
        }
        // Every record that continues the list gets its two leading zero
        // bytes, whatever its type byte says, so each slot is 32 bytes.
        out_.put_zeros(v71::kSlotLeadSize);
        take_name_byte(field, b);
        break;
      case otv::kServiceValueAField:
      case otv::kServiceValueAField + 1:
        out_.put(b);
        break;
      case v71::kSrcTailField:
        for (std::uint8_t c : name_) out_.put(c);
        out_.put_zeros(v71::kSlotGapSize);
        out_.put(type_);
        out_.put(b);
        break;
      case v71::kSrcTailField + 1:
      case v71::kSrcTailField + 2:
        out_.put(b);
        break;
      case v71::kSrcLastField:
        out_.put(b);
        console_.line_end();
        ++ordinal_;
        if (++copied_ == v71::kMaxServices) end_list();
        break;
      default:
        if (field > otv::kServiceNameField && field <= v71::kSrcNameLastField) take_name_byte(field, b);
        break;
    }
  }

  // Handles a whole record, read without failure: the same as its 32 bytes
  // one by one.
  void take_record(const Record& record) {
    add_number_prefix();
    type_ = record[otv::kServiceTypeField];
    add_shown(type_);
    if (record[otv::kServiceNameField] == 0) {
      take(otv::kServiceNameField, 0);
      return;
    }
    const std::uint8_t* name = record.data() + otv::kServiceNameField;
    constexpr std::size_t kShownNameSize = v71::kSrcNameShownLastField - otv::kServiceNameField + 1;
    std::copy_n(name, kShownNameSize, line_.data() + line_size_);
    line_size_ += kShownNameSize;
    show_line();

    // The slot, written as words; its zero bytes stay zero.
    std::array<std::uint8_t, v71::kServiceSlotSize> slot{};
    slot[v71::kSlotValueAField] = record[otv::kServiceValueAField];
    slot[v71::kSlotValueAField + 1] = record[otv::kServiceValueAField + 1];
    std::copy_n(name, v71::kSlotNameSize, slot.data() + v71::kSlotNameField);
    slot[v71::kSlotTypeField] = type_;
    std::copy_n(record.data() + v71::kSrcTailField, v71::kSlotTailSize, slot.data() + v71::kSlotTailField);
    static_assert(v71::kServiceSlotSize % 2 == 0);
    for (std::size_t i = 0; i < slot.size(); i += 2) out_.put_be16(be16(slot[i], slot[i + 1]));

    // The name bytes of this record are written; name_ serves only a record
    // taken byte by byte, which fills it anew.
    console_.line_end();
    ++ordinal_;
    if (++copied_ == v71::kMaxServices) end_list();
  }

  // Shows what the console line of the current record has collected: when
  // the walk leaves the table within a record.
  void finish() { show_line(); }

  bool ended() const { return ended_; }

 private:
  void take_name_byte(std::int32_t field, std::uint8_t b) {
    name_[static_cast<std::size_t>(field - otv::kServiceNameField)] = b;
    if (field <= v71::kSrcNameShownLastField) {
      add_shown(b);
      if (field == v71::kSrcNameShownLastField) show_line();
    }
  }

  // "  ", the number in the service list, ". ".
  void add_number_prefix() {
    std::uint8_t* at = line_.data() + line_size_;
    *at++ = ' ';
    *at++ = ' ';
    std::uint8_t digits[10];
    int n = 0;
    for (auto v = static_cast<std::uint32_t>(ordinal_); n == 0 || v > 0; v /= 10)
      digits[n++] = static_cast<std::uint8_t>('0' + v % 10);
    while (n > 0) *at++ = digits[--n];
    *at++ = '.';
    *at++ = ' ';
    line_size_ = static_cast<std::size_t>(at - line_.data());
  }

  void add_shown(std::uint8_t b) { line_[line_size_++] = b; }

  void show_line() {
    console_.text(std::string_view(reinterpret_cast<const char*>(line_.data()), line_size_));
    line_size_ = 0;
  }

  void end_list() {
    ended_ = true;
    out_.put_zeros((v71::kServiceSlots - copied_) * v71::kServiceSlotSize);
  }

  // The console line holds "  ", up to ten digits, ". ", the type byte and
  // the shown name bytes.
  static constexpr std::size_t kLineSize = 2 + 10 + 2 + 1 + (v71::kSrcNameShownLastField - otv::kServiceNameField + 1);

  ByteStream& out_;
  Console& console_;
  std::array<std::uint8_t, v71::kSlotNameSize> name_{};
  std::array<std::uint8_t, kLineSize> line_{};
  std::size_t line_size_ = 0;  // bytes collected for the console
  std::uint8_t type_ = 0;
  std::int32_t copied_ = 0;   // slots written from source records
  std::int32_t ordinal_ = 1;  // number shown in the service list
  bool ended_ = false;
};

// The transponder records used, a record at a time: the two zero bytes of
// a gap go out when the walk reaches the source byte after them.
void walk_transponders(SizedWalk& walk, ByteStream& out) {
  for (std::int32_t record = v71::kSourceTransponderStart; walk.goes_on(walk.end_of(v71::kSourceTransponderEnd));
       record += otv::kTransponderRecordSize) {
    walk.copy_to(out, record + v71::kSrcTpIdsField - 1);
    if (walk.goes_on(walk.end_of(record + v71::kSrcTpIdsField))) out.put_zeros(v71::kTpSlotGapSize);
    walk.copy_to(out, record + v71::kSrcTpRestField - 1);
    if (walk.goes_on(walk.end_of(record + v71::kSrcTpRestField))) out.put_zeros(v71::kTpSlotGapSize);
    walk.copy_to(out, record + v71::kSrcTpLastField);
    walk.skip_to(record + otv::kTransponderRecordSize - 1);
  }
}

void take_count_byte(RunState& run, ByteStream& out, std::int32_t field, std::uint8_t b) {
  Tally& t = run.tally;
  switch (field) {
    case otv::kCountTvList: t.tv_list_count.high = b; break;
    case otv::kCountTvList + 1: t.tv_list_count.low = b; break;
    case otv::kCountRadioList: t.radio_list_count.high = b; break;
    case otv::kCountRadioList + 1: t.radio_list_count.low = b; break;
    case otv::kCountTransponders: t.transponder_count.high = b; break;
    case otv::kCountTransponders + 1: t.transponder_count.low = b; break;
    case otv::kCountServices: t.service_count.high = b; break;
    case otv::kCountServices + 1: t.service_count.low = b; break;
    case otv::kCountSatellites: t.satellite_count.high = b; break;
    case otv::kCountSatellites + 1: t.satellite_count.low = b; break;
    default: break;
  }
  if (field < v71::kCountCopiedSize) {
    out.put(b);
  } else if (field < v71::kCountSatellitesField) {
    out.put(v71::kBouquetCount[field - v71::kCountBouquetsField]);
  } else {
    out.put(v71::kSatelliteCount[field - v71::kCountSatellitesField]);
  }
}

void take_trailer_byte(ByteStream& out, std::int32_t field, std::uint8_t b) {
  if (field == v71::kTrailerMagicField) out.put_zeros(v71::kTrailerGapSize);
  if (field >= v71::kTrailerFormatField && field < v71::kTrailerWordCheckField) {
    out.put(v71::kTrailerFormat[field - v71::kTrailerFormatField]);
  } else {
    out.put(b);
  }
}

}  // namespace

StageStatus build_max71_structure(RunState& run, Console& console, const std::string& input,
                                  const std::string& output) {
  run.source_invalid = false;
  StageFiles files;
  if (auto s = files.open(input, output); s != StageStatus::ok) return s;
  if (!source_long_enough(run, console, files.in(), kLeastV71SourceSize, fault_line(V71SourceFault::too_short)))
    return files.close();
  ByteStream& in = files.in();
  ByteStream& out = files.out();

  // The walk runs to the end of the source and stops early only when a read
  // fails (the size of a stream is then -1).
  SizedWalk walk(in);

  // The signature bytes are tested before anything is written; the first
  // test that fails refuses the source.
  std::array<std::uint8_t, kSignatureBytes> signature{};
  for (const std::int32_t end = walk.end_of(kSignatureBytes); walk.goes_on(end); ++walk.pos)
    signature[static_cast<std::size_t>(walk.pos - 1)] = in.get();
  if (in.status() == kStreamOk) {
    if (signature[otv::kSignature1Offset] != otv::kSignature1) {
      refuse(run, console, V71SourceFault::signature);
    } else if (signature[otv::kLengthLowOffset] != otv::kLengthLowStandard) {
      refuse(run, console, V71SourceFault::length_byte);
    }
    if (run.source_invalid) return files.close();
  }
  for (std::int32_t pos = 1; pos < walk.pos; ++pos) out.put(v71::kHeader[pos - 1]);

  for (const std::int32_t end = walk.end_of(v71::kHeaderSize); walk.goes_on(end); ++walk.pos) {
    in.get();
    out.put(v71::kHeader[walk.pos - 1]);
    if (walk.pos == v71::kSummaryPosition) write_summary(run, console);
  }

  // The service records, until the list ends; the rest of the table is only read.
  // A record at a time: its bytes up to the end of the table, the end of the
  // source or a failed read; a whole one in one piece, a part byte by byte.
  ServiceTable services(out, console);
  Record record{};
  for (const std::int64_t end = walk.end_of(v71::kSourceServiceEnd); !services.ended() && walk.goes_on(end);) {
    const auto ahead = static_cast<std::int32_t>(std::min<std::int64_t>(end - walk.pos + 1, otv::kServiceRecordSize));
    std::int32_t n = 0;
    while (n < ahead) {
      record[static_cast<std::size_t>(n++)] = in.get();
      if (in.status() != kStreamOk) break;
    }
    walk.pos += n;
    if (n == otv::kServiceRecordSize) {
      services.take_record(record);
    } else {
      for (std::int32_t f = 0; f < n && !services.ended(); ++f) services.take(f, record[static_cast<std::size_t>(f)]);
    }
  }
  services.finish();
  walk.skip_to(v71::kSourceServiceEnd);

  walk_transponders(walk, out);
  // The template follows the last transponder byte used.
  if (walk.pos == v71::kSourceTransponderEnd + 1 && !copy_template(out, console))
    write_problem_line(run, console, "   *** Default7.bin fehlt oder ist zu kurz ***");

  walk.skip_to(v71::kSourceCountStart - 1);
  for (const std::int32_t end = walk.end_of(v71::kSourceCountEnd); walk.goes_on(end); ++walk.pos)
    take_count_byte(run, out, walk.pos - v71::kSourceCountStart, in.get());
  walk.skip_to(v71::kSourceTrailerStart - 1);
  for (const std::int32_t end = walk.end_of(v71::kSourceTrailerEnd); walk.goes_on(end); ++walk.pos)
    take_trailer_byte(out, walk.pos - v71::kSourceTrailerStart, in.get());
  if (walk.goes_on(walk.end_of(v71::kSourceFinishedPosition))) {
    in.get();
    ++walk.pos;
    console.line("  Struktur fertig, tmp.bin");
  }
  walk.skip_to(walk.last);

  run.file_pos = walk.pos;
  return files.close();
}

}  // namespace brovik
