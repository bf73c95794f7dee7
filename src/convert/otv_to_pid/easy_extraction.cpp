#include "convert/otv_to_pid/easy_extraction.h"

#include <algorithm>
#include <array>
#include <cstdint>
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

// A built record, two bytes a call (records have an even size).
template <std::size_t N>
void put_record(ByteStream& out, const std::array<std::uint8_t, N>& record) {
  static_assert(N % 2 == 0);
  for (std::size_t i = 0; i < N; i += 2) out.put_be16(be16(record[i], record[i + 1]));
}

// An eight-digit BCD field, taken place by place (also when a byte is not valid BCD).
std::uint32_t bcd8_at(const OtvTransponderRecord& record, int field) {
  std::uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v += bcd_value(record[field + k]) * kBcd8Place[k];
  return v;
}

// The transponder table of the first walk.
class TransponderTable {
 public:
  TransponderTable(RunState& run, Console& console, ByteStream& out) : run_(run), console_(console), out_(out) {}

  // Reads the records up to the first with satellite code 0; false when a
  // 401st record was refused.
  bool read(CountedWalk& walk) {
    OtvTransponderRecord record;
    for (;;) {
      record[otv::kTpSatelliteCodeField] = walk.next();
      if (record[otv::kTpSatelliteCodeField] == 0) {
        end_of_table();
        return true;
      }
      if (records_ == pid::kTransponderSlots) {
        // The PID image has no room for another transponder.
        fail(run_, console_, EasySourceFault::too_many_transponders);
        return false;
      }
      walk.next_record(record, otv::kTpSatelliteCodeField + 1);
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
    const std::uint32_t frequency = bcd8_at(record, otv::kTpFrequencyField);
    const std::uint32_t symbol_rate = bcd8_at(record, otv::kTpSymbolRateField);

    line_.assign(kListIndent);
    append_number(line_, frequency);
    line_ += kSeparator;
    append_number(line_, symbol_rate);
    line_ += kSeparator;
    std::uint8_t polarisation = pid::kPolarisationHorizontal;
    if (record[otv::kTpPolarisationField] == otv::kPolarisationHorizontal) {
      line_ += kHorizontalText;
    } else if (record[otv::kTpPolarisationField] == otv::kPolarisationVertical) {
      polarisation = pid::kPolarisationVertical;
      line_ += kVerticalText;
    }
    line_ += satellite != nullptr ? satellite->name : sat::kAnyListing;
    line_ += kSeparator;
    console_.line(line_);

    std::array<std::uint8_t, pid::kTransponderRecordSize> r{};  // the bytes between the fields stay 0
    r[pid::kTpTsidField] = record[otv::kTpTsidField];
    r[pid::kTpTsidField + 1] = record[otv::kTpTsidField + 1];
    r[pid::kTpOnidField] = record[otv::kTpOnidField];
    r[pid::kTpOnidField + 1] = record[otv::kTpOnidField + 1];
    for (int k = 0; k < 4; ++k) {
      r[pid::kTpFrequencyField + k] = be32_byte(frequency, k);
      r[pid::kTpSymbolRateField + k] = be32_byte(symbol_rate, k);
    }
    r[pid::kTpPolarisationField] = polarisation;
    r[pid::kTpSatelliteIndexField] = index;
    put_record(out_, r);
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
  std::string line_;  // the listing line being put together; one console call per line
};

// The PID header byte at a header offset, from the OTV source's byte.
std::uint8_t header_byte(std::int32_t offset, std::uint8_t b) {
  switch (offset) {
    case pid::kLengthOffset + 1: return pid::kLengthByte3;
    case pid::kLengthOffset + 2: return pid::kLengthByte4;
    case pid::kLengthLowOffset: return pid::kLengthLow;
    case pid::kModelOffset: return pid::kModel;
    default: return offset >= kHeaderZeroFirstOffset ? 0 : b;
  }
}

// First walk: header, transponder table and count fields. Returns whether a
// transponder on Astra 19,2°E was converted.
bool header_and_transponders(RunState& run, Console& console, ByteStream& in, ByteStream& out) {
  run.source_invalid = false;
  CountedWalk walk(in);
  TransponderTable transponders(run, console, out);
  // The header, the output's byte of a failing offset still written.
  while (walk.offset() < pid::kHeaderSize && !run.source_invalid) {
    const std::int32_t offset = walk.offset();
    const std::uint8_t b = walk.next();
    if (offset == otv::kSignature1Offset && b != otv::kSignature1) {
      fail(run, console, EasySourceFault::signature);
    } else if (offset == otv::kLengthLowOffset && b != otv::kLengthLowStandard) {
      fail(run, console, EasySourceFault::length_byte);
    }
    out.put(header_byte(offset, b));
  }
  if (!run.source_invalid) {
    walk.skip_to(otv::kTransponderAreaOffset);
    if (transponders.read(walk)) {
      // The counts before the bouquet count; the PID count fields are
      // written when the bouquet count is reached.
      walk.skip_to(otv::kCountBlockOffset);
      std::array<std::uint8_t, otv::kCountBouquets> counts;
      walk.next_record(counts);
      walk.next();
      const auto count_at = [&counts](std::int32_t field) { return Count16{counts[field], counts[field + 1]}; };
      Tally& tally = run.tally;
      tally.tv_list_count = count_at(otv::kCountTvList);
      tally.radio_list_count = count_at(otv::kCountRadioList);
      tally.transponder_count = count_at(otv::kCountTransponders);
      tally.service_count = count_at(otv::kCountServices);
      for (const Count16& c : {tally.service_count, tally.tv_list_count, tally.radio_list_count}) {
        out.put(c.high);
        out.put(c.low);
      }
      walk.skip_to(otv::kTrailerSignatureOffset);
      if (walk.next() != otv::kTrailerSignature) {
        fail(run, console, EasySourceFault::trailer_signature);
      } else {
        walk.skip_to(kWalkLength);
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
                   std::string& line) {
  const std::uint8_t* name = step.data() + kStepName;
  line.assign(kListIndent);
  append_without_zeros(line, name, otv::kServiceNameSize);
  console.line(line);

  const std::uint8_t a_high = step[kStepValueA], a_low = step[kStepValueA + 1];
  const std::uint8_t b_high = step[kStepValueB], b_low = step[kStepValueB + 1];
  std::uint8_t type = step[kStepType];
  if (astra) type = astra_type(run, type, be16(a_high, a_low), be16(b_high, b_low));
  for (int k = 0; k < pid::kSvcNameSize; ++k) out.put(name[k]);
  out.put(static_cast<std::uint8_t>(16 * step[kStepFlags] + type));
  out.put_zeros(pid::kSvcValueAField - pid::kSvcZeroField);
  out.put(a_high);
  out.put(a_low);
  out.put(b_high);
  out.put(b_low);
  out.put_zeros(pid::kSvcTailSize);
  if (type >= otv::kServiceTv && type <= otv::kServiceNvod) ++run.tally.count(service_type_count(type));
}

// Second walk: the service table.
void services(RunState& run, Console& console, ByteStream& in, ByteStream& out, bool astra) {
  CountedWalk walk(in);
  out.put_zeros(pid::kCountZeroSize);
  walk.skip_to(kServiceWalkOffset);
  ServiceStep step;
  std::string line;
  // The PID service table has 2,000 slots.
  for (std::int32_t written = 0; written < pid::kServiceSlots; ++written) {
    step[kStepType] = walk.next();
    // The first record is converted whatever its type; a later empty slot ends the table.
    if (written > 0 && step[kStepType] == otv::kServiceEmpty) break;
    walk.next_record(step, kStepType + 1);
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
  if (!run.source_invalid) {
    files.reopen_input();
    services(run, console, files.in(), files.out(), astra);
  }
  return files.close();
}

}  // namespace brovik
