// SPDX-License-Identifier: GPL-3.0-or-later
#include "inspect/list_file.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "formats/dbox_layout.h"
#include "formats/otv_layout.h"
#include "formats/pid_layout.h"
#include "formats/satellites.h"
#include "formats/service_table.h"
#include "formats/v71_layout.h"
#include "inspect/image_shapes.h"
#include "inspect/recognise.h"
#include "inspect/regular_file.h"
#include "inspect/scan.h"
#include "inspect/service_format.h"
#include "inspect/texts.h"
#include "io/coding.h"

namespace brovik::inspect {

namespace {

// ---- Rows -------------------------------------------------------------------

struct TransponderRow {
  // Position in the table counted from 1, set by the caller as index + 1; the decoders leave it
  // alone.
  std::uint64_t number = 0;
  std::uint8_t satellite = 0;  // OTV satellite code or PID satellite index
  std::string satellite_name;
  // The number as the format stores it, with no unit conversion: BCD digits in OTV and v7.1, a
  // 32-bit binary value in PID. The same holds for symbol_rate.
  std::uint32_t frequency = 0;
  std::string polarisation;
  std::uint32_t symbol_rate = 0;
  std::uint16_t onid = 0;
  std::uint16_t tsid = 0;
};

// service_row fills all but the number, which list_image sets from the record index.
struct ServiceRow {
  std::uint64_t number = 0;
  bool radio = false;
  std::uint8_t type = 0;
  std::string name;
  std::uint16_t value_a = 0;
  std::uint16_t value_b = 0;
};

struct DboxRow {
  std::uint64_t number = 0;
  // Points at string literals only, so the row never owns or outlives the text.
  std::string_view list;  // "TV", "Radio" or "-": where the export puts it
  std::uint8_t type = 0;
  std::string name;
  // The order is that of kFields in list_dbox, of kDboxFieldNames and of the last five CSV
  // columns; all of them have to change together.
  std::array<std::uint16_t, 5> fields{};  // fields 5-6, 9-10, 11-12, 31-32, 63-64
};

// Knows two lists only. A record in neither has to be handled by the caller, as list_dbox does
// with "-".
std::string_view list_name(bool radio) { return radio ? "Radio" : "TV"; }

// The number always comes first, so a type without a known name is still shown, as its number
// alone.
std::string type_text(std::uint8_t type) {
  std::string s = decimal(type);
  if (const std::string_view name = service_type_name(type); !name.empty()) s.append(" ").append(name);
  return s;
}

// A code without a satellite of its own gets the general listing name, so the column is filled for
// unknown codes too.
std::string otv_satellite_name(std::uint8_t code) {
  const sat::Satellite* s = sat::satellite_of_code(code);
  return std::string(s != nullptr ? s->name : sat::kAnyListing);
}

// Looks up by index, not by satellite code as the OTV formats do; the two numberings must not be
// mixed.
std::string pid_satellite_name(std::uint8_t index) {
  const sat::Satellite* s = sat::satellite_of_index(index);
  return s != nullptr ? std::string(s->name) : "unbekannt";
}

// The byte values for horizontal and vertical differ by format, so the caller passes them. Any
// other byte is shown in hex, which keeps an odd value visible in the list.
std::string polarisation(std::uint8_t b, std::uint8_t horizontal, std::uint8_t vertical) {
  if (b == horizontal) return "H";
  if (b == vertical) return "V";
  return hex2(b);
}

// Eight BCD digits in four bytes, each byte taken as 10 * high + low.
std::uint32_t bcd8(std::span<const std::uint8_t> r, std::size_t at) {
  // Bytes 01 17 20 00 (hex) give 1, 117, 11720 and at last 1172000. Digits above 9 are not
  // rejected: four FF bytes count 165 each and give 166666665, so the sum fits 32 bits whatever
  // the input.
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < 4; ++k) v = v * 100 + bcd_value(r[at + k]);
  return v;
}
// The upper half is widened to unsigned 32 bits before the shift; a promoted 16-bit value is a
// signed int, which a set top bit would overflow. Bytes 00 01 86 A0 give 1 * 65536 + 34464 =
// 100000.
std::uint32_t be32(std::span<const std::uint8_t> r, std::size_t at) {
  return (static_cast<std::uint32_t>(be16(r[at], r[at + 1])) << 16) | be16(r[at + 2], r[at + 3]);
}
std::uint16_t be16_of(std::span<const std::uint8_t> r, std::size_t at) { return be16(r[at], r[at + 1]); }

// ---- Output -----------------------------------------------------------------

constexpr std::string_view kImageCsvHeader =
    "Art,Nr,Satellit,Satellitenname,Frequenz,Polarisation,Symbolrate,ONID,TSID,Liste,Typ,Name,Wert A,Wert B";
// Ten columns: five fixed ones and the five fields, matching the cells that dbox_service builds.
constexpr std::string_view kDboxCsvHeader = "Art,Nr,Liste,Typ,Name,Feld 5-6,Feld 9-10,Feld 11-12,Feld 31-32,Feld 63-64";
constexpr std::array<std::string_view, 5> kDboxFieldNames = {"5-6", "9-10", "11-12", "31-32", "63-64"};

// Empty cells still get their comma, so a row has as many columns as it has cells. Quoting is left
// to csv_field, cell by cell.
std::string csv_row(const std::vector<std::string>& cells) {
  std::string s;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) s.push_back(',');
    s.append(csv_field(cells[i]));
  }
  return s;
}

