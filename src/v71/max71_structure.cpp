/*
 * Rebuilds a source image in the v7.1 structure in one forward pass: each source byte is read once
 * and, by its position, copied, replaced, held back or dropped. Service records go through
 * ServiceTable, which keeps its state from byte to byte; transponder, count and trailer bytes go
 * through plain functions. The output is only appended to, so the order in which the regions are
 * met is their order in the new image, with the template put in after the last transponder byte.
 * Counts met on the way are left in the run's tally.
 */
#include "v71/max71_structure.h"

#include <array>
#include <cstdint>

#include "io/byte_stream.h"
#include "otv/otv_layout.h"
#include "run/chain.h"
#include "run/file_names.h"
#include "v71/v71_layout.h"

namespace brovik {

namespace {

// A count of zero writes nothing, so end_list() needs no special case for a full table.
void write_zeros(ByteStream& out, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) out.put(0);
}

// These figures are fixed texts about the new structure, not counts taken from the source.
void write_summary(Console& console) {
  clear_with_banner(console);
  console.line("   L\xE4nge: ................. 0x1546a");
  console.line("   Adresse: ............... 2c340000");
  console.line("   Service ................ 1999 max.");
  console.line("   Transponder ............ 300 max.");
  console.line("   Satelliten ............. 29 max.");
  console.line("   Bouquetlisten ..........  9 max.");
  console.line_end();
}

// Copies the first 11,114 bytes of the template; missing bytes are zero.
// Returns false when the template cannot be opened or is shorter.
bool copy_template(ByteStream& out) {
  // The loop puts out kTemplateSize bytes whatever the template holds, so what follows it keeps
  // its place in the image.
  ByteStream templ = ByteStream::open_read(kDefault7Bin);
  for (std::int32_t i = 0; i < v71::kTemplateSize; ++i) out.put(templ.get());
  // Taken before the close, while the status still tells of a failed open or of a read past the
  // end.
  const bool complete = templ.status() == kStreamOk;
  templ.close();
  return complete;
}

// The rebuilding of the service table, one source byte at a time.
class ServiceTable {
 public:
  ServiceTable(ByteStream& out, Console& console) : out_(out), console_(console) {}

  // Handles the byte at field `field` (0..31) of the current source record.
  void take(std::int32_t field, std::uint8_t b) {
    // The walk still passes the remaining service bytes after the list has ended; they must add
    // nothing behind the zero fill.
    if (ended_) return;
    if (field == v71::kSrcTypeField) {
      type_ = b;
      console_.put(b);
      return;
    }
    if (field == v71::kSrcNameField && b == 0) {
      // The list ends with this record; nothing of it is written.
      console_.line_end();
      end_list();
      return;
    }
    if (field == v71::kSrcNameField) {
      // Every record that continues the list gets its two leading zero
      // bytes, whatever its type byte says, so each slot is 32 bytes.
      write_zeros(out_, v71::kSlotLeadSize);
    }
    // The whole name is kept for the slot, but only its part up to kSrcNameShownLastField is
    // shown.
    if (field >= v71::kSrcNameField && field <= v71::kSrcNameLastField) {
      name_[static_cast<std::size_t>(field - v71::kSrcNameField)] = b;
      if (field <= v71::kSrcNameShownLastField) console_.put(b);
      return;
    }
    // The source's byte is dropped here; the list shows a running number instead.
    if (field == v71::kSrcNumberLowField) {
      console_.text("  ");
      console_.number(ordinal_);
      console_.text(". ");
      return;
    }
    if (field == v71::kSrcValueAField || field == v71::kSrcValueAField + 1) {
      out_.put(b);
      return;
    }
    // The slot wants name and type later than they were read, so both are held until the first
    // tail byte. That byte is then written by the next test, after them.
    if (field == v71::kSrcTailField) {
      for (std::uint8_t c : name_) out_.put(c);
      write_zeros(out_, v71::kSlotGapSize);
      out_.put(type_);
    }
    if (field >= v71::kSrcTailField) out_.put(b);
    if (field == v71::kSrcLastField) {
      console_.line_end();
      ++ordinal_;
      // At the limit the table is closed at once, and any further source records are ignored.
      if (++copied_ == v71::kMaxServices) end_list();
    }
  }

  bool ended() const { return ended_; }

