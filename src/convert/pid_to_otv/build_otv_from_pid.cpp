// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/pid_to_otv/build_otv_from_pid.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/line_text.h"
#include "io/coding.h"
#include "io/source_walk.h"
#include "formats/otv_layout.h"
#include "formats/pid_layout.h"
#include "formats/pid_source_rules.h"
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

// The tests of the source (formats/pid_source_rules.h): sources with more
// transponders or services are refused, the tables have no room for them.
constexpr const SourceRule& kTransponderRule =
    rule_at(pid::kBuilderRules, SourcePlace::counts, pid::kTransponderCountOffset);
constexpr const SourceRule& kServiceRule = rule_at(pid::kBuilderRules, SourcePlace::counts, pid::kServiceCountOffset);
constexpr auto kMaxTransponders = static_cast<std::int32_t>(kTransponderRule.value);  // 400
constexpr auto kMaxServices = static_cast<std::int32_t>(kServiceRule.value);          // 2,000
// The first walk covers the length of the PID image, the second the length
// of a standard OTV image.
constexpr std::int32_t kFirstWalkBytes = pid::kImageSize;
constexpr std::int32_t kSecondWalkBytes = otv::kStandardSize;

// The largest tables lie wholly inside the walks, so whole records are read.
static_assert(pid::kServiceTableOffset + pid::kServiceRecordSize * kMaxServices <= kFirstWalkBytes);
static_assert(pid::kTransponderTableOffset + pid::kTransponderRecordSize * kMaxTransponders <= kSecondWalkBytes);

constexpr std::string_view kIndent = "     ";  // five blanks before each listed item

using PidServiceRecord = std::array<std::uint8_t, pid::kServiceRecordSize>;
using PidTransponderRecord = std::array<std::uint8_t, pid::kTransponderRecordSize>;
using OtvServiceRecord = std::array<std::uint8_t, otv::kServiceRecordSize>;
using OtvTransponderRecord = std::array<std::uint8_t, otv::kTransponderRecordSize>;
// Values A and B follow each other in both service records.
constexpr std::size_t kSvcValuesSize = 4;
static_assert(pid::kSvcValueBField + 2 == pid::kSvcValueAField + kSvcValuesSize);
static_assert(otv::kServiceValueBField + 2 == otv::kServiceValueAField + kSvcValuesSize);

// The tests of the header lie within it, in offset order: the first that
// fails ends the header after its offset.
static_assert(header_tests_in_order(pid::kBuilderRules, otv::kHeaderSize));

// The counts at offsets 8,026-8,031: services M, TV list N and radio list.
constexpr std::int32_t kListCountsSize = pid::kCountZeroOffset - pid::kServiceCountOffset;  // 6
static_assert(pid::kTvListCountOffset == pid::kServiceCountOffset + 2 &&
              pid::kRadioListCountOffset == pid::kServiceCountOffset + 4);

class OtvFromPid {
 public:
  OtvFromPid(RunResults& run, Console& console, ByteStream& out, const otv::TargetImage& target)
      : run_(run), console_(console), out_(out), target_(target) {}

  // Header, counts and service table; stops at the first failed check or
  // read.
  void first_walk(ByteStream& in);
  // Transponder records and everything after them. False when the
  // template cannot be read: the stage ends there.
  bool second_walk(ByteStream& in);

 private:
  void fail(const SourceRule& rule) {
    console_.line(fault_line(rule.fault));
    run_.source_invalid = true;
  }
  void heading(std::string_view text) {
    clear_with_banner(run_, console_);
    console_.line("   bitte warten...");
    console_.line_end();
    console_.line(text);
    console_.line_end();
  }
  // False when a check failed; the header bytes up to the failing offset
  // are written.
  bool header(CountedWalk& walk);
  // False when a count exceeds its table or a read failed.
  bool counts(CountedWalk& walk);
  void service_record(std::int32_t k, const PidServiceRecord& record);
  void end_of_services();
  void transponder_record(std::int32_t j, const PidTransponderRecord& record);
  // False when the template cannot be read.
  bool end_of_transponders();
  bool copy_template();

