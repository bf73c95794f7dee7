// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/dbox_to_otv/dbox_export.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/line_text.h"
#include "convert/dbox_to_otv/dbox_counts.h"
#include "formats/dbox_layout.h"
#include "formats/dbox_source_rules.h"
#include "formats/otv_layout.h"
#include "io/coding.h"
#include "run/source_kind.h"

namespace brovik {

namespace {

using Record = std::array<std::uint8_t, dbox::kRecordSize>;
using OutRecord = std::array<std::uint8_t, otv::kServiceRecordSize>;

// The numbers shown after the name, in the order they are shown.
constexpr std::array<std::int32_t, 4> kShownNumbers = {dbox::kNumber1Offset, dbox::kNumber2Offset, dbox::kNumber3Offset,
                                                       dbox::kNumber4Offset};
// The indent that begins every console line of the listing.
constexpr std::string_view kIndent = "    ";
constexpr std::string_view kNumberSeparator = ", ";
// The longest shown number, "-32768".
constexpr std::size_t kNumberWidth = 6;

// The byte of a record at an offset.
std::uint8_t field(const Record& record, std::int32_t offset) { return record[static_cast<std::size_t>(offset)]; }

// The big-endian number at an offset of a record, as a signed 16-bit value.
std::int16_t number_at(const Record& record, std::int32_t offset) {
  return static_cast<std::int16_t>(load_be16(&record[static_cast<std::size_t>(offset)]));
}

// Walk 1 takes the TV and NVOD services, walk 2 the radio services.
enum class Walk { tv_and_nvod, radio };

bool is_tv_or_nvod(std::uint8_t type) { return type == dbox::kTypeTv || type == dbox::kTypeNvod; }

// The selection after a record's type byte: a type the walk takes selects
// the record, a type the other walk takes deselects it, and any other type
// leaves the selection of the record before.
bool selection_after(Walk walk, std::uint8_t type, bool selected_before) {
  const bool wanted = walk == Walk::tv_and_nvod ? is_tv_or_nvod(type) : type == dbox::kTypeRadio;
  const bool unwanted = walk == Walk::tv_and_nvod ? type == dbox::kTypeRadio : is_tv_or_nvod(type);
  if (wanted) return true;
  if (unwanted) return false;
  return selected_before;
}

// Reads the next whole record, at offset `next` of an input of `size`
// bytes, and moves `next` on by a record. False when fewer than a record's
// bytes are left, or when a read failed: a partial record is never handled.
bool read_record(ByteStream& in, std::int64_t size, std::int64_t& next, Record& record) {
  if (in.status() != kStreamOk || size - next < dbox::kRecordSize) return false;
  next += dbox::kRecordSize;
  return in.read_range(record) == record.size();
}

// The OTV service record of an exported service.
void write_service_record(ByteStream& out, const Record& record) {
  OutRecord service{};
  service[otv::kServiceTypeField] = field(record, dbox::kTypeOffset);
  std::copy_n(&record[dbox::kNameOffset], dbox::kNameSize, &service[otv::kServiceNameField]);
  service[otv::kServiceValueBField] = field(record, dbox::kValueBOffset);
  service[otv::kServiceValueBField + 1] = field(record, dbox::kValueBOffset + 1);
  out.write_range(service);
}

// The console line of an exported service: the name bytes as the console
// shows them, then the four numbers, each after ", "; the next line begins
// with the indent. The line before its line end goes to the console in one
// piece.
void list_service(Console& console, const Record& record) {
  static_assert(dbox::kNameSize + kShownNumbers.size() * (kNumberSeparator.size() + kNumberWidth) <=
                ListingLine::kCapacity);
  ListingLine line;
  line.raw(&record[dbox::kNameOffset], dbox::kNameSize);
  for (const std::int32_t at : kShownNumbers) line.text(kNumberSeparator).number(number_at(record, at));
  console.text(line.view());
  console.line_end();
  console.text(kIndent);
}

void count_by_type(Tally& tally, std::uint8_t type) {
  if (type == dbox::kTypeTv) ++tally.count(DboxCount::tv);
  if (type == dbox::kTypeRadio) ++tally.count(DboxCount::radio);
  if (type == dbox::kTypeNvod) ++tally.count(DboxCount::nvod);
}

void walk_records(RunResults& run, Console& console, StageFiles& files, Walk walk) {
  bool selected = false;
  bool first_record = true;
  Record record{};
  const std::int64_t size = files.in().size();  // -1 when the input failed
  std::int64_t next = 0;                        // the offset of the next record
  while (read_record(files.in(), size, next, record)) {
    // The header comes with the list's first whole record: a list without
    // one gives an empty output.
    if (walk == Walk::tv_and_nvod && first_record) files.out().write_range(dbox::kExportHeader);
    first_record = false;
    const std::uint8_t type = field(record, dbox::kTypeOffset);
    selected = selection_after(walk, type, selected);
    if (!selected) continue;
    ++run.tally.count(DboxCount::services);
    write_service_record(files.out(), record);
    list_service(console, record);
    count_by_type(run.tally, type);
  }
}

}  // namespace

void start_dbox_export(RunResults& results) {
  clear_source_verdict(results);
  for (const DboxCount c : {DboxCount::tv, DboxCount::radio, DboxCount::nvod, DboxCount::services})
    results.tally.count(c) = 0;
}

void export_dbox_services_stage(StageContext& stage) {
  RunResults& run = stage.results;
  Console& console = stage.console;
  StageFiles& files = stage.files;

  // The source's tests, before anything is listed or written.
  const std::int64_t size = files.in().size();
  const FileKind kind = dbox_source_needs_recognition(size) ? recognise_stream(files.in()) : FileKind::unknown;
  std::optional<SourceFault> fault = dbox_source_fault(size, kind);
  std::string found;  // what the record test found
  if (!fault) {
    const std::optional<dbox::RecordVerdict> verdict = dbox_record_verdict(files.in());
    if (!verdict) return;  // a failed read: the stage's status says so
    if (!verdict->fits()) {
      fault = kDboxRecordFault;
      found = dbox_record_fault_line(*verdict);
    }
  }
  if (fault) {
    console.line_end();
    console.line(fault_line(*fault));
    if (!found.empty()) console.line(found);
    run.source_invalid = true;
    files.discard_output();
    return;
  }

  console.line_end();
  console.text(kIndent);
  walk_records(run, console, files, Walk::tv_and_nvod);

  // A failed read ends the stage.
  if (!files.in().read_failed()) {
    files.rewind_input();
    console.text(kIndent);
    walk_records(run, console, files, Walk::radio);
  }
}

}  // namespace brovik