// Writes the rows in one of the two styles and counts them on the way. The caller keeps the order:
// csv_header, then a heading and its rows for each table, then summary. Headings and summary are
// silent in CSV and csv_header is silent in the table style, so callers can make the same calls
// for both. The console is held by reference and must outlive the lister.
class Lister {
 public:
  Lister(Console& out, ListStyle style) : out_(out), style_(style) {}

  // CSV needs no heading per table, since the first cell of a row says whether it is a transponder
  // or a service.
  void transponder_heading() {
    if (style_ == ListStyle::csv) return;
    out_.line_end();
    out_.line("Transponder");
    // The widths and the left or right alignment are repeated in transponder(); change both or the
    // columns no longer line up.
    out_.line("  " + right("Nr", 4) + "  " + right("Sat", 3) + "  " + left("Satellit", 20) + "  " +
              right("Frequenz", 10) + "  " + left("Pol", 4) + "  " + right("Symbolrate", 10) + "  " +
              right("ONID", 5) + "  " + right("TSID", 5));
  }
  void transponder(const TransponderRow& t) {
    ++transponders_;
    if (style_ == ListStyle::csv) {
      // Nine cells of its own and five empty ones for the service columns make the 14 columns of
      // kImageCsvHeader.
      out_.line(csv_row({"Transponder", decimal(t.number), decimal(t.satellite), t.satellite_name,
                         decimal(t.frequency), t.polarisation, decimal(t.symbol_rate), decimal(t.onid),
                         decimal(t.tsid), "", "", "", "", ""}));
      return;
    }
    out_.line("  " + right(decimal(t.number), 4) + "  " + right(decimal(t.satellite), 3) + "  " +
              left(t.satellite_name, 20) + "  " + right(decimal(t.frequency), 10) + "  " + left(t.polarisation, 4) +
              "  " + right(decimal(t.symbol_rate), 10) + "  " + right(decimal(t.onid), 5) + "  " +
              right(decimal(t.tsid), 5));
  }

  void service_heading() {
    if (style_ == ListStyle::csv) return;
    out_.line_end();
    out_.line("Services");
    out_.line("  " + right("Nr", 4) + "  " + left("Liste", 5) + "  " + left("Typ", 11) + "  " + left("Name", 22) +
              "  " + right("Wert A", 6) + "  " + right("Wert B", 6));
  }
  void service(const ServiceRow& s) {
    ++services_;
    if (style_ == ListStyle::csv) {
      // The seven empty cells stand for the transponder columns Satellit to TSID: 2 + 7 + 5 = 14
      // cells. The type is the bare number here; only the table style adds its name.
      out_.line(csv_row({"Service", decimal(s.number), "", "", "", "", "", "", "", std::string(list_name(s.radio)),
                         decimal(s.type), s.name, decimal(s.value_a), decimal(s.value_b)}));
      return;
    }
    out_.line("  " + right(decimal(s.number), 4) + "  " + left(list_name(s.radio), 5) + "  " +
              left(type_text(s.type), 11) + "  " + left(s.name, 22) + "  " + right(decimal(s.value_a), 6) + "  " +
              right(decimal(s.value_b), 6));
  }

