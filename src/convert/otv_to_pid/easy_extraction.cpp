// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/otv_to_pid/easy_extraction.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/line_text.h"
#include "convert/otv_to_pid/astra_rule.h"
#include "convert/otv_to_pid/easy_counts.h"
#include "convert/otv_to_pid/source_faults.h"
#include "formats/otv_layout.h"
#include "formats/pid_layout.h"
#include "formats/satellites.h"
#include "io/coding.h"
#include "io/source_walk.h"
#include "run/source_size.h"

namespace brovik {

namespace {

// Each walk covers the standard OTV image, whatever the source's real size.
constexpr std::int32_t kWalkLength = otv::kStandardSize;

// The largest tables lie wholly inside the walk, so whole records are read.
static_assert(otv::kTransponderAreaOffset + otv::kTransponderRecordSize * (pid::kTransponderSlots + 1) <=
              otv::kCountBlockOffset);
constexpr std::int32_t kServiceWalkOffset = otv::kServiceTableOffset + otv::kServiceTypeField;  // 18
static_assert(kServiceWalkOffset + otv::kServiceRecordSize * pid::kServiceSlots <= kWalkLength);

// Offsets 16..23 of the PID header (the first bytes of the OTV service
// table) become zero.
constexpr std::int32_t kHeaderZeroFirstOffset = otv::kHeaderSize;

// The service walk: 32-byte steps from each record's type byte to byte +1
// of the next record.
constexpr int kStepType = 0;
constexpr int kStepName = otv::kServiceNameField - otv::kServiceTypeField;      // 1
constexpr int kStepValueA = otv::kServiceValueAField - otv::kServiceTypeField;  // 24
constexpr int kStepValueB = otv::kServiceValueBField - otv::kServiceTypeField;  // 26
constexpr int kStepFlags = otv::kServiceFlagsField - otv::kServiceTypeField;    // 29
// Values A and B follow each other in both service records.
constexpr std::size_t kSvcValuesSize = 4;
static_assert(kStepValueB == kStepValueA + 2 && pid::kSvcValueBField == pid::kSvcValueAField + 2);

constexpr std::string_view kListIndent = "       ";  // seven blanks before every listed entry
constexpr std::string_view kSeparator = ", ";
constexpr std::string_view kHorizontalText = "h, ";
constexpr std::string_view kVerticalText = "v, ";

using OtvTransponderRecord = std::array<std::uint8_t, otv::kTransponderRecordSize>;
// One step of the service walk: a record from its type byte on.
using ServiceStep = std::array<std::uint8_t, otv::kServiceRecordSize>;

void fail(RunState& run, Console& console, EasySourceFault fault) {
  console.line(fault_line(fault));
  run.source_invalid = true;
}

// The transponder table of the first walk.
class TransponderTable {
 public:
  TransponderTable(RunState& run, Console& console, ByteStream& out) : run_(run), console_(console), out_(out) {}

  // Reads the records up to the first with satellite code 0; false when a
  // 401st record was refused or a read failed.
  bool read(CountedWalk& walk) {
    OtvTransponderRecord record;
    for (;;) {
      walk.next_record(record);
      if (walk.failed()) return false;
      if (record[otv::kTpSatelliteCodeField] == 0) {
        end_of_table();
        return true;
      }
      if (records_ == pid::kTransponderSlots) {
        // The PID image has no room for another transponder.
        fail(run_, console_, EasySourceFault::too_many_transponders);
        return false;
      }
      convert(record);
      ++records_;
    }
  }
  bool astra() const { return astra_; }

