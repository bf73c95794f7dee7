#include "convert/pid_to_otv/build_otv_from_pid.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/line_text.h"
#include "convert/pid_to_otv/source_faults.h"
#include "io/coding.h"
#include "io/source_walk.h"
#include "formats/otv_layout.h"
#include "formats/pid_layout.h"
#include "formats/satellites.h"
#include "run/chain.h"
#include "run/file_names.h"
#include "run/problem_lines.h"
#include "run/source_size.h"
#include "run/templates.h"

namespace brovik {

namespace {

// The PID satellite index as an OTV satellite code: an index the OTV
// images know gets its code (the OTV-to-Easy extraction maps the code back
// to the index), every other index is written as the code of the same
// number.
std::uint8_t satellite_code(std::uint8_t index) {
  const sat::Satellite* satellite = sat::satellite_of_index(index);
  return satellite != nullptr && satellite->code != 0 ? satellite->code : index;
}

// The satellite the builder knows by name under a code; nullptr when none.
const sat::Satellite* known_satellite(std::uint8_t code) {
  const sat::Satellite* satellite = sat::satellite_of_code(code);
  return satellite != nullptr && !satellite->builder_name.empty() ? satellite : nullptr;
}

std::string_view satellite_listing(std::uint8_t code) {
  const sat::Satellite* satellite = known_satellite(code);
  return satellite != nullptr ? satellite->builder_name : sat::kAnyListing;
}

// Orbital position bytes (four BCD digits, tenths of a degree) of a code.
std::array<std::uint8_t, 2> orbital_position(std::uint8_t code) {
  const sat::Satellite* satellite = known_satellite(code);
  const std::uint16_t orbital = satellite != nullptr ? satellite->orbital : 0;
  return {high_byte(orbital), low_byte(orbital)};
}

// Sources with more transponders or services are refused: the tables
// have no room for them.
constexpr std::int32_t kMaxTransponders = pid::kTransponderSlots;  // 400
constexpr std::int32_t kMaxServices = otv::kServiceSlots;          // 2,000
// The second walk covers the length of a standard OTV image.
constexpr std::int32_t kSecondWalkBytes = otv::kStandardSize;

// The largest tables lie wholly inside the walks, so whole records are read.
static_assert(pid::kServiceTableOffset + pid::kServiceRecordSize * kMaxServices <= pid::kImageSize);
static_assert(pid::kTransponderTableOffset + pid::kTransponderRecordSize * kMaxTransponders <= kSecondWalkBytes);

constexpr std::string_view kIndent = "     ";  // five blanks before each listed item

using PidServiceRecord = std::array<std::uint8_t, pid::kServiceRecordSize>;
constexpr std::size_t kSvcValuesSize = 4;  // values A and B
static_assert(pid::kSvcValueBField + 2 == pid::kSvcValueAField + kSvcValuesSize);
using PidTransponderRecord = std::array<std::uint8_t, pid::kTransponderRecordSize>;

class OtvFromPid {
 public:
  OtvFromPid(RunState& run, Console& console, ByteStream& out)
      : run_(run), console_(console), out_(out), target_(run.otv_target) {}

  // Header, counts and service table; stops at the first failed check.
  void first_walk(ByteStream& in);
  // Transponder records and everything after them.
  void second_walk(ByteStream& in);

 private:
  void fail(PidSourceFault fault) {
    console_.line(fault_line(fault));
    run_.source_invalid = true;
  }
  // A built record, two bytes a call (records have an even size).
  template <std::size_t N>
  void put_record(const std::array<std::uint8_t, N>& record) {
    static_assert(N % 2 == 0);
    for (std::size_t i = 0; i < N; i += 2) out_.put_be16(be16(record[i], record[i + 1]));
  }
  void heading(std::string_view text) {
    clear_with_banner(run_, console_);
    console_.line("   bitte warten...");
    console_.line_end();
    console_.line(text);
    console_.line_end();
  }
  void signature_byte(std::int32_t offset, std::uint8_t b);
  std::uint8_t header_byte(std::int32_t offset, std::uint8_t b) const;
  void count_byte(std::int32_t offset, std::uint8_t b);
  // Reads the source's bytes from `walk`'s offset up to `end` as count
  // bytes; false when one of them failed its check.
  bool count_bytes(CountedWalk& walk, std::int32_t end);
  void service_record(std::int32_t k, const PidServiceRecord& record);
  void end_of_services();
  void transponder_record(std::int32_t j, const PidTransponderRecord& record);
  void end_of_transponders();
  void copy_template();