  void dbox_heading() {
    if (style_ == ListStyle::csv) return;
    out_.line_end();
    out_.line("Services");
    // 40 blanks are the width of the columns before the fields: 2+4 for Nr, 2+5 for Liste, 2+3 for
    // Typ and 2+20 for Name. That puts each "Feld" right above its byte numbers.
    std::string top = std::string(40, ' ');
    std::string names = "  " + right("Nr", 4) + "  " + left("Liste", 5) + "  " + right("Typ", 3) + "  " +
                        left("Name", 20);
    for (const std::string_view f : kDboxFieldNames) {
      top += "  " + right("Feld", 6);
      names += "  " + right(f, 6);
    }
    out_.line(top);
    out_.line(names);
  }
  void dbox_service(const DboxRow& d) {
    ++services_;
    if (style_ == ListStyle::csv) {
      std::vector<std::string> cells = {"Service", decimal(d.number), std::string(d.list), decimal(d.type), d.name};
      for (const std::uint16_t v : d.fields) cells.push_back(decimal(v));
      out_.line(csv_row(cells));
      return;
    }
    std::string s = "  " + right(decimal(d.number), 4) + "  " + left(d.list, 5) + "  " + right(decimal(d.type), 3) +
                    "  " + left(d.name, 20);
    for (const std::uint16_t v : d.fields) s += "  " + right(decimal(v), 6);
    out_.line(s);
  }

  void csv_header(std::string_view header) {
    if (style_ == ListStyle::csv) out_.line(header);
  }
  // Formats without a transponder table pass false, so that the line does not claim "0
  // Transponder" for them.
  void summary(bool with_transponders) {
    if (style_ == ListStyle::csv) return;
    out_.line_end();
    std::string s;
    if (with_transponders) s = decimal(transponders_) + " Transponder, ";
    out_.line(s + decimal(services_) + " Services");
  }

 private:
  Console& out_;
  ListStyle style_;
  std::uint64_t transponders_ = 0;
  std::uint64_t services_ = 0;
};

// ---- Reading the tables -------------------------------------------------------

// One pass over a table: the file from its start, the records handed to `take`.
bool table_pass(RegularFile& file, const Table& table, std::uint64_t records, const RecordRun::Take& take) {
  // An empty table is a success and leaves the file untouched.
  if (records == 0) return true;
  // Recognition or the pass before has already read from the file, so each pass has to start again
  // at offset 0, from which table.first is counted.
  if (!file.rewind()) return false;
  RecordRun run(table.first, table.record_size, records, take);
  const std::span<const std::uint8_t> first = file.next();
  // Only an error that yields no bytes at all fails here. If some bytes arrived, they go to scan,
  // whose result then decides.
  if (file.read_failed() && first.empty()) return false;
  return scan(file, first, {&run});
}

// What list_image needs to know of one format: where the two tables lie, how many records to visit
// at most, and how to decode them. An empty `transponder` function means that the format has no
// transponder table. `lists` carries state from one service record to the next, so a set of tables
// serves for one listing.
struct ImageTables {
  Table transponders;
  std::uint64_t transponder_count;
  // Decode a record (index 0-based); false ends the table.
  std::function<bool(std::size_t, std::span<const std::uint8_t>, TransponderRow&)> transponder;
  // The service table, its records in use at most, in the lists its walk gives.
  const ServiceTable* services;
  std::uint64_t service_count;
  ListWalk lists;
};

// A service record as `brovik list` shows it; false where the table ends.
bool service_row(const ServiceTable& table, ListWalk& lists, std::span<const std::uint8_t> r, ServiceRow& row) {
  const ServiceRecord record = read_record(table, r);
  // Checked before the list walk is advanced, so the ending slot does not count as a service.
  // Tables that end in another way list a record of this type like the rest.
  if (table.end == TableEnd::empty_slot && record.type == otv::kServiceEmpty) return false;
  row.type = record.type;
  // The walk depends on the records before, so it has to be called exactly once per record and in
  // table order. A result other than radio is shown as TV.
  row.radio = lists.next(record.type) == ServiceList::radio;
  row.name = shown_name(record.name);
  row.value_a = record.value_a;
  row.value_b = record.value_b;
  return true;
}

// On false the row is only partly filled, and the caller drops it.
bool otv_transponder(std::span<const std::uint8_t> r, TransponderRow& t) {
  t.satellite = r[otv::kTpSatelliteCodeField];
  if (t.satellite == 0) return false;  // satellite code 0 ends the table
  t.satellite_name = otv_satellite_name(t.satellite);
  t.onid = be16_of(r, otv::kTpOnidField);
  t.tsid = be16_of(r, otv::kTpTsidField);
  t.frequency = bcd8(r, otv::kTpFrequencyField);
  t.symbol_rate = bcd8(r, otv::kTpSymbolRateField);
  t.polarisation = polarisation(r[otv::kTpPolarisationField], otv::kPolarisationHorizontal, otv::kPolarisationVertical);
  return true;
}

