// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/dbox_to_otv/dbox_export.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "console/line_text.h"
#include "convert/dbox_to_otv/dbox_counts.h"
#include "convert/dbox_to_otv/dvb_file.h"
#include "formats/dbox_layout.h"
#include "formats/otv_layout.h"
#include "io/coding.h"

namespace brovik {

namespace {

using Record = std::array<std::uint8_t, dbox::kRecordSize>;
using OutRecord = std::array<std::uint8_t, otv::kServiceRecordSize>;

// The numbers shown after the name, in the order they are shown.
constexpr std::array<std::int32_t, 4> kShownNumberFields = {dbox::kNumber1Field, dbox::kNumber2Field,
                                                            dbox::kNumber3Field, dbox::kNumber4Field};
// The indent that begins every console line of the listing.
constexpr std::string_view kIndent = "    ";
constexpr std::string_view kNumberSeparator = ", ";
// The longest shown number, "-32768".
constexpr std::size_t kNumberWidth = 6;

// Field n (1-based) of a record.
std::uint8_t field(const Record& record, std::int32_t n) { return record[static_cast<std::size_t>(n - 1)]; }

// The big-endian number in fields n and n + 1, as a signed 16-bit value.
std::int16_t number_at(const Record& record, std::int32_t n) {
  return static_cast<std::int16_t>(load_be16(&record[static_cast<std::size_t>(n - 1)]));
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

// Reads the next whole record, moving file_pos on by a record. False when
// fewer than a record's bytes are left, or when a read failed: a partial
// record is never handled.
bool read_record(RunState& run, ByteStream& in, std::int64_t size, Record& record) {
  // file_pos is the position of the next byte.
  if (in.status() != kStreamOk || size - run.file_pos < dbox::kRecordSize - 1) return false;
  run.file_pos += dbox::kRecordSize;
  return in.read_range(record) == record.size();
}

// The OTV service record of an exported service.
void write_service_record(ByteStream& out, const Record& record) {
  OutRecord service{};
  service[otv::kServiceTypeField] = field(record, dbox::kTypeField);
  std::copy_n(&record[dbox::kNameField - 1], dbox::kNameSize, &service[otv::kServiceNameField]);
  service[otv::kServiceValueBField] = field(record, dbox::kValueBHighField);
  service[otv::kServiceValueBField + 1] = field(record, dbox::kValueBLowField);
  out.write_range(service);
}

// The console line of an exported service: the name bytes as the console
// shows them, then the four numbers, each after ", "; the next line begins
// with the indent. The line before its line end goes to the console in one
// piece.
void list_service(Console& console, const Record& record) {
  static_assert(dbox::kNameSize + kShownNumberFields.size() * (kNumberSeparator.size() + kNumberWidth) <=
                ListingLine::kCapacity);
  ListingLine line;
  line.raw(&record[dbox::kNameField - 1], dbox::kNameSize);
  for (const std::int32_t n : kShownNumberFields) line.text(kNumberSeparator).number(number_at(record, n));
  console.text(line.view());
  console.line_end();
  console.text(kIndent);
}

void count_by_type(Tally& tally, std::uint8_t type) {
  if (type == dbox::kTypeTv) ++tally.count(DboxCount::tv);
  if (type == dbox::kTypeRadio) ++tally.count(DboxCount::radio);
  if (type == dbox::kTypeNvod) ++tally.count(DboxCount::nvod);
}

void walk_records(RunState& run, Console& console, StageFiles& files, Walk walk) {
  run.file_pos = 1;
  bool selected = false;
  bool first_record = true;
  Record record{};
  const std::int64_t size = files.in().size();  // -1 when the input failed
  while (read_record(run, files.in(), size, record)) {
    // The header comes with the list's first whole record: a list without
    // one gives an empty output.
    if (walk == Walk::tv_and_nvod && first_record) files.out().write_range(dbox::kHeader);
    first_record = false;
    const std::uint8_t type = field(record, dbox::kTypeField);
    selected = selection_after(walk, type, selected);
    if (!selected) continue;
    ++run.tally.count(DboxCount::services);
    write_service_record(files.out(), record);
    list_service(console, record);
    count_by_type(run.tally, type);
  }
}

}  // namespace

StageStatus export_dbox_services(RunState& run, Console& console, const std::string& input, const std::string& output) {
  for (const DboxCount c : {DboxCount::tv, DboxCount::radio, DboxCount::nvod, DboxCount::services})
    run.tally.count(c) = 0;

  StageFiles files;
  if (const StageStatus s = files.open(input, output); s != StageStatus::ok) return s;

  console.line_end();
  console.text(kIndent);
  walk_records(run, console, files, Walk::tv_and_nvod);

  // A failed read ends the stage.
  if (!files.in().read_failed()) {
    files.rewind_input();
    console.text(kIndent);
    walk_records(run, console, files, Walk::radio);
  }

  return files.close();
}

}  // namespace brovik