  RunState& run_;
  Console& console_;
  ByteStream& out_;
  const OtvTarget& target_;

  // The source's counts: transponders T, services M and TV list N.
  std::uint16_t transponders_ = 0;
  std::uint16_t services_ = 0;
  std::uint16_t tv_list_ = 0;

  // The listing line being put together; one console call per line.
  std::string line_;
};

void OtvFromPid::signature_byte(std::int32_t offset, std::uint8_t b) {
  if (offset == pid::kSignature1Offset && b != pid::kSignature1) fail(PidSourceFault::signature);
  if (offset == pid::kLengthLowOffset && b != pid::kLengthLow) fail(PidSourceFault::length_byte);
  if (offset == pid::kModelOffset && b != pid::kModel) fail(PidSourceFault::model_byte);
}

std::uint8_t OtvFromPid::header_byte(std::int32_t offset, std::uint8_t b) const {
  switch (offset) {
    case otv::kLengthOffset: return otv::kLengthByte2;
    case otv::kLengthOffset + 1: return otv::kLengthByte3;
    case otv::kLengthOffset + 2: return otv::kLengthByte4;
    case otv::kLengthLowOffset: return target_.length_low;
    case otv::kModelOffset: return target_.model;
    case otv::kModelOffset + 1:  // offsets 8, 9: zero
    case otv::kModelOffset + 2: return 0x00;
    default: return b;  // offsets 0, 1, 6 and 10-15 come from the source
  }
}

void OtvFromPid::count_byte(std::int32_t offset, std::uint8_t b) {
  Tally& t = run_.tally;
  switch (offset) {
    case pid::kTransponderCountOffset: t.transponder_count.high = b; break;
    case pid::kTransponderCountOffset + 1:
      t.transponder_count.low = b;
      transponders_ = be16(t.transponder_count.high, b);
      if (transponders_ > kMaxTransponders) fail(PidSourceFault::too_many_transponders);
      break;
    case pid::kServiceCountOffset: t.service_count.high = b; break;
    case pid::kServiceCountOffset + 1:
      t.service_count.low = b;
      services_ = be16(t.service_count.high, b);
      if (services_ > kMaxServices) fail(PidSourceFault::too_many_services);
      break;
    case pid::kTvListCountOffset: t.tv_list_count.high = b; break;
    case pid::kTvListCountOffset + 1:
      t.tv_list_count.low = b;
      tv_list_ = be16(t.tv_list_count.high, b);
      break;
    case pid::kRadioListCountOffset: t.radio_list_count.high = b; break;
    case pid::kRadioListCountOffset + 1: t.radio_list_count.low = b; break;
    default: break;
  }
}

bool OtvFromPid::count_bytes(CountedWalk& walk, std::int32_t end) {
  while (walk.offset() < end) {
    const std::int32_t offset = walk.offset();
    count_byte(offset, walk.next());
    if (run_.source_invalid) return false;
  }
  return true;
}

// PID service record k (1-based) becomes the OTV service record 00 00,
// type, 22 name bytes, 00, value A, value B, 00 00.
void OtvFromPid::service_record(std::int32_t k, const PidServiceRecord& record) {
  const bool tv = k <= tv_list_;
  const std::uint8_t* name = record.data() + pid::kSvcNameField;
  out_.put_be16(0);  // service number
  out_.put(tv ? otv::kServiceTv : otv::kServiceRadio);
  for (int i = 0; i < pid::kSvcNameSize; ++i) out_.put(name[i]);
  out_.put(0x00);  // the zero byte after the name
  for (std::size_t i = 0; i < kSvcValuesSize; ++i) out_.put(record[pid::kSvcValueAField + i]);
  out_.put_be16(0);  // the zero byte and the flags byte

  // TV and radio services are numbered in their own lists.
  line_.assign(kIndent);
  append_number(line_, static_cast<std::uint32_t>(tv ? k : k - tv_list_));
  line_ += ". ";
  append_without_zeros(line_, name, pid::kSvcNameSize);
  console_.line(line_);
}

// The service region always fills its 2,000 slots.
void OtvFromPid::end_of_services() {
  if (services_ < kMaxServices) {
    heading("   Transponder-Liste:");
    out_.put_zeros(otv::kServiceTableSize - otv::kServiceRecordSize * services_);
  }
}

void OtvFromPid::first_walk(ByteStream& in) {
  CountedWalk walk(in);
  // The header; the header byte of a failing offset is still written.
  while (walk.offset() < otv::kHeaderSize) {
    const std::int32_t offset = walk.offset();
    const std::uint8_t b = walk.next();
    signature_byte(offset, b);
    out_.put(header_byte(offset, b));
    if (run_.source_invalid) break;
  }
  // The transponder count, the service, TV list and radio list counts; the
  // transponder table between them is read in the second walk.
  if (!run_.source_invalid && count_bytes(walk, pid::kTransponderTableOffset)) {
    walk.skip_to(pid::kServiceCountOffset);
    if (count_bytes(walk, pid::kServiceTableOffset)) {
      // Only the name and the values of a record are used; an empty table
      // is complete where it would begin.
      PidServiceRecord record{};
      for (std::int32_t k = 1; k <= services_; ++k) {
        const std::int32_t start = walk.offset();
        walk.next_field(record, pid::kSvcNameField, pid::kSvcNameSize);
        walk.skip_to(start + pid::kSvcValueAField);
        walk.next_field(record, pid::kSvcValueAField, kSvcValuesSize);
        walk.skip_to(start + pid::kServiceRecordSize);
        service_record(k, record);
      }
      end_of_services();
      walk.skip_to(pid::kImageSize);
    }
  }
  run_.file_pos = walk.offset();
}

// PID transponder record j (1-based, 20 bytes) becomes a 40-byte OTV
// transponder record, listed as frequency, polarisation, symbol rate and
// satellite.
void OtvFromPid::transponder_record(std::int32_t j, const PidTransponderRecord& record) {
  const auto be32_at = [&record](std::int32_t field) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v = v * 256 + record[field + k];
    return v;
  };
  const std::uint32_t frequency = be32_at(pid::kTpFrequencyField);
  const std::uint32_t symbol_rate = be32_at(pid::kTpSymbolRateField);
  const std::uint8_t code = satellite_code(record[pid::kTpSatelliteIndexField]);