// The tables of a file whose service table has fixed slots or fills the
// file: every slot, until the table's end.
ImageTables slot_tables(const Table& transponders, ServiceFormat format, std::uint64_t service_count) {
  // Keep this a reference: the result stores the address, and a local copy would leave that
  // pointer dangling on return.
  const ServiceTable& services = service_table(format);
  // The transponder decoder stays empty here. otv_tables and v71_tables set their own afterwards;
  // export_tables leaves it so, and its listing then has services only.
  return {transponders, transponders.slots, {}, &services, service_count, ListWalk(services.lists, 0)};
}

// Only for a recognition of kind OTV, since the service format is dereferenced without a test.
ImageTables otv_tables(const Recognition& what) {
  const ImageShape shape = otv_shape(what.form);
  ImageTables t = slot_tables(shape.transponders, *service_format(what), shape.services.slots);
  t.transponder = [](std::size_t, std::span<const std::uint8_t> r, TransponderRow& row) { return otv_transponder(r, row); };
  return t;
}

// The PID reader takes records 1 to T and 1 to M, services 1 to N as the TV list.
ImageTables pid_tables(std::span<const std::uint8_t> head) {
  const auto count = [&head](std::size_t at) -> std::uint16_t {
    // A head too short to hold both bytes of the count gives 0, so a cut file lists an empty table
    // and nothing is read past the span.
    return head.size() >= at + 2 ? be16(head[at], head[at + 1]) : 0;
  };
  // The stored count is limited to the slots the format has; otherwise a too large count would
  // make the pass run on into the bytes after the table. The service count below is limited in the
  // same way.
  const std::uint64_t t_count = std::min<std::uint64_t>(count(pid::kTransponderCountOffset), pid::kTransponderSlots);
  const ServiceTable& services = service_table(ServiceFormat::pid);
  const std::uint64_t m_count = std::min<std::uint64_t>(count(services.counts.services), services.slots);
  const ImageShape shape = pid_shape();
  ImageTables t{shape.transponders, t_count, {}, &services, m_count, ListWalk(services.lists, count(services.counts.tv))};
  // Never returns false: the length of this table comes from the count alone, and a record with
  // satellite index 0 is listed like any other. Frequency and symbol rate are plain big-endian
  // numbers here, not BCD.
  t.transponder = [](std::size_t, std::span<const std::uint8_t> r, TransponderRow& row) {
    row.satellite = r[pid::kTpSatelliteIndexField];
    row.satellite_name = pid_satellite_name(row.satellite);
    row.tsid = be16_of(r, pid::kTpTsidField);
    row.onid = be16_of(r, pid::kTpOnidField);
    row.frequency = be32(r, pid::kTpFrequencyField);
    row.symbol_rate = be32(r, pid::kTpSymbolRateField);
    row.polarisation =
        polarisation(r[pid::kTpPolarisationField], pid::kPolarisationHorizontal, pid::kPolarisationVertical);
    return true;
  };
  return t;
}

// A v7.1 transponder slot carries the OTV record's bytes +10..+35 from its
// offset 14 on, after the two zero pairs it inserts.
constexpr std::size_t kV71SlotShift = 2 * v71::kTpSlotGapSize;

ImageTables v71_tables() {
  const ImageShape shape = v71_shape();
  ImageTables t = slot_tables(shape.transponders, ServiceFormat::v71, shape.services.slots);
  t.transponder = [](std::size_t, std::span<const std::uint8_t> r, TransponderRow& row) {
    // The first test decides the end of the table, as in the OTV image: a zero here stops the
    // listing, and slots after it are not looked at.
    row.satellite = r[v71::kTpSlotHeadField];
    if (row.satellite == 0) return false;
    row.satellite_name = otv_satellite_name(row.satellite);
    row.onid = be16_of(r, v71::kTpSlotOnidField);
    row.tsid = be16_of(r, v71::kTpSlotTsidField);
    // The fields inside the carried-over part use their OTV offset plus the shift: what is at +10
    // in the OTV record is at 14 here, a shift of 4. ONID and TSID have slot offsets of their own
    // and must not be shifted.
    row.frequency = bcd8(r, otv::kTpFrequencyField + kV71SlotShift);
    row.symbol_rate = bcd8(r, otv::kTpSymbolRateField + kV71SlotShift);
    row.polarisation = polarisation(r[otv::kTpPolarisationField + kV71SlotShift], otv::kPolarisationHorizontal,
                                    otv::kPolarisationVertical);
    return true;
  };
  return t;
}