  RunResults& run_;
  Console& console_;
  ByteStream& out_;
  const otv::TargetImage& target_;

  // The source's counts: transponders T, services M and TV list N.
  std::uint16_t transponders_ = 0;
  std::uint16_t services_ = 0;
  std::uint16_t tv_list_ = 0;

  // The listing line being put together; one console call per line.
  ListingLine line_;
};

bool OtvFromPid::header(CountedWalk& walk) {
  std::array<std::uint8_t, otv::kHeaderSize> source;
  walk.next_record(source);
  if (walk.failed()) return false;
  // Offsets 0, 1, 6 and 10-15 come from the source.
  std::array<std::uint8_t, otv::kHeaderSize> header = source;
  header[otv::kLengthOffset] = otv::kLengthByte2;
  header[otv::kLengthOffset + 1] = otv::kLengthByte3;
  header[otv::kLengthOffset + 2] = otv::kLengthByte4;
  header[otv::kLengthLowOffset] = otv::length_low_of(target_.form);
  header[otv::kModelOffset] = target_.model;
  header[otv::kModelOffset + 1] = 0x00;  // offsets 8, 9: zero
  header[otv::kModelOffset + 2] = 0x00;
  for (const SourceRule& rule : pid::kBuilderRules) {
    if (rule.place != SourcePlace::header) continue;
    if (judge(rule, source[rule.offset]) == Outcome::failed) {
      out_.write_range(std::span(header).first(rule.offset + 1));
      fail(rule);
      return false;
    }
  }
  out_.write_range(header);
  return true;
}

bool OtvFromPid::counts(CountedWalk& walk) {
  Tally& t = run_.tally;
  std::array<std::uint8_t, 2> count;
  walk.skip_to(pid::kTransponderCountOffset);
  walk.next_record(count);
  if (walk.failed()) return false;
  t.transponder_count = {count[0], count[1]};
  transponders_ = load_be16(count.data());
  if (judge(kTransponderRule, transponders_) == Outcome::failed) {
    fail(kTransponderRule);
    return false;
  }
  // The transponder table between the counts is read in the second walk.
  std::array<std::uint8_t, kListCountsSize> lists;
  walk.skip_to(pid::kServiceCountOffset);
  walk.next_record(lists);
  if (walk.failed()) return false;
  const auto at = [&lists](std::int32_t offset) { return lists.data() + (offset - pid::kServiceCountOffset); };
  t.service_count = {at(pid::kServiceCountOffset)[0], at(pid::kServiceCountOffset)[1]};
  services_ = load_be16(at(pid::kServiceCountOffset));
  if (judge(kServiceRule, services_) == Outcome::failed) {
    fail(kServiceRule);
    return false;
  }
  t.tv_list_count = {at(pid::kTvListCountOffset)[0], at(pid::kTvListCountOffset)[1]};
  tv_list_ = load_be16(at(pid::kTvListCountOffset));
  t.radio_list_count = {at(pid::kRadioListCountOffset)[0], at(pid::kRadioListCountOffset)[1]};
  return true;
}

// PID service record k (1-based) becomes the OTV service record 00 00,
// type, 22 name bytes, 00, value A, value B, 00 00.
void OtvFromPid::service_record(std::int32_t k, const PidServiceRecord& record) {
  const bool tv = k <= tv_list_;
  const std::uint8_t* name = record.data() + pid::kSvcNameField;
  OtvServiceRecord r{};  // service number, the zero byte after the name, zero and flags byte: 0
  r[otv::kServiceTypeField] = tv ? otv::kServiceTv : otv::kServiceRadio;
  std::copy_n(name, pid::kSvcNameSize, r.data() + otv::kServiceNameField);
  std::copy_n(record.data() + pid::kSvcValueAField, kSvcValuesSize, r.data() + otv::kServiceValueAField);
  out_.write_range(r);

  // TV and radio services are numbered in their own lists.
  line_.clear().text(kIndent).number(tv ? k : k - tv_list_).text(". ").without_zeros(name, pid::kSvcNameSize);
  console_.line(line_.view());
}

