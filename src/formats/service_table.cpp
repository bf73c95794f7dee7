// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/service_table.h"

#include <algorithm>
#include <array>

#include "formats/dbox_layout.h"
#include "formats/image_checks.h"
#include "formats/otv_checks.h"
#include "formats/otv_layout.h"
#include "formats/pid_checks.h"
#include "formats/pid_layout.h"
#include "formats/v71_checks.h"
#include "formats/v71_layout.h"
#include "io/coding.h"

namespace brovik {

namespace {

// Describes the service table of each settings format as data: where the records start, which byte
// holds which field, what ends the table, which list a record goes to, and where counts and checks
// lie. Callers fetch a description by format and pass it, with the file's bytes, to the
// format-neutral functions below. Field offsets count from the start of a record, count offsets
// from the start of the file. When an image is changed, the records come first, then running
// numbers and counts, and the checks last, because they sum over bytes the other steps write.
constexpr ServiceFields kOtvFields = {
    otv::kServiceTypeField, 0xFF, otv::kServiceNameField, otv::kServiceNameSize, otv::kServiceValueAField,
    otv::kServiceValueBField, otv::kServiceFlagsField, 0, otv::kServiceNumberField};

// The OTV and v7.1 count blocks share one inner order, so only the block's start differs between
// them.
constexpr CountFields otv_counts(std::int64_t block) {
  return {block + otv::kCountServices, block + otv::kCountTvList, block + otv::kCountRadioList,
          block + otv::kCountBouquets};
}

// The four OTV forms share record size, fields and end rule. An insert after the header moves the
// first record: with the 32 bytes of the Conax / SX layout it starts at 48 instead of 16.
ServiceTable otv_table(ServiceFormat format, otv::Form form) {
  ServiceTable t;
  t.format = format;
  t.first = otv::kServiceTableOffset + otv::insert_size(form);
  t.record_size = otv::kServiceRecordSize;
  t.slots = otv::kServiceSlots;
  t.fields = kOtvFields;
  t.lists = ListRule::by_type;
  t.end = TableEnd::empty_slot;
  t.numbering = otv::numbered_services(form) ? Numbering::conax_running : Numbering::carried;
  t.counts = otv_counts(otv::count_block_of(form));
  t.has_checks = true;
  t.checks = otv::check_plans(form);
  return t;
}

ServiceTable pid_table() {
  ServiceTable t;
  t.format = ServiceFormat::pid;
  t.first = pid::kServiceTableOffset;
  t.record_size = pid::kServiceRecordSize;
  t.slots = pid::kServiceSlots;
  t.fields.type = pid::kSvcTypeField;
  t.fields.type_mask = 0x0F;  // the service type in the low four bits
  t.fields.name = pid::kSvcNameField;
  t.fields.name_size = pid::kSvcNameSize;
  t.fields.value_a = pid::kSvcValueAField;
  t.fields.value_b = pid::kSvcValueBField;
  t.fields.flags = pid::kSvcTypeField;  // (16 * flags + type) mod 256
  // Type and flags share one byte: 0x21 reads as type 1 through the mask and as flags 2 through
  // the shift.
  t.fields.flags_shift = 4;
  t.lists = ListRule::by_tv_count;
  t.end = TableEnd::service_count;
  // The -1 marks a count this format does not have; read_count gives 0 for it.
  t.counts = {pid::kServiceCountOffset, pid::kTvListCountOffset, pid::kRadioListCountOffset, -1};
  t.has_checks = true;
  t.checks = pid::kCheckPlans;
  return t;
}

ServiceTable v71_table() {
  ServiceTable t;
  t.format = ServiceFormat::v71;
  t.first = v71::kServiceTableOffset;
  t.record_size = v71::kServiceSlotSize;
  t.slots = v71::kServiceSlots;
  t.fields.type = v71::kSlotTypeField;
  t.fields.name = v71::kSlotNameField;
  t.fields.name_size = v71::kSlotNameSize;
  t.fields.value_a = v71::kSlotValueAField;
  t.fields.value_b = v71::kSlotTailField;                    // value B, a zero byte, the flags
  t.fields.flags = v71::kSlotTailField + 3;
  t.lists = ListRule::by_type;
  t.end = TableEnd::empty_slot;
  t.counts = otv_counts(v71::kCountBlockOffset);
  t.names_bouquets = true;  // always 9
  t.has_checks = true;
  t.checks = v71::kCheckPlans;
  return t;
}

ServiceTable dbox_list_table() {
  ServiceTable t;
  t.format = ServiceFormat::dbox_list;
  t.first = 0;
  t.record_size = dbox::kRecordSize;
  // Zero slots means no fixed limit: used_records then takes as many whole records as the file
  // holds.
  t.slots = 0;
  t.fields.type = dbox::kTypeOffset;
  t.fields.name = dbox::kNameOffset;
  t.fields.name_size = dbox::kNameSize;
  t.fields.value_b = dbox::kValueBOffset;  // fields 5-6, the export's value B
  t.lists = ListRule::dbox_export;
  t.end = TableEnd::file_end;
  return t;
}

ServiceTable dbox_export_table() {
  ServiceTable t;
  t.format = ServiceFormat::dbox_export;
  t.first = otv::kHeaderSize;
  t.record_size = otv::kServiceRecordSize;
  t.slots = 0;
  t.fields = kOtvFields;
  t.lists = ListRule::by_type;
  t.end = TableEnd::file_end;
  return t;
}

// Built once, on the first call. service_table uses the enum value as the index, so the rows must
// stay in the order of ServiceFormat.
const std::array<ServiceTable, 8>& tables() {
  static const std::array<ServiceTable, 8> all = {
      otv_table(ServiceFormat::otv_standard, otv::Form::standard),
      otv_table(ServiceFormat::otv_later, otv::Form::later),
      otv_table(ServiceFormat::otv_conax_sx, otv::Form::conax_sx),
      otv_table(ServiceFormat::otv_conax_standard, otv::Form::conax_standard),
      pid_table(),
      v71_table(),
      dbox_list_table(),
      dbox_export_table(),
  };
  return all;
}

bool has(std::int32_t field) { return field != kNoField; }

// Gives record k, counted from 0, or an empty span when the record would run past the end of the
// file.
std::span<const std::uint8_t> record_at(const ServiceTable& t, std::span<const std::uint8_t> file, std::int64_t k) {
  const auto at = static_cast<std::size_t>(t.first + k * t.record_size);
  if (at + static_cast<std::size_t>(t.record_size) > file.size()) return {};
  return file.subspan(at, static_cast<std::size_t>(t.record_size));
}

}  // namespace

const ServiceTable& service_table(ServiceFormat format) {
  const ServiceTable& t = tables()[static_cast<std::size_t>(format)];
  return t;
}

std::string_view service_type_name(std::uint8_t type) {
  static constexpr std::array<std::string_view, 5> kNames = {"leer", "TV", "Radio", "Videotext", "NVOD"};
  return type < kNames.size() ? kNames[type] : std::string_view();
}

// The record must span the table's whole record size, since the offsets are not tested here.
// Fields the format lacks keep their defaults.
ServiceRecord read_record(const ServiceTable& table, std::span<const std::uint8_t> record) {
  const ServiceFields& f = table.fields;
  ServiceRecord r;
  if (has(f.type)) r.type = record[static_cast<std::size_t>(f.type)] & f.type_mask;
  if (has(f.name)) r.name = record.subspan(static_cast<std::size_t>(f.name), static_cast<std::size_t>(f.name_size));
  if (has(f.value_a)) r.value_a = load_be16(record.data() + f.value_a);
  if (has(f.value_b)) r.value_b = load_be16(record.data() + f.value_b);
  if (has(f.flags)) r.flags = static_cast<std::uint8_t>(record[static_cast<std::size_t>(f.flags)] >> f.flags_shift);
  if (has(f.number)) r.number = load_be16(record.data() + f.number);
  return r;
}

// Splits a name field into text length and pad byte. Only a run of the very last byte's value is
// cut: "ARD" and two spaces gives 3 and 0x20, but "ARD", a space and two zero bytes gives 4 and
// 0x00, the space staying in the name.
NameParts name_parts(std::span<const std::uint8_t> field) {
  if (field.empty()) return {};
  const std::uint8_t last = field.back();
  // A name that fills the field shows no padding, so 0x00 is reported.
  if (last != 0x00 && last != 0x20) return {field.size(), 0x00};
  std::size_t n = field.size();
  while (n > 0 && field[n - 1] == last) --n;
  return {n, last};
}

// Text longer than the field is cut. Passing the pad that name_parts found keeps the field's style
// of padding.
void write_name(std::span<std::uint8_t> field, std::string_view text, std::uint8_t pad) {
  const std::size_t n = std::min(text.size(), field.size());
  std::copy_n(text.begin(), n, field.begin());
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), pad);
}