// The export stores no number of slots that is used here; the count follows from the file size.
// The division drops an incomplete record at the end. The size must not be below the table's first
// offset, because the subtraction is unsigned and would wrap to a huge count.
ImageTables export_tables(std::uint64_t size) {
  const ServiceTable& services = service_table(ServiceFormat::dbox_export);
  return slot_tables({}, ServiceFormat::dbox_export,
                     (size - static_cast<std::uint64_t>(services.first)) / static_cast<std::uint64_t>(services.record_size));
}

// Makes one pass per table, so transponders are written before services wherever the two lie in
// the file. Rows go out as they are read; after a read error the ones already written remain and
// the summary is left out. The tables come by value because the list walk inside is used up.
bool list_image(RegularFile& file, Lister& lister, ImageTables tables) {
  lister.csv_header(kImageCsvHeader);
  if (tables.transponder) {
    lister.transponder_heading();
    const bool ok = table_pass(file, tables.transponders, tables.transponder_count,
                               [&](std::size_t index, std::span<const std::uint8_t> r) {
                                 TransponderRow row;
                                 row.number = index + 1;
                                 // False ends the table before the row is written, so the ending
                                 // slot is neither shown nor counted.
                                 if (!tables.transponder(index, r, row)) return false;
                                 lister.transponder(row);
                                 return true;
                               });
    if (!ok) return false;
  }
  lister.service_heading();
  const Table services = {static_cast<std::uint64_t>(tables.services->first),
                           static_cast<std::size_t>(tables.services->record_size), tables.service_count};
  const bool ok = table_pass(file, services, tables.service_count,
                             [&](std::size_t index, std::span<const std::uint8_t> r) {
                               ServiceRow row;
                               row.number = index + 1;
                               if (!service_row(*tables.services, tables.lists, r, row)) return false;
                               lister.service(row);
                               return true;
                             });
  if (!ok) return false;
  lister.summary(static_cast<bool>(tables.transponder));
  return true;
}

// The dbox list: every 64-byte record, in the list where the export puts it.
bool list_dbox(RegularFile& file, Lister& lister) {
  lister.csv_header(kDboxCsvHeader);
  lister.dbox_heading();
  const ServiceTable& table = service_table(ServiceFormat::dbox_list);
  ListWalk lists(table.lists, 0);
  // Same order as the column names: bytes 5-6 first, 63-64 last.
  static constexpr std::array<std::int32_t, 5> kFields = {dbox::kValueBOffset, dbox::kNumber1Offset, dbox::kNumber2Offset,
                                                          dbox::kNumber3Offset, dbox::kNumber4Offset};
  // Whole records only: 200 bytes would give 200 / 64 = 3. The slot number 0 in the table has no
  // effect, as table_pass goes by the record count it is given.
  const bool ok = table_pass(file, {0, dbox::kRecordSize, 0}, file.size() / dbox::kRecordSize,
                             [&](std::size_t index, std::span<const std::uint8_t> r) {
                               const ServiceRecord record = read_record(table, r);
                               DboxRow row;
                               row.number = index + 1;
                               row.type = record.type;
                               // Called for records of neither list too, so that the walk sees the
                               // whole table; those get "-" and are still listed.
                               const ServiceList list = lists.next(record.type);
                               row.list = list == ServiceList::none ? "-" : list_name(list == ServiceList::radio);
                               row.name = shown_name(record.name);
                               for (std::size_t k = 0; k < kFields.size(); ++k)
                                 row.fields[k] = be16_of(r, static_cast<std::size_t>(kFields[k]));
                               lister.dbox_service(row);
                               return true;
                             });
  if (!ok) return false;
  lister.summary(false);
  return true;
}