// The service region always fills its 2,000 slots.
void OtvFromPid::end_of_services() {
  if (services_ < otv::kServiceSlots) {
    heading("   Transponder-Liste:");
    out_.put_zeros(otv::kServiceTableSize - otv::kServiceRecordSize * services_);
  }
}

void OtvFromPid::first_walk(ByteStream& in) {
  CountedWalk walk(in);
  if (header(walk) && counts(walk)) {
    walk.skip_to(pid::kServiceTableOffset);
    // An empty table is complete where it would begin.
    PidServiceRecord record;
    for (std::int32_t k = 1; k <= services_; ++k) {
      walk.next_record(record);
      if (walk.failed()) return;
      service_record(k, record);
    }
    end_of_services();
  }
}

// PID transponder record j (1-based, 20 bytes) becomes a 40-byte OTV
// transponder record, listed as frequency, polarisation, symbol rate and
// satellite.
void OtvFromPid::transponder_record(std::int32_t j, const PidTransponderRecord& record) {
  const std::uint32_t frequency = load_be32(record.data() + pid::kTpFrequencyField);
  const std::uint32_t symbol_rate = load_be32(record.data() + pid::kTpSymbolRateField);
  const std::uint8_t code = satellite_code(record[pid::kTpSatelliteIndexField]);

  line_.clear().text(kIndent).number(frequency).text(", ");
  std::uint8_t polarisation = 0x00;
  switch (record[pid::kTpPolarisationField]) {
    case pid::kPolarisationHorizontal:
      polarisation = otv::kPolarisationHorizontal;
      line_.text("h, ");
      break;
    case pid::kPolarisationVertical:
      polarisation = otv::kPolarisationVertical;
      line_.text("v, ");
      break;
    default: break;
  }
  line_.number(symbol_rate).text(", ").text(satellite_listing(code));
  console_.line(line_.view());

  OtvTransponderRecord r{};
  r[otv::kTpSatelliteCodeField] = code;
  std::copy_n(record.data() + pid::kTpOnidField, 2, r.data() + otv::kTpOnidField);
  std::copy_n(record.data() + pid::kTpTsidField, 2, r.data() + otv::kTpTsidField);
  r[otv::kTpConst11Field] = otv::kTpConst11;
  r[otv::kTpConst14Field] = otv::kTpConst14;
  // Eight BCD digits: values of 100,000,000 and more keep their low eight digits.
  store_bcd8(r.data() + otv::kTpFrequencyField, frequency);
  store_bcd8(r.data() + otv::kTpSymbolRateField, symbol_rate);
  const auto orbital = orbital_position(code);
  std::copy(orbital.begin(), orbital.end(), r.data() + otv::kTpOrbitalField);
  r[otv::kTpPolarisationField] = polarisation;
  r[otv::kTpConst31Field] = otv::kTpConst31;
  r[otv::kTpContinuationField] = j < transponders_ ? otv::kContinuationMore : otv::kContinuationLast;
  out_.write_range(r);
}

// After the last transponder record: the padding of the transponder area,
// the satellite table, the zero area, the count block and the trailer.
bool OtvFromPid::end_of_transponders() {
  heading("   Sat-Default-Liste:");
  out_.put_zeros(otv::kTransponderAreaSize - otv::kTransponderRecordSize * transponders_);
  if (!copy_template()) return false;
  // The later layout lacks bytes of this zero area.
  out_.put_zeros(otv::kFurtherSettingsSize - otv::cut_of(target_.form).size);

  // The count block: the source's counts, no bouquets, the template's satellites.
  const Tally& t = run_.tally;
  std::array<std::uint8_t, otv::kCountBlockSize> counts{};
  const auto put_count = [&counts](std::int32_t field, Count16 c) {
    counts[field] = c.high;
    counts[field + 1] = c.low;
  };
  put_count(otv::kCountTvList, t.tv_list_count);
  put_count(otv::kCountRadioList, t.radio_list_count);
  put_count(otv::kCountTransponders, t.transponder_count);
  put_count(otv::kCountServices, t.service_count);
  store_be16(counts.data() + otv::kCountSatellites, otv::kBuiltSatelliteCount);
  out_.write_range(counts);
  out_.put_zeros(otv::trailer_padding(target_.form));

  // The trailer; its last word is the WordCheck slot.
  std::array<std::uint8_t, otv::kTrailerSize> trailer{};
  std::copy(std::begin(otv::kTrailerMagic), std::end(otv::kTrailerMagic), trailer.begin());
  trailer[otv::kTrailerF1Field] = target_.format.f1;
  trailer[otv::kTrailerF2Field] = target_.format.f2;
  trailer[otv::kTrailerSpaceField] = otv::kTrailerSpace;
  trailer[otv::kTrailerF3Field] = target_.format.f3;
  out_.write_range(trailer);
  return true;
}