std::uint32_t used_records(const ServiceTable& table, std::span<const std::uint8_t> file) {
  // Whole records that fit behind the table's start. A full PID image has 112,042 - 8,040 =
  // 104,002 bytes there, which gives 2,000 records of 52 bytes; the two left over are the
  // WordCheck.
  const std::int64_t room = file.size() >= static_cast<std::size_t>(table.first)
                                ? (static_cast<std::int64_t>(file.size()) - table.first) / table.record_size
                                : 0;
  const std::int64_t slots = table.slots > 0 ? std::min<std::int64_t>(table.slots, room) : room;
  switch (table.end) {
    case TableEnd::empty_slot: {
      // The first empty record ends the table, even if used ones follow it.
      std::int64_t k = 0;
      while (k < slots && read_record(table, record_at(table, file, k)).type != otv::kServiceEmpty) ++k;
      return static_cast<std::uint32_t>(k);
    }
    case TableEnd::service_count:
      // The stored count is capped, so a count of 2,500 in a full PID image still gives 2,000.
      return static_cast<std::uint32_t>(std::min<std::int64_t>(read_count(file, table.counts.services), slots));
    case TableEnd::file_end: break;
  }
  return static_cast<std::uint32_t>(slots);
}

std::uint16_t read_count(std::span<const std::uint8_t> file, std::int64_t offset) {
  if (offset < 0 || static_cast<std::size_t>(offset) + 2 > file.size()) return 0;
  return load_be16(file.data() + offset);
}