std::string format_name(const Recognition& what) {
  switch (what.kind) {
    case Kind::otv:
      switch (what.form) {
        case OtvForm::standard: return "OTV-bin, Standard-Layout";
        // The umlaut is a single Latin-1 byte. The escape ends by itself because "t" is no hex
        // digit, so the literal need not be split.
        case OtvForm::later: return "OTV-bin, sp\xE4tes Layout";
        case OtvForm::conax_sx: return "OTV-bin, Conax- / SX-Layout";
        case OtvForm::conax_standard: return "OTV-bin, Conax-Variante des Standard-Layouts";
      }
      break;
    case Kind::pid: return "PID-bin";
    case Kind::v71: return "v7.1-Image";
    case Kind::dbox_list: return "dbox-Serviceliste";
    case Kind::dbox_export: return "dbox-Export";
    // Needs template_kind to be set whenever the kind is template_file.
    case Kind::template_file: return std::string(template_text(*what.template_kind));
    case Kind::unknown: break;
  }
  return "";
}

}  // namespace

// Opens the file, settles its format, then reads it again from the start for each table. `name` is
// the path to open and to print in the title line; `shown_name_text` serves the error messages
// only. The return value is the exit status of the command: unreadable for open and read errors,
// faulty for an unknown format, fine otherwise.
int list_file(Console& out, const std::string& name, std::string_view shown_name_text, ListStyle style) {
  const std::string prefix = "brovik list: " + std::string(shown_name_text) + ": ";
  RegularFile file;
  if (const OpenError e = file.open(name); e != OpenError::none) {
    out.error_line(prefix + "nicht gelesen: " + std::string(open_error_text(e)));
    return kExitUnreadable;
  }
  std::span<const std::uint8_t> first = file.next();
  Recognition what = recognise(first, file.size());
  // The head the PID tables need; the first chunk holds it.
  std::array<std::uint8_t, pid::kServiceTableOffset> head{};
  std::copy_n(first.begin(), std::min(first.size(), head.size()), head.begin());
  // The number of head bytes that really came from the file. The rest of the array is zero
  // filling, which pid_tables must not take for content.
  const std::size_t head_size = std::min(first.size(), head.size());

  bool ok = !file.read_failed();
  // The first chunk cannot settle this format, so the type byte of the records is tested through
  // the whole file before anything is printed. The verdict may change `what`, which is why the
  // kind is looked at again below.
  if (ok && what.kind == Kind::dbox_list) {
    dbox::RecordTest test;
    RecordRun run(0, dbox::kRecordSize, file.size() / dbox::kRecordSize,
                  [&test](std::size_t, std::span<const std::uint8_t> r) { return test.take(r[dbox::kTypeOffset]); });
    ok = scan(file, first, {&run});
    if (ok) take_record_verdict(what, test.verdict());
  }
  if (!ok) {
    out.error_line(prefix + "nicht gelesen: Lesefehler");
    return kExitUnreadable;
  }
  take_template_name(what, name);
  // The file could be read, so this is the status for a faulty file and not the one for an
  // unreadable file.
  if (what.kind == Kind::unknown) {
    out.error_line(prefix + "unbekanntes Format (" + what.reason + ")");
    return kExitFaulty;
  }

  // Nothing has gone to standard output up to here, so a file refused above leaves it empty.
  Lister lister(out, style);
  if (what.kind == Kind::template_file) {
    // A template has neither: its line says so; as CSV, the header alone.
    lister.csv_header(kImageCsvHeader);
    if (style == ListStyle::table) {
      out.path(name);
      out.line(": " + format_name(what) + " - keine Transponder, keine Services");
    }
    return kExitFine;
  }
  // CSV gets no title line; its first line has to be the column header.
  if (style == ListStyle::table) {
    out.path(name);
    out.line(": " + format_name(what));
  }
  switch (what.kind) {
    case Kind::otv: ok = list_image(file, lister, otv_tables(what)); break;
    case Kind::pid: ok = list_image(file, lister, pid_tables(std::span(head.data(), head_size))); break;
    case Kind::v71: ok = list_image(file, lister, v71_tables()); break;
    case Kind::dbox_export: ok = list_image(file, lister, export_tables(file.size())); break;
    case Kind::dbox_list: ok = list_dbox(file, lister); break;
    // Both kinds have returned above; they are named so that the switch covers the whole
    // enumeration.
    case Kind::template_file:
    case Kind::unknown: break;
  }
  // The error came in the middle of the listing, so standard output may already hold part of it;
  // the exit status tells the caller that it is not complete.
  if (!ok) {
    out.error_line(prefix + "Lesefehler");
    return kExitUnreadable;
  }
  return kExitFine;
}

}  // namespace brovik::inspect