// Copies the satellite table from "Default.bin" (the working folder's, else
// the installed one, said in a line) and lists its 48-byte
// records: the record number, then the name in bytes 1-21; the bytes after
// the last whole record are listed as a name without a number. A template
// that cannot be read ends the stage: false.
bool OtvFromPid::copy_template() {
  std::array<std::uint8_t, otv::kSatelliteTableSize> table;
  const TemplateBytes tpl = read_template(kDefaultBin, table);
  const auto say_installed = [&] {
    if (tpl.file.installed) write_problem_line(run_, console_, installed_template_line(kDefaultBin, tpl.file.path));
  };
  if (tpl.read == TemplateRead::unreadable) {
    say_installed();
    return false;
  }
  out_.write_range(table);

  console_.line_end();
  for (std::int32_t first = 0; first < otv::kSatelliteTableSize; first += otv::kSatelliteRecordSize) {
    const std::int32_t record = first / otv::kSatelliteRecordSize;
    const std::int32_t size = std::min(otv::kSatelliteRecordSize, otv::kSatelliteTableSize - first);
    line_.clear().text(kIndent);
    if (record < otv::kSatelliteRecords) line_.number(record + 1).text(". ");
    const std::int32_t name_end = std::min(size, otv::kSatelliteNameField + otv::kSatelliteNameSize);
    line_.raw(table.data() + first + otv::kSatelliteNameField,
              static_cast<std::size_t>(name_end - otv::kSatelliteNameField));
    console_.line(line_.view());
  }
  say_installed();
  // A missing or short template reads as zeros; say so.
  if (tpl.read == TemplateRead::missing_or_short)
    write_problem_line(run_, console_, "   *** Default.bin fehlt oder ist zu kurz ***");
  return true;
}

bool OtvFromPid::second_walk(ByteStream& in) {
  CountedWalk walk(in);
  walk.skip_to(pid::kTransponderTableOffset);
  PidTransponderRecord record;
  for (std::int32_t j = 1; j <= transponders_; ++j) {
    walk.next_record(record);
    if (walk.failed()) return true;
    transponder_record(j, record);
  }
  if (!end_of_transponders()) return false;
  console_.line_end();
  return true;
}

}  // namespace

void build_otv_from_pid_stage(StageContext& stage) {
  RunResults& run = stage.results;
  Console& console = stage.console;
  StageFiles& files = stage.files;
  if (!source_long_enough(run, console, files.in(), rule_at(pid::kBuilderRules, SourcePlace::opening))) return;

  clear_with_banner(run, console);
  console.line("    bitte warten...");
  console.line_end();
  console.line("    Service-Liste:");
  console.line_end();

  OtvFromPid builder(run, console, files.out(), stage.chosen.target.image);
  builder.first_walk(files.in());
  // A source that failed a check gets nothing beyond its header bytes; a
  // failed read ends the stage.
  if (!run.source_invalid && !files.in().read_failed()) {
    files.rewind_input();
    if (!builder.second_walk(files.in())) {
      write_problem_line(run, console, unreadable_template_line(kDefaultBin));
      files.note_read_failure();
    }
  }
}

}  // namespace brovik
