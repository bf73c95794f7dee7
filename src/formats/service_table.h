// SPDX-License-Identifier: GPL-3.0-or-later
// The service table of every format Brovik reads, as plain data: where its
// records lie, how one record reads (type, name, values, flags, number) and
// writes back, how the services fall into the TV and the radio list, where
// the counts are, and which numbers the layout gives its records itself.
// `brovik list` and the edit model read the services through these.
//
// The formats and forms:
// - OTV-bin in the standard and the later layout: 2,000 records of 32
//   bytes from offset 16, the first of type 0 ends the table; lists by the
//   type byte (2 radio, any other TV); the counts in the count block.
// - OTV-bin in the Conax / SX layout of the re-targeting reader: the same
//   records from offset 48, each numbered with the running number that
//   reader writes (running_number_after).
// - OTV-bin in the Conax variant of the standard layout (the PID builder's):
//   the standard records, their numbers as the file has them (zero).
// - PID-bin: 2,000 records of 52 bytes from offset 8,040, the service count
//   M names the records in use, the first N (the TV list count) are the TV
//   list; the type is the low four bits of the type byte, the flags the
//   high four.
// - the v7.1 image: 2,000 slots of 32 bytes from offset 16, rearranged
//   (value A at +2, the name at +4, the type at +27, value B at +28, the
//   flags at +31); the first of type 0 ends the table; lists by type.
// - the dbox list: 64-byte records from the first byte to the end of the
//   file; lists by the rule of its export (ListWalk); value B is fields 5-6,
//   which the export takes as value B.
// - the export of a dbox list (tmp.dvb): OTV records after a 16-byte
//   header, every one of them a service; lists by type.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "formats/check_plans.h"

namespace brovik {

enum class ServiceFormat : std::uint8_t {
  otv_standard,
  otv_later,
  otv_conax_sx,
  otv_conax_standard,
  pid,
  v71,
  dbox_list,
  dbox_export,
};

enum class ServiceList : std::uint8_t { tv, radio, none };

inline constexpr std::int32_t kNoField = -1;

// Where a record's fields lie, from the record's first byte; kNoField where
// the format has no such field.
struct ServiceFields {
  std::int32_t type = kNoField;
  std::uint8_t type_mask = 0xFF;  // the type's bits of the type byte
  std::int32_t name = kNoField;
  std::int32_t name_size = 0;
  std::int32_t value_a = kNoField;  // 2 bytes, big-endian
  std::int32_t value_b = kNoField;  // 2 bytes, big-endian
  std::int32_t flags = kNoField;    // the flags byte (PID-bin: the type byte, shifted)
  std::uint8_t flags_shift = 0;     // PID-bin: 4, the flags are the type byte's high four bits
  std::int32_t number = kNoField;   // 2 bytes, big-endian: the service number
};

enum class ListRule : std::uint8_t {
  by_type,      // type 2 radio, any other TV
  by_tv_count,  // the first N records TV, the others radio
  dbox_export,  // types 1 and 4 TV, 2 radio, any other the list of the record before (none before the first)
};

enum class TableEnd : std::uint8_t {
  empty_slot,     // the first record of type 0 ends the table
  service_count,  // the service count names the records in use (at most the slots)
  file_end,       // every whole record of the file
};

enum class Numbering : std::uint8_t {
  carried,        // a record's number is part of its bytes
  conax_running,  // every slot numbered afresh by running_number_after
};

// Absolute offsets of the 16-bit big-endian counts; -1 where there is none.
struct CountFields {
  std::int64_t services = -1;
  std::int64_t tv = -1;
  std::int64_t radio = -1;
  std::int64_t bouquets = -1;
};

struct ServiceTable {
  ServiceFormat format = ServiceFormat::otv_standard;
  std::int64_t first = 0;     // offset of the first record
  std::int32_t record_size = 0;
  std::int32_t slots = 0;     // records of the table; 0: as many as the file holds
  ServiceFields fields;
  ListRule lists = ListRule::by_type;
  TableEnd end = TableEnd::empty_slot;
  Numbering numbering = Numbering::carried;
  CountFields counts;
  bool names_bouquets = false;  // the count block always names bouquets (v7.1)
  bool has_checks = false;
  CheckPlans checks;
};

const ServiceTable& service_table(ServiceFormat format);

// The name of a service type: "leer", "TV", "Radio", "Videotext", "NVOD"
// for 0 to 4; empty for any other.
std::string_view service_type_name(std::uint8_t type);

// ---- Records -----------------------------------------------------------------

// One record read.
struct ServiceRecord {
  std::uint8_t type = 0;
  std::span<const std::uint8_t> name;  // the whole name field
  std::uint16_t value_a = 0;
  std::uint16_t value_b = 0;
  std::uint8_t flags = 0;
  std::uint16_t number = 0;
};

// `record` holds record_size bytes.
ServiceRecord read_record(const ServiceTable& table, std::span<const std::uint8_t> record);

// A name field is its text and, after it, the padding: the run of blanks or
// of zero bytes that ends the field. A field without one pads with zero
// bytes.
struct NameParts {
  std::size_t text_size = 0;
  std::uint8_t pad = 0x00;
};
NameParts name_parts(std::span<const std::uint8_t> field);
// Writes `text` (at most the field's size) into the field, padded with `pad`.
void write_name(std::span<std::uint8_t> field, std::string_view text, std::uint8_t pad);

// ---- The table in a file ----------------------------------------------------------

// The records in use in the file, as its table end says (a record cut off
// by the file's end is not one).
std::uint32_t used_records(const ServiceTable& table, std::span<const std::uint8_t> file);

// The count at `offset`; 0 where the file ends before it.
std::uint16_t read_count(std::span<const std::uint8_t> file, std::int64_t offset);

// The lists, record by record in file order. `tv_count` is the TV list
// count (ListRule::by_tv_count only).
class ListWalk {
 public:
  ListWalk(ListRule rule, std::uint32_t tv_count) : rule_(rule), tv_count_(tv_count) {}
  ServiceList next(std::uint8_t type);

 private:
  ListRule rule_;
  std::uint32_t tv_count_;
  std::uint32_t index_ = 0;
  ServiceList current_ = ServiceList::none;
};

// The running number of the record after one with number `n` and type
// `type`, as the re-targeting reader numbers the Conax / SX records: n + 1,
// but 1 after a radio record (type 2) and 0 after an empty one (type 0).
// The first record has number 1.
std::uint16_t running_number_after(std::uint16_t n, std::uint8_t type);
inline constexpr std::uint16_t kFirstRunningNumber = 1;

// Numbers every slot of the table afresh when the layout numbers its
// records (Numbering::conax_running); nothing otherwise.
void number_records(const ServiceTable& table, std::span<std::uint8_t> file);

// Stores the three counts where the format has them.
void store_counts(const ServiceTable& table, std::span<std::uint8_t> file, std::uint16_t services,
                  std::uint16_t tv, std::uint16_t radio);

// Computes both checks as the format's check stages compute them on the
// image with its check slots zero, and stores them (WordCheck first).
void store_checks(const ServiceTable& table, std::span<std::uint8_t> file);

}  // namespace brovik