// Keeps state between calls under two of the rules, so it must be called once per record, in file
// order from the first.
ServiceList ListWalk::next(std::uint8_t type) {
  switch (rule_) {
    case ListRule::by_type: return type == otv::kServiceRadio ? ServiceList::radio : ServiceList::tv;
    // The type plays no part here: with a TV count of 3, records 0 to 2 are TV and the rest radio.
    case ListRule::by_tv_count: return index_++ < tv_count_ ? ServiceList::tv : ServiceList::radio;
    case ListRule::dbox_export:
      // A record of another type stays in the list of the record before it.
      if (type == dbox::kTypeTv || type == dbox::kTypeNvod) current_ = ServiceList::tv;
      if (type == dbox::kTypeRadio) current_ = ServiceList::radio;
      return current_;
  }
  return ServiceList::none;
}

// Takes the number and type of the record just numbered. Starting at 1, the types TV, TV, radio,
// radio, empty, empty receive 1, 2, 3, 1, 1, 0.
std::uint16_t running_number_after(std::uint16_t n, std::uint8_t type) {
  if (type == otv::kServiceRadio) return 1;
  if (type == otv::kServiceEmpty) return 0;
  return static_cast<std::uint16_t>(n + 1);
}

void number_records(const ServiceTable& table, std::span<std::uint8_t> file) {
  if (table.numbering != Numbering::conax_running) return;
  std::uint16_t n = kFirstRunningNumber;
  // Runs over all slots, not just the used ones, so empty records get numbers too. The type bytes
  // must be final by then.
  for (std::int64_t k = 0; k < table.slots; ++k) {
    const auto at = static_cast<std::size_t>(table.first + k * table.record_size);
    if (at + static_cast<std::size_t>(table.record_size) > file.size()) break;
    store_be16(file.data() + at + table.fields.number, n);
    n = running_number_after(n, file[at + static_cast<std::size_t>(table.fields.type)]);
  }
}

void store_counts(const ServiceTable& table, std::span<std::uint8_t> file, std::uint16_t services,
                  std::uint16_t tv, std::uint16_t radio) {
  const auto put = [&file](std::int64_t offset, std::uint16_t v) {
    // A count that is absent or would lie past the end of the file is skipped silently.
    if (offset >= 0 && static_cast<std::size_t>(offset) + 2 <= file.size()) store_be16(file.data() + offset, v);
  };
  put(table.counts.services, services);
  put(table.counts.tv, tv);
  put(table.counts.radio, radio);
}

// The PID WordCheck includes the old value of its own word, so the result depends on what that
// word holds before the call.
void store_checks(const ServiceTable& table, std::span<std::uint8_t> file) {
  if (table.has_checks) store_image_checks(table.checks, file);
}

}  // namespace brovik