  line_.assign(kIndent);
  append_number(line_, frequency);
  line_ += ", ";
  std::uint8_t polarisation = 0x00;
  switch (record[pid::kTpPolarisationField]) {
    case pid::kPolarisationHorizontal:
      polarisation = otv::kPolarisationHorizontal;
      line_ += "h, ";
      break;
    case pid::kPolarisationVertical:
      polarisation = otv::kPolarisationVertical;
      line_ += "v, ";
      break;
    default: break;
  }
  append_number(line_, symbol_rate);
  line_ += ", ";
  line_ += satellite_listing(code);
  console_.line(line_);

  std::array<std::uint8_t, otv::kTransponderRecordSize> r{};
  r[otv::kTpSatelliteCodeField] = code;
  r[otv::kTpOnidField] = record[pid::kTpOnidField];
  r[otv::kTpOnidField + 1] = record[pid::kTpOnidField + 1];
  r[otv::kTpTsidField] = record[pid::kTpTsidField];
  r[otv::kTpTsidField + 1] = record[pid::kTpTsidField + 1];
  r[otv::kTpConst11Field] = otv::kTpConst11;
  r[otv::kTpConst14Field] = otv::kTpConst14;
  // Eight BCD digits: values of 100,000,000 and more keep their low eight digits.
  for (int k = 0; k < 4; ++k) {
    r[otv::kTpFrequencyField + k] = bcd8_byte(frequency, k);
    r[otv::kTpSymbolRateField + k] = bcd8_byte(symbol_rate, k);
  }
  const auto orbital = orbital_position(code);
  r[otv::kTpOrbitalField] = orbital[0];
  r[otv::kTpOrbitalField + 1] = orbital[1];
  r[otv::kTpPolarisationField] = polarisation;
  r[otv::kTpConst31Field] = otv::kTpConst31;
  r[otv::kTpContinuationField] = j < transponders_ ? otv::kContinuationMore : otv::kContinuationLast;
  put_record(r);
}

// After the last transponder record: the padding of the transponder area,
// the satellite table, the zero area, the count block and the trailer.
void OtvFromPid::end_of_transponders() {
  heading("   Sat-Default-Liste:");
  out_.put_zeros(otv::kTransponderAreaSize - otv::kTransponderRecordSize * transponders_);
  copy_template();
  // The later layout lacks bytes of this zero area.
  out_.put_zeros(otv::kFurtherSettingsSize - target_.cut_size);

  const Tally& t = run_.tally;
  out_.put(t.tv_list_count.high);
  out_.put(t.tv_list_count.low);
  out_.put(t.radio_list_count.high);
  out_.put(t.radio_list_count.low);
  out_.put_be16(0);  // not used
  out_.put(t.transponder_count.high);
  out_.put(t.transponder_count.low);
  out_.put(t.service_count.high);
  out_.put(t.service_count.low);
  out_.put_be16(0);  // bouquets
  out_.put_be16(otv::kBuiltSatelliteCount);
  out_.put_zeros(target_.trailer_padding);
  for (const std::uint8_t byte : otv::kTrailerMagic) out_.put(byte);
  out_.put(target_.format_f1);
  out_.put(target_.format_f2);
  out_.put(otv::kTrailerSpace);
  out_.put(target_.format_f3);
  out_.put_be16(0);
  out_.put_be16(0);  // the WordCheck slot
}

// Copies the satellite table from "Default.bin" (the working folder's, else
// the installed one) and lists its 48-byte records: the record number, then
// the name in bytes 1-21.
void OtvFromPid::copy_template() {
  const TemplateFile found = find_template(kDefaultBin);
  ByteStream tpl = ByteStream::open_read(found.path);
  console_.line_end();
  console_.text(kIndent);
  for (std::int32_t q = 0; q < otv::kSatelliteTableSize; ++q) {
    const std::uint8_t b = tpl.get();
    const std::int32_t record = q / otv::kSatelliteRecordSize;
    const std::int32_t field = q % otv::kSatelliteRecordSize;
    if (field == 0 && record < otv::kSatelliteRecords) {
      console_.number(record + 1);
      console_.text(". ");
    }
    if (field >= otv::kSatelliteNameField && field < otv::kSatelliteNameField + otv::kSatelliteNameSize)
      console_.put(b);
    out_.put(b);
    if (field == otv::kSatelliteRecordSize - 1) {
      console_.line_end();
      console_.text(kIndent);
    }
  }
  console_.line_end();
  if (found.installed) {
    console_.text("   Default.bin aus ");
    console_.path(found.path);
    console_.line_end();
  }
  // A missing or short template reads as zeros; say so.
  const bool complete = tpl.status() == kStreamOk;
  tpl.close();
  if (!complete) write_problem_line(run_, console_, "   *** Default.bin fehlt oder ist zu kurz ***");
}

void OtvFromPid::second_walk(ByteStream& in) {
  CountedWalk walk(in);
  walk.skip_to(pid::kTransponderTableOffset);
  PidTransponderRecord record;
  for (std::int32_t j = 1; j <= transponders_; ++j) {
    walk.next_record(record);
    transponder_record(j, record);
  }
  end_of_transponders();
  walk.skip_to(kSecondWalkBytes);
  run_.file_pos = walk.offset();
  console_.line_end();
}

}  // namespace

StageStatus build_otv_from_pid(RunState& run, Console& console, const std::string& input,
                               const std::string& output) {
  run.source_invalid = false;
  StageFiles files;
  if (auto s = files.open(input, output); s != StageStatus::ok) return s;
  if (!source_long_enough(run, console, files.in(), kLeastPidSourceSize, fault_line(PidSourceFault::too_short)))
    return files.close();

  clear_with_banner(run, console);
  console.line("    bitte warten...");
  console.line_end();
  console.line("    Service-Liste:");
  console.line_end();

  OtvFromPid builder(run, console, files.out());
  builder.first_walk(files.in());
  // A source that failed a check gets nothing beyond its header bytes.
  if (!run.source_invalid) {
    files.reopen_input();
    builder.second_walk(files.in());
  }
  return files.close();
}

}  // namespace brovik