 private:
  // One 20-byte PID record, listed as frequency, polarisation, symbol rate
  // and satellite.
  void convert(const OtvTransponderRecord& record) {
    // A code without a satellite of its own stands for "any satellite".
    const sat::Satellite* satellite = sat::satellite_of_code(record[otv::kTpSatelliteCodeField]);
    const std::uint8_t index = satellite != nullptr ? satellite->index : sat::kAnyIndex;
    const std::uint32_t frequency = load_bcd8(record.data() + otv::kTpFrequencyField);
    const std::uint32_t symbol_rate = load_bcd8(record.data() + otv::kTpSymbolRateField);

    line_.clear().text(kListIndent).number(frequency).text(kSeparator).number(symbol_rate).text(kSeparator);
    std::uint8_t polarisation = pid::kPolarisationHorizontal;
    if (record[otv::kTpPolarisationField] == otv::kPolarisationHorizontal) {
      line_.text(kHorizontalText);
    } else if (record[otv::kTpPolarisationField] == otv::kPolarisationVertical) {
      polarisation = pid::kPolarisationVertical;
      line_.text(kVerticalText);
    }
    line_.text(satellite != nullptr ? satellite->name : sat::kAnyListing).text(kSeparator);
    console_.line(line_.view());

    std::array<std::uint8_t, pid::kTransponderRecordSize> r{};  // the bytes between the fields stay 0
    std::copy_n(record.data() + otv::kTpTsidField, 2, r.data() + pid::kTpTsidField);
    std::copy_n(record.data() + otv::kTpOnidField, 2, r.data() + pid::kTpOnidField);
    store_be32(r.data() + pid::kTpFrequencyField, frequency);
    store_be32(r.data() + pid::kTpSymbolRateField, symbol_rate);
    r[pid::kTpPolarisationField] = polarisation;
    r[pid::kTpSatelliteIndexField] = index;
    out_.write_range(r);
    if (index == sat::kAstraIndex) astra_ = true;
  }

  // Pads the transponder table so that the count fields follow at their offset.
  void end_of_table() {
    const std::int32_t pad =
        pid::kServiceCountOffset - pid::kTransponderTableOffset - pid::kTransponderRecordSize * records_;
    if (pad < 1) return;
    console_.line_end();
    console_.line("   ende der Transponder-Liste");
    console_.line_end();
    console_.line("   bitte warten...");
    console_.line_end();
    console_.line("   Service-Liste:");
    console_.line_end();
    out_.put_zeros(pad);
  }