 private:
  void end_list() {
    ended_ = true;
    // Fills the slots not copied: after 3 records, kServiceSlots - 3 slots of zeros follow, so the
    // next region starts at its fixed place.
    write_zeros(out_, (v71::kServiceSlots - copied_) * v71::kServiceSlotSize);
  }

  ByteStream& out_;
  Console& console_;
  std::array<std::uint8_t, v71::kSlotNameSize> name_{};
  std::uint8_t type_ = 0;
  std::int32_t copied_ = 0;   // slots written from source records
  std::int32_t ordinal_ = 1;  // number shown in the service list
  bool ended_ = false;
};

void take_transponder_byte(ByteStream& out, std::int32_t field, std::uint8_t b) {
  if (field > v71::kSrcTpLastField) return;
  // The gap goes in front of the byte that opens each of these two fields, so it must be written
  // before the byte itself.
  if (field == v71::kSrcTpIdsField || field == v71::kSrcTpRestField) write_zeros(out, v71::kTpSlotGapSize);
  out.put(b);
}

void take_count_byte(RunState& run, ByteStream& out, std::int32_t field, std::uint8_t b) {
  Tally& t = run.tally;
  // The tally takes the source's own bytes, even where the output gets fixed ones below: 0x01 and
  // 0x2C are kept as the count 300.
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
    // The index is counted from kCountBouquetsField, which must not lie above kCountCopiedSize, or
    // the first index would be negative.
    out.put(v71::kBouquetCount[field - v71::kCountBouquetsField]);
  } else {
    out.put(v71::kSatelliteCount[field - v71::kCountSatellitesField]);
  }
}

void take_trailer_byte(ByteStream& out, std::int32_t field, std::uint8_t b) {
  if (field == v71::kTrailerMagicField) write_zeros(out, v71::kTrailerGapSize);
  // The source's format bytes are replaced by the fixed ones; the rest of the trailer is copied.
  if (field >= v71::kTrailerFormatField && field < v71::kTrailerWordCheckField) {
    out.put(v71::kTrailerFormat[field - v71::kTrailerFormatField]);
  } else {
    out.put(b);
  }
}

}  // namespace

StageStatus build_max71_structure(RunState& run, Console& console, const std::string& input,
                                  const std::string& output) {
  StageFiles files;
  if (auto s = files.open(input, output); s != StageStatus::ok) return s;
  ByteStream& in = files.in();
  ByteStream& out = files.out();

  // Lives outside the loop because a record's type, name and slot count must outlast the single
  // byte.
  ServiceTable services(out, console);

  // The walk runs to the end of the source and stops early only when a read
  // fails (the size of a stream is then -1).
  const std::int32_t length = in.size();
  for (run.file_pos = 1; run.file_pos <= length && in.status() == kStreamOk; ++run.file_pos) {
    const std::int32_t p = run.file_pos;
    // Read before the position is looked at, so that bytes no branch uses are still consumed and
    // the stream stays in step with file_pos.
    const std::uint8_t b = in.get();
    if (p <= v71::kHeaderSize) {
      // Positions count from 1, hence the - 1: position 1 takes kHeader[0].
      out.put(v71::kHeader[p - 1]);
      if (p == v71::kSummaryPosition) write_summary(console);
    } else if (p <= v71::kSourceServiceEnd) {
      // The remainder is the field within a record of 32 bytes: 70 bytes after the start is field
      // 6 of the third record.
      services.take((p - v71::kSourceServiceStart) % v71::kSourceServiceRecordSize, b);
    } else if (p <= v71::kSourceTransponderEnd) {
      take_transponder_byte(out, (p - v71::kSourceTransponderStart) % v71::kSourceTransponderRecordSize, b);
      // A missing or short template only adds a line on the console; the walk goes on and the
      // stage's status does not change.
      if (p == v71::kSourceTransponderEnd) {
        if (!copy_template(out)) console.line("   *** Default7.bin fehlt oder ist zu kurz ***");
      }
    } else if (p >= v71::kSourceCountStart && p <= v71::kSourceCountEnd) {
      take_count_byte(run, out, p - v71::kSourceCountStart, b);
    } else if (p >= v71::kSourceTrailerStart && p <= v71::kSourceTrailerEnd) {
      take_trailer_byte(out, p - v71::kSourceTrailerStart, b);
    } else if (p == v71::kSourceFinishedPosition) {
      // Shown only when the source reaches this position; the result itself comes from the close.
      console.line("  Struktur fertig, tmp.bin");
    }
  }
  return files.close();
}

}  // namespace brovik