  RunState& run_;
  Console& console_;
  ByteStream& out_;
  std::int32_t records_ = 0;
  bool astra_ = false;
  ListingLine line_;  // the listing line being put together; one console call per line
};

// The PID header from the OTV source's header bytes: the length and model
// bytes of the PID image, zero from offset 16 on, the rest carried over.
std::array<std::uint8_t, pid::kHeaderSize> pid_header(const std::array<std::uint8_t, pid::kHeaderSize>& source) {
  std::array<std::uint8_t, pid::kHeaderSize> header{};
  std::copy_n(source.begin(), kHeaderZeroFirstOffset, header.begin());
  header[pid::kLengthOffset + 1] = pid::kLengthByte3;
  header[pid::kLengthOffset + 2] = pid::kLengthByte4;
  header[pid::kLengthLowOffset] = pid::kLengthLow;
  header[pid::kModelOffset] = pid::kModel;
  return header;
}

// The checks of the source header, in offset order: the first that fails
// ends the header after its offset.
struct HeaderCheck {
  std::int32_t offset;
  std::uint8_t value;
  EasySourceFault fault;
};
constexpr std::array<HeaderCheck, 2> kHeaderChecks = {{
    {otv::kSignature1Offset, otv::kSignature1, EasySourceFault::signature},
    {otv::kLengthLowOffset, otv::kLengthLowStandard, EasySourceFault::length_byte},
}};
static_assert(kHeaderChecks[0].offset < kHeaderChecks[1].offset && kHeaderChecks[1].offset < pid::kHeaderSize);

// The first walk's header; false when a check or a read failed.
bool header(RunState& run, Console& console, CountedWalk& walk, ByteStream& out) {
  std::array<std::uint8_t, pid::kHeaderSize> source;
  walk.next_record(source);
  if (walk.failed()) return false;
  const std::array<std::uint8_t, pid::kHeaderSize> header = pid_header(source);
  for (const HeaderCheck& check : kHeaderChecks) {
    if (source[check.offset] != check.value) {
      // The output's byte of the failing offset is still written.
      out.write_range(std::span(header).first(check.offset + 1));
      fail(run, console, check.fault);
      return false;
    }
  }
  out.write_range(header);
  return true;
}

// First walk: header, transponder table and count fields. Returns whether a
// transponder on Astra 19,2°E was converted.
bool header_and_transponders(RunState& run, Console& console, ByteStream& in, ByteStream& out) {
  run.source_invalid = false;
  CountedWalk walk(in);
  TransponderTable transponders(run, console, out);
  if (header(run, console, walk, out)) {
    walk.skip_to(otv::kTransponderAreaOffset);
    if (transponders.read(walk)) {
      // The counts before the bouquet count give the PID count fields.
      walk.skip_to(otv::kCountBlockOffset);
      std::array<std::uint8_t, otv::kCountBouquets> counts;
      walk.next_record(counts);
      if (walk.failed()) return false;
      const auto count_at = [&counts](std::int32_t field) { return Count16{counts[field], counts[field + 1]}; };
      Tally& tally = run.tally;
      tally.tv_list_count = count_at(otv::kCountTvList);
      tally.radio_list_count = count_at(otv::kCountRadioList);
      tally.transponder_count = count_at(otv::kCountTransponders);
      tally.service_count = count_at(otv::kCountServices);
      std::array<std::uint8_t, pid::kCountZeroOffset - pid::kServiceCountOffset> fields;
      std::size_t at = 0;
      for (const Count16& c : {tally.service_count, tally.tv_list_count, tally.radio_list_count}) {
        fields[at++] = c.high;
        fields[at++] = c.low;
      }
      out.write_range(fields);
      walk.skip_to(otv::kTrailerSignatureOffset);
      const std::uint8_t signature = walk.next();
      if (walk.failed()) return false;
      if (signature != otv::kTrailerSignature) {
        fail(run, console, EasySourceFault::trailer_signature);
      } else {
        walk.run_to(kWalkLength);
      }
    }
  }
  run.file_pos = walk.offset();
  return transponders.astra();
}

// The Astra rule: the final type of a service of a source with an Astra
// transponder.
std::uint8_t astra_type(RunState& run, std::uint8_t type, std::uint16_t value_a, std::uint16_t value_b) {
  const auto signed_a = static_cast<std::int16_t>(value_a);
  const auto& tv_b = kAstraTvValuesB;
  const auto& one_b = kAstraTypeOneValuesB;
  if (std::find(tv_b.begin(), tv_b.end(), value_b) != tv_b.end() && signed_a < kAstraTvALimit) {
    ++run.tally.count(EasyCount::astra_tv);
    return kAstraTvType;
  }
  if (std::find(one_b.begin(), one_b.end(), value_b) != one_b.end() && value_a == kAstraTypeOneA) {
    return kAstraTypeOne;
  }
  return type;
}

// One 52-byte PID service record from a step of the service walk.
void write_service(RunState& run, Console& console, ByteStream& out, const ServiceStep& step, bool astra,
                   ListingLine& line) {
  const std::uint8_t* name = step.data() + kStepName;
  console.line(line.clear().text(kListIndent).without_zeros(name, otv::kServiceNameSize).view());

  const std::uint8_t* values = step.data() + kStepValueA;
  std::uint8_t type = step[kStepType];
  if (astra) type = astra_type(run, type, load_be16(values), load_be16(step.data() + kStepValueB));
  std::array<std::uint8_t, pid::kServiceRecordSize> r{};  // the zero byte and the tail stay 0
  std::copy_n(name, pid::kSvcNameSize, r.data() + pid::kSvcNameField);
  r[pid::kSvcTypeField] = static_cast<std::uint8_t>(16 * step[kStepFlags] + type);
  std::copy_n(values, kSvcValuesSize, r.data() + pid::kSvcValueAField);
  out.write_range(r);
  if (type >= otv::kServiceTv && type <= otv::kServiceNvod) ++run.tally.count(service_type_count(type));
}

// Second walk: the service table.
void services(RunState& run, Console& console, ByteStream& in, ByteStream& out, bool astra) {
  CountedWalk walk(in);
  out.put_zeros(pid::kCountZeroSize);
  walk.skip_to(kServiceWalkOffset);
  ServiceStep step;
  ListingLine line;
  // The PID service table has 2,000 slots.
  for (std::int32_t written = 0; written < pid::kServiceSlots; ++written) {
    walk.next_record(step);
    if (walk.failed()) return;
    // The first record is converted whatever its type; a later empty slot ends the table.
    if (written > 0 && step[kStepType] == otv::kServiceEmpty) break;
    write_service(run, console, out, step, astra, line);
  }
  run.file_pos = walk.offset();
}

}  // namespace

StageStatus extract_otv_for_easy(RunState& run, Console& console, const std::string& input,
                                 const std::string& output) {
  run.source_invalid = false;
  StageFiles files;
  if (auto s = files.open(input, output); s != StageStatus::ok) return s;
  if (!source_long_enough(run, console, files.in(), kLeastEasySourceSize, fault_line(EasySourceFault::too_short)))
    return files.close();
  const bool astra = header_and_transponders(run, console, files.in(), files.out());
  if (!run.source_invalid && !files.in().read_failed()) {
    files.rewind_input();
    services(run, console, files.in(), files.out(), astra);
  }
  return files.close();
}

}  // namespace brovik
